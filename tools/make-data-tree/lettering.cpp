/*
 * Paints words and simple scene shapes straight into an Image. Shapes are made of filled
 * rectangles, rows and discs in whole pixels. Later calls paint over earlier ones, so the order
 * within a function decides what stays visible, as with the gate over the castle wall.
 */
#include "tools/make-data-tree/lettering.hpp"

#include "host/text/text.hpp"

namespace datatree {

int textWidth(std::u32string_view text, int cell) {
  int columns = 0;
  // ASCII and the half-width forms U+FF61 to U+FF9F take one column, the rest two: at cell 16, one
  // letter and one kanji make 3 columns, 24 pixels.
  for (char32_t c : text) columns += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
  return columns * (cell / 2);
}

void drawText(Image& img, int x, int y, std::u32string_view text, int cell, Rgb ink, Anchor anchor, const Rgb* shadow) {
  const host::text::InkLine line = host::text::inkLine(text, cell);
  const int left = anchor == Anchor::Left ? x : anchor == Anchor::Centre ? x - line.width / 2 : x - line.width;
  auto paint = [&](int dx, int dy, Rgb c) {
    for (int row = 0; row < line.height; ++row)
      for (int col = 0; col < line.width; ++col)
        if (line.at(col, row)) img.set(left + col + dx, y + row + dy, c);
  };
  if (shadow) paint(1, 1, *shadow);
  paint(0, 0, ink);
}

void bands(Image& img, int y0, int y1, Rgb top, Rgb bottom, int count) {
  const int rows = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y) {
    // For rows 0 to 9 and count 4, k runs 0 0 0 1 1 2 2 2 3 3.
    const int k = (y - y0) * count / rows;  // 0 .. count - 1
    // The last k equals den, so the last band has exactly the bottom colour; a single band divides
    // by 1 and keeps the top colour.
    const int den = count > 1 ? count - 1 : 1;
    const Rgb c{top.r + (bottom.r - top.r) * k / den, top.g + (bottom.g - top.g) * k / den,
                top.b + (bottom.b - top.b) * k / den};
    img.fill(0, y, img.width() - 1, y, c);
  }
}

void peak(Image& img, int cx, int top, int bottom, int half, Rgb c) {
  const int h = bottom - top;
  for (int y = top; y <= bottom; ++y) {
    const int w = h > 0 ? half * (y - top) / h : half;
    img.fill(cx - w, y, cx + w, y, c);
  }
}

void person(Image& img, int cx, int footY, int height, Rgb robe, Rgb skin) {
  const int head = height / 6 > 1 ? height / 6 : 1;  // head radius
  // Height 30 with footY 100 gives a head of radius 5 about row 75 and neck 80; the robe starts at
  // 78, overlapping the head so no gap shows.
  const int neck = footY - height + 2 * head;
  img.ring(2 * cx + 1, 2 * (footY - height + head) + 1, 0, head, skin);
  peak(img, cx, neck - head / 2, footY, height / 4, robe);
}

void castle(Image& img, int cx, int baseY, int width, Rgb wall, Rgb dark) {
  const int half = width / 2, towerW = width / 6, keepTop = baseY - width / 3, towerTop = baseY - width / 2;
  img.fill(cx - half, keepTop, cx + half, baseY, wall);
  for (int x = cx - half; x + 2 <= cx + half; x += 6) img.fill(x, keepTop - 3, x + 2, keepTop - 1, wall);
  for (int side : {-1, 1}) {
    const int tx = cx + side * (half - towerW / 2);
    img.fill(tx - towerW / 2, towerTop, tx + towerW / 2, baseY, wall);
    for (int x = tx - towerW / 2; x + 1 <= tx + towerW / 2; x += 4) img.fill(x, towerTop - 3, x + 1, towerTop - 1, wall);
    img.fill(tx - 1, towerTop + 6, tx + 1, towerTop + 11, dark);
  }
  const int gateW = width / 8 > 2 ? width / 8 : 2, gateH = width / 6;
  img.fill(cx - gateW, baseY - gateH, cx + gateW, baseY, dark);
  img.ring(2 * cx + 1, 2 * (baseY - gateH) + 1, 0, gateW, dark);
}

void tower(Image& img, int cx, int baseY, int width, int height, Rgb wall, Rgb roof) {
  const int half = width / 2;
  img.fill(cx - half, baseY - height, cx + half, baseY, wall);
  peak(img, cx, baseY - height - width, baseY - height, half + 3, roof);
  // Height 60 on baseY 100 puts windows at rows 50, 68 and 86; a height of 18 or less gets none.
  for (int y = baseY - height + 10; y < baseY - 8; y += 18) img.fill(cx - 1, y, cx + 1, y + 6, scaled(wall, 40, 100));
}

}  // namespace datatree
