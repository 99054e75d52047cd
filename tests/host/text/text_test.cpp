// Text measured on surfaces: advances, alignment, wrap, line feeds, transparency and colour.
// Checks look at which character cells hold ink, never at glyph shapes.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "host/display/display.hpp"
#include "host/system/codepage.hpp"
#include "host/system/testing.hpp"
#include "host/text/text.hpp"

namespace {

using host::Rect;
using host::Surface;
using host::text::Align;
using host::text::Background;

// Differs from the white (0xFFFF) and black (0) that the tests draw with, so a pixel that is not
// paper was drawn.
constexpr uint16_t kPaper = 0x1234;  // the surface's colour before drawing
// A line is 16 pixels high; a single-byte character advances 8 pixels and a double-byte one 16,
// which is two columns.
constexpr int kCell = 16, kColumn = 8;

// The result is dereferenced unchecked, so the text must be one that code page 932 can hold.
std::string sj(const char* utf8) { return *host::utf8ToCp932(utf8); }

// Each test gets a fresh surface of 200 by 80 pixels, which is 25 columns by 5 lines, filled with
// paper. A failed assertion in SetUp keeps the test body from running.
struct Text : testing::Test {
  void SetUp() override {
    ASSERT_FALSE(host::text::faceFile().empty()) << "no Japanese Gothic face installed";
    display = host::Display::create();
    surface = *display.createOffscreen(200, 80, host::MemoryHint::System);
    surface.fill(std::nullopt, kPaper);
  }
  // Opens a context that draws white, transparent text in the 16-pixel font. The check on the
  // context is an EXPECT because gtest's ASSERT macros need a function returning void. The caller
  // closes the context, and does so before it fills the surface or reads its pixels.
  host::text::TextContext open(Align align = Align::Left) {
    auto tc = host::text::openText(surface);
    EXPECT_TRUE(tc);
    font = host::text::createFont({kCell});
    tc->selectFont(font);
    tc->setColor(0xFFFFFF);
    tc->setBackground(Background::Transparent);
    tc->setAlign(align);
    return std::move(*tc);
  }
  // One character per column of the band [top, top + kCell) from x0: '#' when it holds ink.
  std::string inkColumns(int top, int x0 = 0, int columns = 24) {
    auto img = host::test::pixels(surface);
    std::string out;
    for (int c = 0; c < columns; ++c) {
      bool ink = false;
      // The bounds on the image let a band run over the edge: with top 68 only rows 68 to 79 are
      // looked at.
      for (int y = top; y < top + kCell && y < img.height; ++y)
        for (int x = x0 + c * kColumn; x < x0 + (c + 1) * kColumn && x < img.width; ++x) ink |= img.at(x, y) != kPaper;
      out += ink ? '#' : '.';
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    // Trailing dots are gone, so an empty band gives "" and expectations need not depend on the
    // number of columns; leading dots stay, because they tell where the text starts.
    return out;
  }
  host::Display display;
  Surface surface;
  host::text::Font font;
};

TEST_F(Text, FaceIsTheFixedPitchGothic) { EXPECT_EQ(host::text::faceFamily(), "IPAGothic"); }

// The real backend looks for the face on a thread of its own while the window is made; a font
// asked for meanwhile waits for that search instead of finding no face. The first use in this
// process (each test runs in its own) comes from two threads at once.
TEST(FaceSearch, AFontAskedForDuringTheSearchWaitsForItsFace) {
  // This is a plain TEST because the fixture's SetUp asks for the face itself, which would come
  // before the two threads.
  std::string family;
  std::thread searching([&] { family = host::text::faceFamily(); });
  const host::text::Font font = host::text::createFont({kCell});
  // The other thread writes family, so it is read only after the join.
  searching.join();
  EXPECT_TRUE(font);
  EXPECT_EQ(family, "IPAGothic");
}

TEST_F(Text, DoubleByteCharactersAreTwoColumns) {
  auto tc = open();
  struct Case { std::string bytes; int width; };
  // Widths follow the bytes: three double-byte characters give 3 * 16 = 48, and a lead byte with
  // no trail counts as one column, so the last case is 8 + 16 + 8 = 32.
  for (const Case& c : {Case{"A", 8}, Case{sj("ア"), 16}, Case{sj("ｱ"), 8}, Case{sj("Ⅱ＆１"), 48},
                        Case{"\x82", 8} /* lead byte without its trail */, Case{sj("Aア") + "\x88", 32}}) {
    // An exact-size heap copy: nothing past the given length may be read.
    std::unique_ptr<char[]> exact(new char[c.bytes.size()]);
    // The copy has no terminator, so the length passed is the only limit.
    std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
    EXPECT_EQ(tc.measure(exact.get(), static_cast<int>(c.bytes.size())), c.width) << host::cp932ToUtf8(c.bytes);
    tc.textOut(0, 0, exact.get(), static_cast<int>(c.bytes.size()));
  }
  tc.close();
  // The loop drew all its cases on top of each other at the origin; they are wiped before ink is
  // checked. The context is closed first, since a fill is refused while one is open.
  surface.fill(std::nullopt, kPaper);
  tc = open();
  const std::string a = sj("AアB");
  tc.textOut(0, 0, a.data(), static_cast<int>(a.size()));
  tc.close();
  EXPECT_EQ(inkColumns(0), "####");
}

TEST_F(Text, AlignmentPlacesTheAdvanceAroundTheReference) {
  struct Case { Align align; std::string expect; };
  // "HHHH" is 32 pixels wide and the reference is x = 80, column 10. Left starts there, centre
  // starts at 80 - 16 = 64, column 8, and right at 80 - 32 = 48, column 6.
  for (const Case& c : {Case{Align::Left, "..........####"}, Case{Align::Center, "........####"},
                        Case{Align::Right, "......####"}}) {
    surface.fill(std::nullopt, kPaper);
    auto tc = open(c.align);
    tc.textOut(80, 8, "HHHH", 4);
    tc.close();
    EXPECT_EQ(inkColumns(8), c.expect) << static_cast<int>(c.align);
  }
}

TEST_F(Text, TransparentDrawingTouchesOnlyInkAndOpaqueFillsTheBox) {
  auto tc = open();
  const std::string s = sj("文字Ab");
  tc.textOut(3, 5, s.data(), static_cast<int>(s.size()));
  tc.close();
  auto img = host::test::pixels(surface);
  int ink = 0;
  for (uint16_t p : img.pixels) {
    // No blended shades are allowed: a pixel is either untouched paper or full white.
    ASSERT_TRUE(p == kPaper || p == 0xFFFF) << p;
    ink += p == 0xFFFF;
  }
  // Without a minimum of ink, a call that drew nothing would pass the loop above.
  EXPECT_GT(ink, 20);

  surface.fill(std::nullopt, kPaper);
  // Opened directly, not through open(), which would change the colour, background and font under
  // test.
  auto plain = host::text::openText(surface);  // initial state: black on opaque white
  plain->textOut(10, 10, "ab", 2);
  plain->close();
  img = host::test::pixels(surface);
  int black = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Two characters of 8 pixels and a height of 16 make the box run from 10 up to, but not
      // including, 26 both ways.
      const bool inBox = x >= 10 && x < 26 && y >= 10 && y < 26;
      const uint16_t p = img.at(x, y);
      if (!inBox) ASSERT_EQ(p, kPaper) << x << "," << y;
      else ASSERT_TRUE(p == 0xFFFF || p == 0) << x << "," << y;
      black += p == 0;
    }
  EXPECT_GT(black, 5);
}

TEST_F(Text, ColourFollowsThePixelFormat) {
  for (auto layout : {host::PixelLayout::Rgb565, host::PixelLayout::Rgb555}) {
    host::StartOptions o;
    o.pixels = layout;
    o.pitchPaddingBytes = 2;
    host::test::restart(host::Backend::Headless, o);
    Surface s = *display.createOffscreen(40, 20, host::MemoryHint::System);
    auto tc = host::text::openText(s);
    tc->setBackground(Background::Transparent);
    tc->setColor(0x0000FF);  // COLORREF red
    tc->textOut(0, 0, "M", 1);
    tc->close();
    auto img = host::test::pixels(s);
    // Red is the top five bits of the colour: 31 << 11 is 0xF800 in the 565 layout, 31 << 10 is
    // 0x7C00 in the 555 one.
    const uint16_t red = layout == host::PixelLayout::Rgb565 ? 0xF800 : 0x7C00;
    EXPECT_NE(std::count(img.pixels.begin(), img.pixels.end(), red), 0);
    // The surface was never filled and is expected to start at 0; red and 0 together must account
    // for every pixel, so no third colour appears.
    EXPECT_EQ(std::count(img.pixels.begin(), img.pixels.end(), red) + std::count(img.pixels.begin(), img.pixels.end(), 0),
              static_cast<long>(img.pixels.size()));
  }
  // Restarts with the default options, so the last layout tried does not stay in force.
  host::test::restart(host::Backend::Headless);
}

TEST_F(Text, WordWrapAndLineFeedsInARectangle) {
  struct Case {
    const char* name;
    std::string text;
    int columns;  // rectangle width in single-byte columns
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"breaks after the last space that fits", "AAA BBB CC", 5, {"###", "###", "##"}},
      {"line feeds and CR LF", "A\nBB\r\n\nC", 10, {"#", "##", "", "#"}},
      {"breaks before a double-byte character", sj("アイウエ"), 5, {"####", "####"}},
      {"mixed", "AB" + sj("アイ") + " CD", 5, {"####", "##.##"}},
      {"a long word is not broken but clipped", "AAAAAAAA B", 5, {"#####", "#"}},
      {"wide text fits exactly", "AAAAA", 5, {"#####"}},
  };
  // In "AAA BBB CC" five columns hold "AAA B", so the line breaks after the space and BBB moves
  // down whole. In "mixed", AB and one double-byte character take 4 columns and the next would
  // need 6; it starts the second line, followed by a space and CD, exactly 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface.fill(std::nullopt, kPaper);
    auto tc = open();
    const Rect r{16, 4, 16 + c.columns * kColumn, 80};
    // A length of -1 means the text ends at its terminator.
    const int height = tc.drawText(r, c.text.c_str(), -1);
    tc.close();
    // Empty lines count towards the height: the line feed case has four lines, one of them blank,
    // and gives 64.
    EXPECT_EQ(height, static_cast<int>(c.lines.size()) * kCell);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(inkColumns(4 + static_cast<int>(i) * kCell, 16), c.lines[i]) << i;
    EXPECT_EQ(inkColumns(4 + static_cast<int>(c.lines.size()) * kCell, 16), "") << "nothing below";
    // The rectangle starts at x = 16, so the two columns before it must stay paper.
    EXPECT_EQ(inkColumns(0, 0, 2), "") << "nothing left of the rectangle";
  }
}

