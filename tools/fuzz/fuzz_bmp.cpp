// Feeds whole files to the bitmap reader's core the way the game's reader does: the file
// header, then the info header and palette, then the pixel data, each only as far as the file
// really holds it; then conversion in both pixel layouts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bmp_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto header = ParseBmpFileHeader(data, size);
  if (!header || header->fileSize > size) return 0;
  // Copies, so that reading past either part is caught as a heap overflow.
  std::vector<uint8_t> info(data + kBmpFileHeaderSize, data + header->dataOffset);
  std::vector<uint8_t> pixels(data + header->dataOffset, data + header->fileSize);
  auto parsed = ParseBmpInfo(info.data(), info.size(), pixels.size());
  if (!parsed) return 0;
  std::vector<uint16_t> out(static_cast<size_t>(parsed->width) * parsed->height);
  const PixelFormatInfo formats[] = {{{11, 5, 0}, {5, 6, 5}, {0xF800, 0x07E0, 0x001F}},
                                     {{10, 5, 0}, {5, 5, 5}, {0x7C00, 0x03E0, 0x001F}}};
  for (const auto& f : formats) ConvertBmpPixels(*parsed, pixels.data(), f, out.data());
  return 0;
}
