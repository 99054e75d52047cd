// libFuzzer target of the game's bitmap files: the input is a BMP file read by the three
// readers of platform/bitmap.cpp (open, the three reads, the checks, conversion into pixels
// and into an off-screen and a texture surface of the headless display).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/display/display.hpp"
#include "platform/bitmap.hpp"
#include "platform/graphics_device.hpp"
#include "tools/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  fuzz::WriteInput("pic/in", data, size);
  g_PixelFormat = {{11, 5, 0}, {5, 6, 5}, {0xF800, 0x07E0, 0x001F}};
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  if (ReadBmpPixels("pic/in", &width, &height, &pixels) &&
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    __builtin_trap();
  g_DirectDraw = host::Display::create();
  host::Surface surface;
  ReadBmp("pic/in", &surface, true, true);
  host::release(surface);
  LoadBmpSurface("pic/in", &surface, false);
  host::release(surface);
  host::release(g_DirectDraw);
  return 0;
}
