#include "platform/graphics_device.hpp"

host::Display g_DirectDraw;
host::Surface g_PrimarySurface;
host::Surface g_BackBuffer;
host::Surface g_ZBuffer;
