// The graphics device, the scene skeleton and the common teardown. The 2D side (the display
// object and its surfaces) is declared here for every Part that draws; the device set-up and
// teardown fill and release them.
#pragma once

#include "host/display/display.hpp"
#include "host/window/window.hpp"

extern host::Display g_DirectDraw;
extern host::Surface g_PrimarySurface;
extern host::Surface g_BackBuffer;
extern host::Surface g_ZBuffer;

// The display surfaces and the 3D devices; on false it has run the teardown and shown its box.
bool InitGraphics(host::Window window);
// The scene frames and the viewport; on false it has run the teardown.
bool InitScene();
// The common teardown: safe at any point of start-up and safe to run twice.
bool ShutdownProgram();