TEST_F(Text, ContextsExcludeLocksAndPresentThePrimary) {
  display.setMode(320, 240, 16);
  Surface primary = *display.createPrimary();
  auto tc = host::text::openText(primary);
  ASSERT_TRUE(tc);
  // While the context is open, the surface refuses a lock, a second context and a fill.
  EXPECT_FALSE(primary.lock());
  EXPECT_FALSE(host::text::openText(primary)) << "a second context";
  EXPECT_FALSE(host::ok(primary.fill(std::nullopt, 0)));
  tc->textOut(-5, 230, "clip me", 7);  // partly outside the surface
  // Drawing alone presents nothing; closing the context presents the primary once, however much
  // was drawn.
  EXPECT_EQ(host::test::presentCount(), 0);
  tc->close();
  EXPECT_EQ(host::test::presentCount(), 1);
  EXPECT_TRUE(primary.lock());
  EXPECT_FALSE(host::text::openText(primary)) << "while locked";
  primary.unlock();

  // Each injected failure is spent by the next matching call, so the openText further down
  // succeeds.
  host::test::injectFailure("text.open");
  EXPECT_FALSE(host::text::openText(primary));
  host::test::injectFailure("text.font.create");
  host::text::Font none = host::text::createFont({16});
  EXPECT_FALSE(none);
  auto again = host::text::openText(primary);
  again->selectFont(none);  // keeps the default font
  // Selecting the empty font changed nothing: two characters of 8 pixels still give 16.
  EXPECT_EQ(again->measure("ab", 2), 16);
  host::text::Font big = host::text::createFont({20});
  again->selectFont(big);
  host::text::release(big);
  // With the 20-pixel font each character advances 10, even though the caller has already released
  // its handle.
  EXPECT_EQ(again->measure("ab", 2), 20) << "the context keeps its font alive";
  again->close();
  // Closing drops the context's hold on the font, the last one left. This test never calls open(),
  // so the fixture's own font adds nothing to the count.
  EXPECT_EQ(host::test::liveCount("text.font"), 0);
  host::text::release(big);  // idempotent
}

}  // namespace
