#include "tools/make-data-tree/pictures.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace datatree {

const Rgb kCharacterColours[9] = {{240, 160, 170}, {90, 170, 90},  {140, 90, 190},
                                  {200, 200, 210}, {200, 60, 60},  {70, 80, 200},
                                  {150, 150, 60},  {150, 100, 50}, {60, 170, 170}};

namespace {

// Picture centre (31.5, 31.5) of a 64-texel square, in doubled coordinates.
constexpr int kCentre64 = 64;

void put(Tree& tree, const std::string& path, const Image& image, int bits) {
  tree.add(path, encodeBmp(image, bits));
}

Image radialGlow(int size, int radius, Rgb colour) {
  Image img(size, size);
  const int r2 = 4 * radius * radius;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int d = distance2x4(x, y, size, size);
      if (d < r2) img.set(x, y, scaled(colour, r2 - d, r2));
    }
  return img;
}

// Four quarters with four different shapes, so that the quarter a glow or shot shows can be told.
Image atlas(Rgb c) {
  Image img(64, 64);
  img.ring(32, 32, 0, 12, c);     // q0, top left: disc of radius 12
  for (int y = 32; y < 64; ++y)   // q1, bottom right: ring 9 to 13
    for (int x = 32; x < 64; ++x) {
      const int d = distance2x4(x - 32, y - 32, 32, 32);
      if (d >= 4 * 81 && d <= 4 * 169) img.set(x, y, c);
    }
  img.fill(32 + 4, 15, 32 + 27, 17, c);  // q2, top right: plus sign, arms 3 wide, 24 long
  img.fill(32 + 15, 4, 32 + 17, 27, c);
  for (int y = 32; y < 64; ++y)   // q3, bottom left: disc of radius 6
    for (int x = 0; x < 32; ++x)
      if (distance2x4(x, y - 32, 32, 32) <= 4 * 36) img.set(x, y, c);
  return img;
}

Image placeholder(Rgb c) {
  Image img(32, 32, c);
  img.border(2, kWhite);
  return img;
}

// Hold gauge layout: segments ending at columns 102, 63 and 10, drawn from column 126 leftwards.
Image holdGauge(Rgb near, Rgb middle, Rgb far, Rgb mark) {
  Image img(128, 32);
  img.fill(102, 2, 125, 29, near);
  img.fill(63, 2, 101, 29, middle);
  img.fill(10, 2, 62, 29, far);
  img.fill(102, 2, 102, 29, mark);
  img.fill(63, 2, 63, 29, mark);
  return img;
}

Image face(Rgb c) {
  Image img(32, 32);
  img.ring(32, 32, 0, 14, c);
  for (int ex : {10, 19}) {
    img.fill(ex, 11, ex + 2, 13, kWhite);
    img.set(ex + 1, 12, {32, 32, 32});
  }
  return img;
}

}  // namespace

