// The program shell: the start-up chain, the main loop and the window procedure.
#pragma once

#include <cstdint>

#include "host/window/window.hpp"

// The game window, set once by WinMain.
extern host::Window g_hWnd;

// The program's entry: start-up, then the main loop until a quit message. Returns 0 after a
// start-up failure, otherwise the quit message's code.
int WinMain();

// Registers the game's window class; true when it succeeded.
bool RegisterWindowClass(host::WindowProcedure procedure, const char* className);

// Esc ends the program, F1 cycles the practice enemy, F2 switches the first-person view.
intptr_t WindowProc(host::Window window, const host::Message& message);
