/*
 * Lays out a BMP file in memory from a BmpSpec: header, palette, padded rows, and last the cut at
 * the end.
 */
#include "bmp_writer.hpp"

#include <algorithm>

namespace {

// Low byte first: 0x563412 in 3 bytes is stored as 12 34 56, the blue, green, red order of a
// 24-bit pixel.
void put(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string MakeBmp(const BmpSpec& spec) {
  const uint32_t paletteBytes = static_cast<uint32_t>(spec.palette.size() * 4);
  const uint32_t offset = 54 + paletteBytes;
  // Rows are laid out for the pixels given when the header's width is out of range on purpose.
  size_t dataWidth = spec.width >= 1 && spec.width <= 4096 ? static_cast<size_t>(spec.width) : 0;
  for (const auto& row : spec.rows) dataWidth = std::max(dataWidth, row.size());
  // Rounds up to whole 4-byte groups: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12.
  const size_t stride = (dataWidth * spec.bitsPerPixel + 31) / 32 * 4;
  std::string s(offset, '\0');
  s[0] = 'B';
  s[1] = 'M';
  for (const auto& row : spec.rows) {
    std::string r(stride, '\0');
    for (size_t x = 0; x < row.size(); ++x) {
      if (spec.bitsPerPixel == 8) r[x] = static_cast<char>(row[x]);
      if (spec.bitsPerPixel == 24) put(r, x * 3, row[x], 3);
      if (spec.bitsPerPixel == 32) put(r, x * 4, row[x], 4);
    }
    s += r;
  }
  put(s, 2, spec.fileSize.value_or(static_cast<uint32_t>(s.size())), 4);
  put(s, 10, spec.dataOffset.value_or(offset), 4);
  put(s, 14, spec.infoSize.value_or(40), 4);
  put(s, 18, static_cast<uint32_t>(spec.width), 4);
  put(s, 22, static_cast<uint32_t>(spec.height), 4);
  put(s, 26, 1, 2);
  put(s, 28, spec.bitsPerPixel, 2);
  for (size_t i = 0; i < spec.palette.size(); ++i) put(s, 54 + i * 4, spec.palette[i], 4);
  // Cut after the size field is written, so the header still states the full length.
  s.resize(s.size() - std::min(spec.dropTail, s.size()));
  return s;
}