void addTextures(Tree& tree) {
  {  // 0: white, a grey disc whose level rises towards its rim; texel (0, 0) white
    Image img(64, 64, kWhite);
    for (int y = 4; y < 60; ++y)
      for (int x = 4; x < 60; ++x) {
        const int d = distance2x4(x, y, kCentre64, kCentre64);
        if (d <= 4 * 784) {
          const int level = 96 + 159 * d / (4 * 784);
          img.set(x, y, {level, level, level});
        }
      }
    put(tree, "pic/shadow", img, 24);
  }
  {  // 1: glow about the bottom-right corner, rays along the last row and column
    Image img(64, 64);
    const int r2 = 4 * 40 * 40;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const int d = distance2x4(x, y, 128, 128);
        if (d < r2) img.set(x, y, scaled({255, 250, 200}, r2 - d, r2));
      }
    img.fill(0, 63, 63, 63, {255, 255, 220});
    img.fill(63, 0, 63, 63, {255, 255, 220});
    put(tree, "pic/attack", img, 24);
  }
  put(tree, "pic/light", radialGlow(64, 31, kWhite), 24);
  {  // 3: quarter ring about the bottom-right corner
    Image img(64, 64);
    img.ring(128, 128, 40, 50, {200, 220, 255});
    put(tree, "pic/impact", img, 24);
  }
  put(tree, "pic/smoke", radialGlow(64, 28, {160, 160, 160}), 24);
  {  // 5: ramp brightening downwards, black top row
    Image img(64, 64);
    for (int y = 1; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const int level = std::min(255, 4 * y + (x % 8 == 0 ? 4 : 0));
        img.set(x, y, {level, level, level});
      }
    put(tree, "pic/power", img, 24);
  }
  put(tree, "pic/flash", placeholder({120, 120, 200}), 24);
  {  // 7: digits 0 to 9, one per 16-texel cell
    Image img(160, 16);
    for (int d = 0; d < 10; ++d) img.digit(16 * d + 4, 2, 8, 12, 2, d, kWhite);
    put(tree, "pic/figure", img, 8);
  }
  put(tree, "pic/sword", placeholder({200, 200, 120}), 24);
  {  // 9: white to cyan downwards
    Image img(64, 64);
    for (int y = 0; y < 64; ++y) {
      const Rgb c{255 + (80 - 255) * y / 63, 255 + (220 - 255) * y / 63, 255};
      img.fill(0, y, 63, y, c);
    }
    img.border(2, {40, 120, 160});
    put(tree, "pic/ice", img, 24);
  }
  {  // 10: four-point sparkle
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        int level = 0;
        if (y == 15 || y == 16) level = std::max(level, 255 * (31 - std::abs(2 * x - 31)) / 31);
        if (x == 15 || x == 16) level = std::max(level, 255 * (31 - std::abs(2 * y - 31)) / 31);
        img.set(x, y, {level, level, level});
      }
    put(tree, "pic/shine", img, 24);
  }
  put(tree, "pic/gauge_pow", holdGauge({250, 230, 60}, {250, 150, 40}, {240, 60, 40}, kWhite), 24);
  {  // 12: hit-point bar
    Image img(128, 8);
    img.fill(1, 0, 108, 7, {80, 230, 100});
    img.fill(1, 0, 108, 0, {180, 255, 190});
    put(tree, "pic/gauge_hp", img, 24);
  }
  put(tree, "pic/gauge_pow2", holdGauge({255, 250, 200}, {255, 220, 180}, {255, 200, 190}, kWhite), 24);
  {  // 14: the hit label, then the damage label
    Image img(128, 16);
    img.fill(2, 3, 37, 12, {80, 220, 240});
    img.fill(42, 3, 125, 12, {230, 90, 220});
    put(tree, "pic/word", img, 8);
  }
  put(tree, "pic/ring", placeholder({120, 200, 120}), 24);
  put(tree, "pic/fire", atlas({255, 140, 40}), 24);
  {  // 17: bright vertical core fading to black at columns 16 and 47
    Image img(64, 64);
    const Rgb core{210, 225, 255};
    for (int x = 16; x <= 47; ++x) {
      const Rgb c = x < 28 ? scaled(core, x - 16, 12) : x > 35 ? scaled(core, 47 - x, 12) : core;
      img.fill(x, 0, x, 63, c);
    }
    put(tree, "pic/thunder", img, 24);
  }
  {
    Image img(64, 64);
    img.ring(kCentre64, kCentre64, 22, 30, {230, 235, 255});
    put(tree, "pic/wind", img, 24);
  }
  put(tree, "pic/bomb", placeholder({200, 120, 120}), 24);
  {  // 20: frame 3 wide, inset by 3, and a bar
    Image img(128, 32);
    const Rgb g{80, 240, 120};
    img.fill(3, 3, 124, 5, g);
    img.fill(3, 26, 124, 28, g);
    img.fill(3, 3, 5, 28, g);
    img.fill(122, 3, 124, 28, g);
    img.fill(6, 14, 121, 17, g);
    put(tree, "pic/complete", img, 8);
  }
  static const char* const kFaces[9] = {"pic/heroine_face", "pic/zomb_face",  "pic/dura_face",
                                        "pic/deth_face",    "pic/deth3_face", "pic/vice2_face",
                                        "pic/z_knight_face", "pic/mino_face", "pic/vice_face"};
  for (int i = 0; i < 9; ++i) put(tree, kFaces[i], face(kCharacterColours[i]), 8);
  {  // 30: the practice menu's mark, drawn additively over the lower half of a line of text: a
     // bright line along its bottom under a glow that fades out upwards, so the words above it stay
     // clear and the mark reads as an underline, not a bar through them.
    Image img(16, 16);
    static const Rgb kGlow[6] = {{24, 4, 4}, {48, 8, 8}, {80, 14, 12}, {120, 22, 18}, {170, 34, 28}, {255, 90, 60}};
    for (int i = 0; i < 6; ++i) img.fill(0, 10 + i, 15, 10 + i, kGlow[i]);
    put(tree, "pic/red", img, 8);
  }
  {
    Image img(64, 64, {96, 96, 112});
    img.border(3, {224, 224, 232});
    put(tree, "pic/window", img, 8);
  }
  put(tree, "pic/thunderball", atlas({255, 240, 80}), 24);
  put(tree, "pic/fire2", atlas({255, 60, 40}), 24);
  put(tree, "pic/holy", atlas({255, 250, 220}), 24);
  put(tree, "pic/ice2", atlas({120, 220, 255}), 24);
}

