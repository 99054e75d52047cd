// Words on pictures, in the game's own face (host/text), and the few shapes the scene pictures
// are painted with.
#pragma once

#include <string_view>

#include "tools/make-data-tree/bitmap.hpp"

namespace datatree {

enum class Anchor { Left, Centre, Right };

// The width of a line of text at a cell height (one column of cell/2 per half-width character).
int textWidth(std::u32string_view text, int cell);
// Draws one line with its top at y; x is its left edge, centre or right edge by `anchor`. With a
// shadow colour, the ink is first drawn one pixel right and down in that colour.
void drawText(Image& img, int x, int y, std::u32string_view text, int cell, Rgb ink, Anchor anchor = Anchor::Centre,
              const Rgb* shadow = nullptr);

// Rows y0 to y1 in `bands` steps from colour `top` to colour `bottom` (few colours, so that the
// 8-bit pictures keep a small palette).
void bands(Image& img, int y0, int y1, Rgb top, Rgb bottom, int bands);
// A standing person: head disc, body as a widening robe, feet at (cx, footY), `height` tall.
void person(Image& img, int cx, int footY, int height, Rgb robe, Rgb skin);
// A castle: keep, two towers with battlements and a dark gate, standing on baseY.
void castle(Image& img, int cx, int baseY, int width, Rgb wall, Rgb dark);
// A round tower with a pointed roof, standing on baseY.
void tower(Image& img, int cx, int baseY, int width, int height, Rgb wall, Rgb roof);
// A filled triangle with a flat bottom: apex (cx, top), base from cx - half to cx + half on `bottom`.
void peak(Image& img, int cx, int top, int bottom, int half, Rgb c);

}  // namespace datatree
