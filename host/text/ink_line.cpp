// Text as a plain mask, with the metrics of a text context (see text.hpp).
#include "host/text/glyphs.hpp"
#include "host/text/text.hpp"

namespace host::text {

InkLine inkLine(std::u32string_view text, int cellHeight) {
  InkLine out;
  if (cellHeight <= 0) return out;
  const int column = cellHeight / 2;
  auto columns = [](char32_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2; };
  for (char32_t c : text) out.width += columns(c) * column;
  out.height = cellHeight;
  out.ink.assign(static_cast<size_t>(out.width) * out.height, 0);
  const int baseline = cellHeight - cellHeight / 8;
  int pen = 0;
  for (char32_t c : text) {
    const int advance = columns(c) * column;
    if (const internal::Glyph* g = internal::glyph(cellHeight, c)) {
      // The glyph's own advance box is centred in the fixed cell, as a text context draws it.
      const int x0 = pen + (advance - g->advance) / 2 + g->left, y0 = baseline - g->top;
      for (int y = 0; y < g->rows; ++y)
        for (int x = 0; x < g->width; ++x) {
          const int px = x0 + x, py = y0 + y;
          if (g->ink[static_cast<size_t>(y) * g->width + x] && px >= 0 && px < out.width && py >= 0 && py < out.height)
            out.ink[static_cast<size_t>(py) * out.width + px] = 1;
        }
    }
    pen += advance;
  }
  return out;
}

}  // namespace host::text