void addSprites(Tree& tree) {
  {  // gauge frame, drawn around the HUD quads it frames. The picture is stretched over the screen
     // from a thirtieth of the height down, so picture x is HUD grid x and picture y is grid y − 8.
     // Hold gauges (grid x 42 to 158 and 162 to 278, y 17 to 49) in two panels whose top line runs
     // above the enemy's name (grid y 12 on, right edge at x 280), so no line crosses the name;
     // hit-point bars (x 33 to 141 and 179 to 287, y 25 to 29) in frames of their own, the panels'
     // outer sides left open where a bar passes through them.
    Image img(320, 128);
    const Rgb line{200, 200, 210};
    const int top = 2, bottom = 41, barTop = 16, barBottom = 21;
    for (const auto& [outer, inner] : {std::pair{38, 158}, std::pair{281, 161}}) {
      const int x0 = std::min(outer, inner), x1 = std::max(outer, inner);
      img.fill(x0, top, x1, top, line);
      img.fill(x0, bottom, x1, bottom, line);
      img.fill(inner, top, inner, bottom, line);
      img.fill(outer, top, outer, barTop, line);
      img.fill(outer, barBottom, outer, bottom, line);
    }
    img.outline(32, barTop, 141, barBottom, line);
    img.outline(178, barTop, 287, barBottom, line);
    // Segment ends of the hold gauges (24 and 63 grid units from the middle), under the panels.
    for (int x : {134, 95, 186, 225}) img.fill(x, bottom + 1, x, bottom + 3, line);
    put(tree, "pic/gauge", img, 8);
  }
  {  // banner behind the technique name: light body, cut corners
    Image img(96, 24, {240, 230, 170});
    img.border(1, {190, 160, 90});
    for (int cx : {0, 95})
      for (int cy : {0, 23}) {
        const int dx = cx == 0 ? 1 : -1, dy = cy == 0 ? 1 : -1;
        img.set(cx, cy, kBlack);
        img.set(cx + dx, cy, kBlack);
        img.set(cx, cy + dy, kBlack);
      }
    put(tree, "pic/words", img, 8);
  }
}

void addModelTextures(Tree& tree) {
  struct Entry {
    const char* name;
    Rgb colour;
  };
  static const Entry kEntries[16] = {
      {"Magic_6", {230, 190, 60}}, {"Magic_2", {230, 70, 40}},   {"Magic_3", {240, 230, 70}},
      {"Magic_4", {90, 210, 240}}, {"Magic_5", {240, 240, 240}}, {"Magic_7", {170, 80, 220}},
      {"leaf", {70, 190, 70}},     {"leaf2", {200, 60, 60}},     {"book", {70, 110, 220}},
      {"book2", {220, 200, 60}},   {"dia", {180, 120, 230}},     {"key_a", {240, 200, 60}},
      {"key_b", {200, 200, 215}},  {"crystal", {220, 40, 90}},   {"pemi", {240, 150, 190}},
      {"se", {90, 90, 120}}};
  for (const Entry& e : kEntries) {
    Image img(32, 32, e.colour);
    img.border(2, scaled(e.colour, 60, 100));
    const Rgb light{(e.colour.r + 255) / 2, (e.colour.g + 255) / 2, (e.colour.b + 255) / 2};
    img.fill(12, 12, 19, 19, light);
    put(tree, std::string("obj/tex/") + e.name + ".bmp", img, 24);
  }
  Image seal(64, 64);
  const Rgb purple{180, 80, 220};
  seal.ring(kCentre64, kCentre64, 20, 28, purple);
  seal.fill(31, 4, 32, 59, purple);
  seal.fill(4, 31, 59, 32, purple);
  put(tree, "obj/tex/seal.bmp", seal, 24);
}

}  // namespace datatree
