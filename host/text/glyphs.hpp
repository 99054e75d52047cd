// Internal to host/text: the face and its monochrome glyphs.
#pragma once

#include <cstdint>
#include <vector>

namespace host::text::internal {

struct Glyph {
  int left = 0;     // ink's left edge from the pen position
  int top = 0;      // ink's top edge above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;  // the face's own advance in pixels
  std::vector<uint8_t> ink;  // width * rows, 1 where the glyph has ink
};

// True when a face is loaded (loads it at first call).
bool haveFace();
// The glyph of a code point at an em size in pixels; null without a face.
const Glyph* glyph(int pixelSize, char32_t codePoint);
void clearGlyphs();

}  // namespace host::text::internal
