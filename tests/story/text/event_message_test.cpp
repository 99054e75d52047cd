// The text font and the event captions: font sizes, the caption layout at two screen sizes,
// and a picture of a speech for a look by eye.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "host/system/codepage.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "story/captions.hpp"
#include "story/text_font.hpp"
#include "world/options.hpp"

namespace {

struct Call {
  int x, y;
  std::string align;
  std::string text;  // UTF-8
  bool operator==(const Call&) const = default;
};

std::vector<Call> TextOuts() {
  std::vector<Call> out;
  for (const std::string& line : host::test::traceLog()) {
    int x = 0, y = 0, n = 0;
    char align[16] = {};
    if (std::sscanf(line.c_str(), "text.textOut(%d,%d,%15[a-z],0xFFFFFF,\"%n", &x, &y, align, &n) == 3 && n > 0)
      out.push_back({x, y, align, line.substr(n, line.size() - n - 2)});
  }
  return out;
}

std::string Entry(int id) { return host::cp932ToUtf8(CaptionTable[id]); }

struct Captions : testing::Test {
  void Screen(int w, int h) {
    host::release(g_BackBuffer);
    host::text::release(g_TextFont);
    g_ScreenWidth = w;
    g_ScreenHeight = h;
    g_BackBuffer = *g_DirectDraw.createOffscreen(w, h, host::MemoryHint::System);
    CreateTextFont();
  }
  void SetUp() override { g_DirectDraw = host::Display::create(); }
  void TearDown() override {
    DeleteTextFont();
    host::release(g_BackBuffer);
    host::release(g_DirectDraw);
  }
};

TEST_F(Captions, FontHeightIsAFortiethOfTheWidth) {
  for (auto [w, cell] : {std::pair{320, 8}, {640, 16}, {800, 20}}) {
    Screen(w, w * 3 / 4);
    EXPECT_EQ(g_TextFont.cellHeight(), cell);
  }
  DeleteTextFont();
  DeleteTextFont();
  EXPECT_EQ(host::test::liveCount("text.font"), 0);
}

TEST_F(Captions, LayoutTable) {
  struct Case { int w, h, id; std::vector<Call> calls; };
  const std::vector<Case> cases = {
      {640, 480, 0, {{320, 448, "center", Entry(0)}}},
      {640, 480, 3, {{320, 448, "center", Entry(3)}}},
      {640, 480, 150, {{320, 448, "center", Entry(150)}}},
      {640, 480, 2, {{106, 160, "left", Entry(2)}, {106, 176, "left", Entry(3)}, {106, 224, "left", Entry(4)},
                     {106, 240, "left", Entry(5)}, {106, 288, "left", Entry(6)}, {106, 304, "left", Entry(7)}}},
      {1024, 768, 17, {{512, 716, "center", Entry(17)}}},
      {1024, 768, 8, {{170, 256, "left", Entry(8)}, {170, 281, "left", Entry(9)}, {170, 358, "left", Entry(10)},
                      {170, 384, "left", Entry(11)}, {170, 460, "left", Entry(12)}, {170, 486, "left", Entry(13)}}},
      {640, 480, 151, {}},
      {640, 480, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " caption " + std::to_string(c.id));
    Screen(c.w, c.h);
    host::test::clearTrace();
    host::test::trace(true, {"text"});
    DrawEventMessage(c.id);
    host::test::trace(false);
    EXPECT_EQ(TextOuts(), c.calls);
  }
}

TEST_F(Captions, CaptionZeroDrawsNothingVisibleAndASpeechIsLegible) {
  Screen(640, 480);
  g_BackBuffer.fill(std::nullopt, 0x18E3);
  g_BackBuffer.fill(host::Rect{0, 440, 640, 480}, 0);  // the lower black band
  const auto before = host::test::pixels(g_BackBuffer).pixels;
  DrawEventMessage(0);
  EXPECT_EQ(host::test::pixels(g_BackBuffer).pixels, before);

  DrawEventMessage(2);
  DrawEventMessage(150);
  EXPECT_EQ(host::savePng(g_BackBuffer, std::string(VELK_PNG_DIR) + "/caption_speech_640x480.png"), host::Status::Ok);
  auto img = host::test::pixels(g_BackBuffer);
  int white = 0;
  for (uint16_t p : img.pixels) white += p == 0xFFFF;
  EXPECT_GT(white, 500);
  // The speech's first line holds ink right of x 106 only; the bottom line stays in its band.
  for (int y = 160; y < 176; ++y)
    for (int x = 0; x < 106; ++x) ASSERT_NE(img.at(x, y), 0xFFFF) << x << "," << y;
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x)
      if (img.at(x, y) == 0xFFFF) {
        ASSERT_TRUE(y >= 160 && y < 320) << x << "," << y;
      }
}

