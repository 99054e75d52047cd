// The graphics device's objects. The 2D side (the display object and its surfaces) is declared
// here for every Part that draws; the device set-up and teardown fill and release them.
#pragma once

#include "host/display/display.hpp"

extern host::Display g_DirectDraw;
extern host::Surface g_PrimarySurface;
extern host::Surface g_BackBuffer;
extern host::Surface g_ZBuffer;
