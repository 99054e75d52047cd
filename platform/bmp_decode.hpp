// The byte-level core of the bitmap reader: header checks and pixel conversion. It holds no
// texts, so the fuzz target builds it on its own; ReadBmp and LoadBmpSurface call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The display's 16-bit pixel format, channels in the order red, green, blue.
struct PixelFormatInfo {
  uint32_t shift[3];  // position of the channel's lowest bit
  uint32_t bits[3];   // the channel's width in bits
  uint32_t mask[3];   // the channel's mask as the display reports it
};

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr int32_t kBmpMaxSide = 4096;

struct BmpFileHeader {
  uint32_t fileSize;    // the pixel data runs from dataOffset to this size
  uint32_t dataOffset;
};

struct BmpInfo {
  int32_t width;
  int32_t height;      // rows, always positive
  bool topDown;        // stored top row first (negative height in the file)
  uint16_t bitsPerPixel;
  const uint8_t* palette;  // 8 bits: entries of blue, green, red, unused
  size_t paletteEntries;
  size_t rowStride;    // bytes per stored row, padded to 4
};

// The file header; empty when its sizes cannot describe a bitmap (data offset inside the
// headers, file size before the data offset).
std::optional<BmpFileHeader> ParseBmpFileHeader(const uint8_t* bytes, size_t size);

// The info header with its palette (the dataOffset - 14 bytes after the file header) checked
// against the pixel data: empty when the header is short, the dimensions are outside
// 1..4096, or an 8- or 24-bit image has fewer pixel bytes than its rows need.
std::optional<BmpInfo> ParseBmpInfo(const uint8_t* info, size_t infoSize, size_t pixelBytes);

// Converts the image into width * height pixels, top row first. Depths other than 8 and 24
// leave it black; palette indices with no stored entry are black.
void ConvertBmpPixels(const BmpInfo& info, const uint8_t* pixels, const PixelFormatInfo& format, uint16_t* out);

// One 8-bit colour in the 16-bit format: (v >> (8 - bits)) << shift per channel, summed.
uint16_t ConvertBmpColor(uint8_t red, uint8_t green, uint8_t blue, const PixelFormatInfo& format);
