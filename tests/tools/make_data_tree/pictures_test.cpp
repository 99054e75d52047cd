// Every BMP file has the header, size and depth the game's readers rely on, keyed pictures keep their
// key pixel apart, and the layouts the HUD and effects address are where they are addressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "tests/tools/make_data_tree/generated.hpp"

namespace {

using namespace testing_datatree;

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
  bool black() const { return r == 0 && g == 0 && b == 0; }
};

// Minimal reader for the generator's own BMP form (header fields checked by the test below).
struct Bmp {
  const std::string& s;
  int width() const { return static_cast<int>(le32(s, 18)); }
  int height() const { return static_cast<int>(le32(s, 22)); }
  int bits() const { return static_cast<int>(le16(s, 28)); }
  // Image row 0 is the last row stored.
  Pixel at(int x, int y) const {
    const std::size_t offset = le32(s, 10);
    const std::size_t row = static_cast<std::size_t>(height() - 1 - y);
    if (bits() == 8) {
      const int index = static_cast<std::uint8_t>(s[offset + row * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)]);
      const std::size_t p = 54 + 4 * static_cast<std::size_t>(index);
      return {static_cast<std::uint8_t>(s[p + 2]), static_cast<std::uint8_t>(s[p + 1]), static_cast<std::uint8_t>(s[p])};
    }
    const std::size_t p = offset + 3 * (row * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x));
    return {static_cast<std::uint8_t>(s[p + 2]), static_cast<std::uint8_t>(s[p + 1]), static_cast<std::uint8_t>(s[p])};
  }
};

struct PictureSpec {
  std::string path;
  int width, height, bits;
  bool keyed;
};

std::vector<PictureSpec> pictureSpecs() {
  std::vector<PictureSpec> v;
  auto add = [&](std::string p, int w, int h, int b, bool k) { v.push_back({std::move(p), w, h, b, k}); };
  for (const char* p : {"pic/shadow", "pic/attack", "pic/light", "pic/impact", "pic/smoke", "pic/power", "pic/ice",
                        "pic/fire", "pic/thunder", "pic/wind", "pic/thunderball", "pic/fire2", "pic/holy", "pic/ice2"})
    add(p, 64, 64, 24, false);
  for (const char* p : {"pic/flash", "pic/sword", "pic/shine", "pic/ring", "pic/bomb"}) add(p, 32, 32, 24, false);
  add("pic/figure", 160, 16, 8, false);
  add("pic/gauge_pow", 128, 32, 24, false);
  add("pic/gauge_hp", 128, 8, 24, false);
  add("pic/gauge_pow2", 128, 32, 24, false);
  add("pic/word", 128, 16, 8, false);
  add("pic/complete", 128, 32, 8, false);
  for (const char* p : {"pic/heroine_face", "pic/zomb_face", "pic/dura_face", "pic/deth_face", "pic/deth3_face",
                        "pic/vice2_face", "pic/z_knight_face", "pic/mino_face", "pic/vice_face"})
    add(p, 32, 32, 8, true);
  add("pic/red", 16, 16, 8, false);
  add("pic/window", 64, 64, 8, false);
  add("pic/gauge", 320, 128, 8, true);
  add("pic/words", 96, 24, 8, true);
  for (const char* p : {"pic/title", "pic/logo_orvo", "pic/logo_prul", "pic/load", "pic/load_p"}) add(p, 320, 240, 24, true);
  add("pic/title_word", 96, 42, 8, true);
  add("pic/gameover", 320, 240, 8, true);
  add("pic/continue", 320, 240, 8, true);
  for (int i = 0; i <= 13; ++i) add("pic/ending" + std::string(i < 10 ? "0" : "") + std::to_string(i), 320, 240, 8, true);
  for (const char* t : {"Magic_6", "Magic_2", "Magic_3", "Magic_4", "Magic_5", "Magic_7", "leaf", "leaf2", "book",
                        "book2", "dia", "key_a", "key_b", "crystal", "pemi", "se"})
    add(std::string("obj/tex/") + t + ".bmp", 32, 32, 24, false);
  add("obj/tex/seal.bmp", 64, 64, 24, false);
  return v;
}

