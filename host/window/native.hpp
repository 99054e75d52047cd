// Seams of host/window for the other host libraries (the display presents into the window).
// Game code never includes this file.
#pragma once

#include <functional>

#include "host/window/window.hpp"

struct SDL_Window;

namespace host::detail {

// The SDL window behind a window; null for a dead handle or the headless backend.
SDL_Window* nativeWindow(Window window);

// The game's window (the newest live one); null before it exists or after it is destroyed.
Window gameWindow();

// Exclusive: the game window borderless over the whole desktop, in the full-screen state where
// a window manager grants it; normal: a plain window. Nothing without a game window.
void setGameWindowExclusive(bool on);

// Called by updateWindow (UpdateWindow) with the window; the display library installs its
// presentation of the primary surface here. Survives test resets; null removes it.
void setUpdateHook(std::function<void(Window)> hook);

}  // namespace host::detail
