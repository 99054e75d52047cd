// Builds BMP files for reader tests: any depth, bottom-up or top-down, rows padded to 4 bytes,
// and header fields that can be overridden to make malformed files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BmpSpec {
  int32_t width = 4;
  int32_t height = 2;  // negative: top-down
  uint16_t bitsPerPixel = 24;
  std::vector<uint32_t> palette;  // 0x00RRGGBB entries (8 bits)
  // Stored rows in file order, each row's pixel values: palette indices or 0x00RRGGBB.
  std::vector<std::vector<uint32_t>> rows;
  std::optional<uint32_t> fileSize, dataOffset, infoSize;
  size_t dropTail = 0;  // bytes cut off the end of the file
};

std::string MakeBmp(const BmpSpec& spec);