TEST(GeneratedPictures, HeadersSizesAndKeyPixels) {
  const auto specs = pictureSpecs();
  EXPECT_EQ(specs.size(), 60u + 17u);
  for (const PictureSpec& spec : specs) {
    SCOPED_TRACE(spec.path);
    const std::string& s = bytesOf(spec.path);
    ASSERT_GE(s.size(), 54u);
    const std::uint32_t offset = spec.bits == 8 ? 1078 : 54;
    const std::uint32_t pixels = static_cast<std::uint32_t>(spec.width * spec.height * spec.bits / 8);
    EXPECT_EQ(s.substr(0, 2), "BM");
    EXPECT_EQ(le32(s, 2), offset + pixels);
    EXPECT_EQ(s.size(), offset + pixels);
    EXPECT_EQ(le32(s, 6), 0u);
    EXPECT_EQ(le32(s, 10), offset);
    EXPECT_EQ(le32(s, 14), 40u);
    EXPECT_EQ(static_cast<int>(le32(s, 18)), spec.width);
    EXPECT_EQ(static_cast<int>(le32(s, 22)), spec.height);
    EXPECT_EQ(le16(s, 26), 1u);
    EXPECT_EQ(static_cast<int>(le16(s, 28)), spec.bits);
    EXPECT_EQ(le32(s, 30), 0u);
    EXPECT_EQ(le32(s, 34), pixels);
    for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(le32(s, at), 0u);
    if (!spec.keyed) continue;
    // Key black at (0, 0); every visible pixel survives the 16-bit conversion (title_word also its
    // halved copy).
    const Bmp bmp{s};
    EXPECT_TRUE(bmp.at(0, 0).black());
    const int least = spec.path == "pic/title_word" ? 16 : 8;
    for (int y = 0; y < spec.height; ++y)
      for (int x = 0; x < spec.width; ++x) {
        const Pixel p = bmp.at(x, y);
        if (!p.black()) {
          ASSERT_TRUE(p.r >= least || p.g >= least || p.b >= least) << x << "," << y;
        }
      }
  }
}

TEST(GeneratedPictures, HudLayoutsSitWhereTheyAreAddressed) {
  const Bmp shadow{bytesOf("pic/shadow")};
  EXPECT_EQ(shadow.at(0, 0), (Pixel{255, 255, 255}));

  // Digit d fills a tenth of the strip; its first and last four columns are black.
  const Bmp figure{bytesOf("pic/figure")};
  for (int d = 0; d < 10; ++d) {
    bool inked = false;
    for (int y = 0; y < 16; ++y) {
      for (int x : {0, 1, 2, 3, 12, 13, 14, 15}) EXPECT_TRUE(figure.at(16 * d + x, y).black()) << d;
      for (int x = 4; x < 12; ++x) inked = inked || !figure.at(16 * d + x, y).black();
    }
    EXPECT_TRUE(inked) << d;
  }

  // Hold gauges: segments end at columns 102, 63 and 10; 126 onwards and 0 to 9 stay black.
  for (const char* path : {"pic/gauge_pow", "pic/gauge_pow2"}) {
    const Bmp g{bytesOf(path)};
    SCOPED_TRACE(path);
    EXPECT_TRUE(g.at(9, 16).black());
    EXPECT_TRUE(g.at(126, 16).black());
    EXPECT_TRUE(g.at(50, 0).black());
    EXPECT_EQ(g.at(102, 16), (Pixel{255, 255, 255}));
    EXPECT_EQ(g.at(63, 16), (Pixel{255, 255, 255}));
    const Pixel near = g.at(110, 16), middle = g.at(80, 16), far = g.at(30, 16);
    EXPECT_FALSE(near == middle);
    EXPECT_FALSE(middle == far);
    EXPECT_FALSE(g.at(10, 16).black());
    EXPECT_FALSE(g.at(125, 16).black());
  }
  const Bmp hp{bytesOf("pic/gauge_hp")};
  EXPECT_TRUE(hp.at(0, 4).black());
  EXPECT_FALSE(hp.at(1, 4).black());
  EXPECT_FALSE(hp.at(108, 4).black());
  EXPECT_TRUE(hp.at(109, 4).black());

  const Bmp word{bytesOf("pic/word")};
  EXPECT_FALSE(word.at(20, 8).black());
  EXPECT_FALSE(word.at(80, 8).black());
  EXPECT_FALSE(word.at(20, 8) == word.at(80, 8));
  EXPECT_TRUE(word.at(39, 8).black());
}

