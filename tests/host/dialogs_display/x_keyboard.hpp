// Keys typed on the X display (DISPLAY) through the X test extension, as a keyboard would.
#pragma once

#include <string>

namespace support {

// Waits until a window is shown (the only one on a test's own server), moves the pointer onto it
// (the keyboard's focus without a window manager), then types Ctrl+L, `text` (ASCII) and Enter.
// Uses a connection of its own, so it may run on a thread of its own.
void TypeIntoFocusedWindow(const std::string& text);

}  // namespace support
