// What the picture code takes from the platform layer, in one place until the platform's own
// headers provide it: the bitmap reader and the display's pixel format, the graphics device's
// two surfaces, the game window and the input reader.
#pragma once

#include <cstdint>

#include "host/display/display.hpp"
#include "host/window/window.hpp"
#include "world/options.hpp"

struct PixelFormatInfo {
  uint32_t shift[3];
  uint32_t bits[3];
  uint32_t mask[3];
};
extern PixelFormatInfo g_PixelFormat;
bool ReadBmp(const char* path, host::Surface* out, int colorKey, int wantVideoMemory);

extern host::Surface g_PrimarySurface;
extern host::Surface g_BackBuffer;
extern host::Window g_hWnd;
void ReadInput();