TEST(GeneratedPictures, AtlasQuartersCarryDifferentShapes) {
  for (const char* path : {"pic/fire", "pic/thunderball", "pic/fire2", "pic/holy", "pic/ice2"}) {
    SCOPED_TRACE(path);
    const Bmp a{bytesOf(path)};
    // Sampled at each quarter's centre and 8 texels to the right of it.
    EXPECT_FALSE(a.at(15, 15).black());  // q0 disc of radius 12
    EXPECT_FALSE(a.at(23, 15).black());
    EXPECT_TRUE(a.at(47, 47).black());   // q1 ring 9 to 13: hollow centre
    EXPECT_FALSE(a.at(58, 47).black());
    EXPECT_FALSE(a.at(48, 16).black());  // q2 plus sign
    EXPECT_TRUE(a.at(40, 8).black());
    EXPECT_FALSE(a.at(15, 47).black());  // q3 disc of radius 6
    EXPECT_TRUE(a.at(23, 47).black());
  }
}

TEST(GeneratedPictures, ScenePicturesDifferFromEachOther) {
  std::set<std::tuple<int, int, int>> backgrounds;
  std::vector<std::string> paths = {"pic/title", "pic/logo_orvo", "pic/logo_prul", "pic/load", "pic/load_p",
                                    "pic/gameover", "pic/continue"};
  for (int i = 0; i <= 13; ++i) paths.push_back("pic/ending" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  for (const std::string& p : paths) {
    const Pixel c = Bmp{bytesOf(p)}.at(10, 10);
    backgrounds.insert({c.r, c.g, c.b});
  }
  EXPECT_EQ(backgrounds.size(), paths.size());
}

// Pixels of one colour inside an inclusive rectangle.
int countIn(const Bmp& bmp, int x0, int y0, int x1, int y1, Pixel c) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += bmp.at(x, y) == c;
  return n;
}

bool plain(const Bmp& bmp, int x0, int y0, int x1, int y1) {
  return countIn(bmp, x0, y0, x1, y1, bmp.at(x0, y0)) == (x1 - x0 + 1) * (y1 - y0 + 1);
}

// The gauge picture (320 x 128) is stretched over the screen from (0, H/30) to (W, 17 H/30), so
// the HUD grid point (x, y) lies on picture pixel (x, y - 8). The hit-point bars, grid x 33 to 141
// (heroine) and 179 to 287 (enemy), y 25 to 29, lie inside drawn frames: no line runs through a
// bar, and a line closes it within two pixels on every side. The enemy's name (right edge at grid
// x 280, top at y 12; at 640 x 480 one line of 16-pixel characters, 8 grid units high and, for up
// to eight characters, 64 wide) crosses no line.
TEST(GeneratedPictures, GaugeFramesEncloseTheHitPointBarsAndLeaveTheNameClear) {
  const Bmp g{bytesOf("pic/gauge")};
  auto lineNear = [&](int x, int y, int dx, int dy) {
    for (int i = 1; i <= 2; ++i)
      if (!g.at(x + i * dx, y + i * dy).black()) return true;
    return false;
  };
  struct Bar {
    const char* who;
    int x0, x1, y0, y1;  // grid, ends excluded
  };
  for (const Bar& b : {Bar{"heroine", 33, 141, 25, 29}, Bar{"enemy", 179, 287, 25, 29}}) {
    SCOPED_TRACE(b.who);
    const int top = b.y0 - 8, bottom = b.y1 - 8 - 1, left = b.x0, right = b.x1 - 1;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) ASSERT_TRUE(g.at(x, y).black()) << "a line crosses the bar at " << x << "," << y;
    for (int x = left; x <= right; ++x) {
      EXPECT_TRUE(lineNear(x, top, 0, -1)) << "open above at " << x;
      EXPECT_TRUE(lineNear(x, bottom, 0, 1)) << "open below at " << x;
    }
    for (int y = top; y <= bottom; ++y) {
      EXPECT_TRUE(lineNear(left, y, -1, 0)) << "open on the left at " << y;
      EXPECT_TRUE(lineNear(right, y, 1, 0)) << "open on the right at " << y;
    }
  }
  EXPECT_TRUE(plain(g, 216, 4, 279, 11)) << "a line strikes the enemy's name";  // grid 216..280 x 12..20
  EXPECT_TRUE(g.at(216, 4).black());
}

