// The pictures the title scene loads on its first frame, each of one colour, written into a
// test's working folder so that a program run reaches the title and waits there.
#pragma once

#include <string>
#include <vector>

#include "tests/platform/bitmap/bmp_writer.hpp"
#include "tests/support/temp_dir.hpp"

namespace support {

inline std::string PlainBmp(int width, int height, uint32_t rgb) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.rows.assign(height, std::vector<uint32_t>(width, rgb));
  return MakeBmp(spec);
}

inline void WriteTitlePictures(const TempDir& dir) {
  const std::string picture = PlainBmp(320, 240, 0x203060);
  for (const char* name : {"pic/title", "pic/logo_orvo", "pic/logo_prul", "pic/load", "pic/load_p"}) dir.write(name, picture);
  dir.write("pic/title_word", PlainBmp(96, 42, 0xF0E040));
}

}  // namespace support
