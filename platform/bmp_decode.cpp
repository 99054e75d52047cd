/*
 * Turns the raw bytes of a BMP file into 16-bit pixels of a given display format. The file header
 * parser gives the offsets that split the file, the info parser checks dimensions and row sizes
 * against the bytes present, and the pixel converter relies on those checks and makes none on the
 * buffer size itself. It must therefore get a BmpInfo that ParseBmpInfo returned for the same
 * pixels. The palette stays a pointer into the caller's info bytes, which have to outlive the
 * BmpInfo.
 */
#include "platform/bmp_decode.hpp"

#include <cstring>

namespace {

// The top byte is widened first, because a promoted int shifted left by 24 could run into the sign
// bit.
uint32_t u32At(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
int32_t i32At(const uint8_t* p) { return static_cast<int32_t>(u32At(p)); }
uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<BmpFileHeader> ParseBmpFileHeader(const uint8_t* bytes, size_t size) {
  if (size < kBmpFileHeaderSize) return std::nullopt;
  BmpFileHeader h{u32At(bytes + 2), u32At(bytes + 10)};
  // The smallest accepted offset is 14 + 40 = 54. Readers subtract these fields from each other
  // without a check, so the order tested here keeps their sizes from wrapping.
  if (h.dataOffset < kBmpFileHeaderSize + kBmpInfoHeaderSize || h.fileSize < h.dataOffset) return std::nullopt;
  return h;
}

std::optional<BmpInfo> ParseBmpInfo(const uint8_t* info, size_t infoSize, size_t pixelBytes) {
  if (infoSize < kBmpInfoHeaderSize) return std::nullopt;
  const uint32_t headerSize = u32At(info);
  const int32_t width = i32At(info + 4);
  const int32_t height = i32At(info + 8);
  BmpInfo b{};
  b.bitsPerPixel = u16At(info + 14);
  // The palette follows the header; its own size field places it (40 for every common file).
  if (headerSize < kBmpInfoHeaderSize || headerSize > infoSize) return std::nullopt;
  // The range test comes before the negation below, so the most negative 32-bit height never
  // reaches it.
  if (width < 1 || width > kBmpMaxSide || height == 0 || height < -kBmpMaxSide || height > kBmpMaxSide)
    return std::nullopt;
  b.width = width;
  b.height = height < 0 ? -height : height;
  b.topDown = height < 0;
  b.palette = info + headerSize;
  b.paletteEntries = (infoSize - headerSize) / 4;
  // Rounds the row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, 12 bytes.
  b.rowStride = (static_cast<size_t>(width) * b.bitsPerPixel + 31) / 32 * 4;
  // Testing the depth first also keeps a depth of 0, whose stride is 0, away from the division.
  if ((b.bitsPerPixel == 8 || b.bitsPerPixel == 24) && pixelBytes / b.rowStride < static_cast<size_t>(b.height))
    return std::nullopt;
  return b;
}

uint16_t ConvertBmpColor(uint8_t red, uint8_t green, uint8_t blue, const PixelFormatInfo& format) {
  const uint8_t v[3] = {red, green, blue};
  uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c) {
    // Channels wider than 8 bits are cut to 8 so the right shift cannot go negative. With 5 bits
    // at shift 11, a value of 255 becomes 31, then 63488.
    const uint32_t bits = format.bits[c] > 8 ? 8 : format.bits[c];
    pixel += (static_cast<uint32_t>(v[c]) >> (8 - bits)) << (format.shift[c] & 15);
  }
  return static_cast<uint16_t>(pixel);
}

void ConvertBmpPixels(const BmpInfo& info, const uint8_t* pixels, const PixelFormatInfo& format, uint16_t* out) {
  const size_t w = static_cast<size_t>(info.width);
  std::memset(out, 0, w * static_cast<size_t>(info.height) * sizeof(uint16_t));
  if (info.bitsPerPixel != 8 && info.bitsPerPixel != 24) return;
  // 8 bits: each palette entry converted once; indices with no stored entry stay black.
  uint16_t colours[256] = {};
  if (info.bitsPerPixel == 8) {
    for (size_t i = 0; i < 256 && i < info.paletteEntries; ++i) {
      const uint8_t* e = info.palette + i * 4;
      colours[i] = ConvertBmpColor(e[2], e[1], e[0], format);
    }
  }
  for (int32_t r = 0; r < info.height; ++r) {
    // Stored rows run bottom-up unless the file says top-down.
    const size_t stored = info.topDown ? r : info.height - 1 - r;
    const uint8_t* row = pixels + stored * info.rowStride;
    uint16_t* dst = out + static_cast<size_t>(r) * w;
    if (info.bitsPerPixel == 8) {
      for (size_t x = 0; x < w; ++x) dst[x] = colours[row[x]];
    } else {
      for (size_t x = 0; x < w; ++x) dst[x] = ConvertBmpColor(row[x * 3 + 2], row[x * 3 + 1], row[x * 3], format);
    }
  }
}