// The practice menu's mark (texture 30) is drawn additively over the lower half of a line of text:
// it reads as an underline when it adds nothing over the upper part of those rows and is brightest,
// and red, along its bottom edge.
TEST(GeneratedPictures, PracticeMarkIsAnUnderlineNotABarThroughTheWords) {
  const Bmp red{bytesOf("pic/red")};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_TRUE(red.at(x, y).black()) << x << "," << y;
  auto level = [&](int y) { return red.at(8, y).r + red.at(8, y).g + red.at(8, y).b; };
  for (int y = 8; y < 15; ++y) EXPECT_LE(level(y), level(y + 1)) << y;
  const Pixel bottom = red.at(8, 15);
  EXPECT_GE(bottom.r, 200);
  EXPECT_GT(bottom.r, 2 * bottom.g);
  EXPECT_GT(bottom.r, 2 * bottom.b);
}

// The scene pictures carry words in the game's face: the white ink of each picture's words
// covers a fair area where the words stand, and the pictures are not flat.
TEST(GeneratedPictures, ScenePicturesCarryWordsAndArt) {
  const Pixel ink{250, 250, 250};
  struct Case {
    std::string path;
    int x0, y0, x1, y1;  // where its white words stand
  };
  std::vector<Case> cases = {{"pic/logo_orvo", 40, 150, 280, 200},  {"pic/logo_prul", 40, 150, 280, 200},
                             {"pic/load", 40, 60, 280, 130},        {"pic/load_p", 40, 60, 280, 130},
                             {"pic/gameover", 20, 30, 300, 110},    {"pic/gameover", 20, 196, 300, 212}};
  for (int i = 0; i <= 12; ++i)
    cases.push_back({"pic/ending" + std::string(i < 10 ? "0" : "") + std::to_string(i), 4, 4, 315, 235});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.y0));
    const Bmp bmp{bytesOf(c.path)};
    EXPECT_GT(countIn(bmp, c.x0, c.y0, c.x1, c.y1, ink), 150);
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 2; y < 238; y += 3)
      for (int x = 2; x < 318; x += 3) colours.insert({bmp.at(x, y).r, bmp.at(x, y).g, bmp.at(x, y).b});
    EXPECT_GE(colours.size(), 3u);
  }
  // The last ending picture is light with dark words.
  const Bmp end{bytesOf("pic/ending13")};
  EXPECT_GT(countIn(end, 60, 84, 260, 132, Pixel{40, 40, 60}), 300);
}

// The title's two menu entries: each in its own rows of the 42 (story 0 to 20, practice 21 to 41,
// the title's source rectangles), different words, bright enough that the dimmed copy (every
// channel halved) reads clearly darker; the rows at the cut and the key pixel stay black.
TEST(GeneratedPictures, TitleMenuEntriesAreReadableAndDistinct) {
  const Bmp word{bytesOf("pic/title_word")};
  int inkStory = 0, inkPractice = 0, differ = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 96; ++x) {
      const Pixel a = word.at(x, y), b = word.at(x, y + 21);
      inkStory += !a.black();
      inkPractice += !b.black();
      differ += a.black() != b.black();
      for (const Pixel& p : {a, b})
        if (!p.black()) {
          EXPECT_GE(std::max({p.r, p.g, p.b}), 64) << x << "," << y;
        }
    }
  EXPECT_GT(inkStory, 80);
  EXPECT_GT(inkPractice, 80);
  EXPECT_GT(differ, 60);
  for (int x = 0; x < 96; ++x) {
    EXPECT_TRUE(word.at(x, 0).black());
    EXPECT_TRUE(word.at(x, 20).black());
    EXPECT_TRUE(word.at(x, 21).black());
    EXPECT_TRUE(word.at(x, 41).black());
  }
  // The title picture leaves the area under the entries plain, so both stay readable on it.
  const Bmp title{bytesOf("pic/title")};
  EXPECT_TRUE(plain(title, 114, 160, 209, 201));
}

// The results picture keeps plain the places where the results text is drawn (in picture
// coordinates: from x 8/40 of the width on rows 7/30 to 12/30 of the height, the four lines; from
// x 6/40 on row 23/30, the unlock message, at most 58 columns of a 4-pixel-wide font cell).
TEST(GeneratedPictures, ResultsPictureLeavesTheTextAreasPlain) {
  const Bmp bmp{bytesOf("pic/continue")};
  EXPECT_TRUE(plain(bmp, 40, 56, 40 + 37 * 4, 96));
  EXPECT_TRUE(plain(bmp, 24, 184, 24 + 58 * 4, 192));
  EXPECT_GT(countIn(bmp, 2, 2, 317, 48, Pixel{250, 230, 160}), 150);  // the heading
}

}  // namespace