// Every caption stays on one line of the screen wherever it is drawn: each entry alone centred at
// the bottom, and the speech entries also from the speech's left edge W/6. Measured with the font
// the game draws with, at screen widths from 320 to 1024.
TEST_F(Captions, EveryCaptionFitsItsLineOnTheScreen) {
  for (int w : {320, 640, 800, 1024}) {
    Screen(w, w * 3 / 4);
    auto dc = host::text::openText(g_BackBuffer);
    ASSERT_TRUE(dc);
    dc->selectFont(g_TextFont);
    for (int id = 0; id < kCaptionCount; ++id) {
      SCOPED_TRACE("width " + std::to_string(w) + " caption " + std::to_string(id) + " " + Entry(id));
      const int width = dc->measure(CaptionTable[id], static_cast<int>(std::strlen(CaptionTable[id])));
      EXPECT_GE(w / 2 - width / 2, 0);
      EXPECT_LE(w / 2 - width / 2 + width, w);
      if (id >= 2 && id <= 13) {
        EXPECT_LE(w / 6 + width, w);
      }
    }
    dc->close();
  }
}

// The table's shape: non-empty single lines of valid CP932 (no stray bytes, no line feeds); the two
// speeches of three quoted sentences, each sentence an opening line and an indented closing line;
// the entries whose text is given ("　" drawn while no caption is due, "！？").
TEST_F(Captions, TableShapeSpeechesAndGivenEntries) {
  EXPECT_STREQ(CaptionTable[0], "　");
  EXPECT_STREQ(CaptionTable[17], "！？");
  for (int id = 0; id < kCaptionCount; ++id) {
    SCOPED_TRACE("caption " + std::to_string(id) + " " + Entry(id));
    const char* end = static_cast<const char*>(std::memchr(CaptionTable[id], 0, 256));
    ASSERT_NE(end, nullptr);
    const std::string_view raw(CaptionTable[id], static_cast<size_t>(end - CaptionTable[id]));
    EXPECT_FALSE(raw.empty());
    EXPECT_EQ(raw.find('\n'), std::string_view::npos);
    // Decodes without replacement characters and encodes back to the same bytes.
    const std::string utf8 = Entry(id);
    EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(host::utf8ToCp932(utf8), std::optional<std::string>(std::string(raw)));
  }
  auto startsWith = [](const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; };
  auto endsWith = [](const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
  };
  for (int first : {2, 8})
    for (int pair = 0; pair < 3; ++pair) {
      // CP932 bytes, as the literals of this file.
      const std::string open = CaptionTable[first + 2 * pair], close = CaptionTable[first + 2 * pair + 1];
      SCOPED_TRACE(Entry(first + 2 * pair) + " / " + Entry(first + 2 * pair + 1));
      EXPECT_TRUE(startsWith(open, "「"));
      EXPECT_FALSE(endsWith(open, "」"));
      EXPECT_TRUE(startsWith(close, "　"));
      EXPECT_TRUE(endsWith(close, "」"));
      EXPECT_EQ(close.find("「"), std::string::npos);
    }
}

TEST_F(Captions, NoBackBufferDrawsNothing) {
  Screen(640, 480);
  host::release(g_BackBuffer);
  DrawEventMessage(2);
  auto held = *g_DirectDraw.createOffscreen(8, 8, host::MemoryHint::System);
  g_BackBuffer = held;
  ASSERT_TRUE(g_BackBuffer.lock());
  DrawEventMessage(3);  // the context cannot open while locked
  g_BackBuffer.unlock();
  EXPECT_EQ(host::test::pixels(g_BackBuffer).pixels, std::vector<uint16_t>(64, 0));
}

}  // namespace
