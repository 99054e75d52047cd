// The clear-results text: the four lines and the rank's message, their layout and formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/system/codepage.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "story/results.hpp"
#include "story/score.hpp"
#include "story/text_font.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"

namespace {

// One drawn line of text; the equality lets whole lists be compared, so order, position and
// wording are checked together.
struct Line {
  int x, y;
  std::string text;  // UTF-8
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Line& l) { return o << "(" << l.x << "," << l.y << ") " << l.text; }

// The game's CP932 text as the trace shows it.
std::string U(const char* cp932) { return host::cp932ToUtf8(cp932); }

// Rebuilds the drawn lines, in drawing order, from the trace since it was last cleared. It needs
// the "text" trace that SetUp turns on.
std::vector<Line> Drawn() {
  std::vector<Line> out;
  for (const std::string& line : host::test::traceLog()) {
    int x = 0, y = 0, n = 0;
    // %n is not counted in sscanf's result and is stored only if everything before it matched. The
    // result 2 alone would accept another alignment or colour; n > 0 rules that out. n is then the
    // offset of the text's first character, and the 2 taken off the length drops the closing quote
    // and bracket.
    if (std::sscanf(line.c_str(), "text.textOut(%d,%d,left,0xFFFFFF,\"%n", &x, &y, &n) == 2 && n > 0)
      out.push_back({x, y, line.substr(n, line.size() - n - 2)});
  }
  return out;
}

struct ResultsText : testing::Test {
  void SetUp() override {
    g_DirectDraw = host::Display::create();
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    g_BackBuffer = *g_DirectDraw.createOffscreen(640, 480, host::MemoryHint::System);
    g_ClearTime = 0;
    g_KillCount = g_ClearPoints = g_NewRank = 0;
    g_ItemData = ItemData{};
    host::test::trace(true, {"text"});
  }
  void TearDown() override {
    // The back buffer was created from the display, so it is released first.
    host::release(g_BackBuffer);
    host::release(g_DirectDraw);
  }
};

TEST_F(ResultsText, FourLinesInAColumnAndTheRankMessageBelow) {
  // This makes 3,909,999 ms, shown as 1 hour, 5 minutes and 9 seconds: the last 999 ms are
  // dropped, not rounded up.
  g_ClearTime = 3'600'000 + 5 * 60'000 + 9'000 + 999;
  g_KillCount = 42;
  g_ClearPoints = 1234;
  g_ItemData.totalPoints = 50000;
  g_NewRank = 10;
  DrawClearResults();
  const std::vector<Line> expected = {
      {128, 112, U("クリアタイム              1'   5'   9")},
      {128, 128, U("倒した敵の数             42")},
      {128, 144, U("クリアポイント         1234")},
      {128, 176, U("トータルクリアポイント 50000")},
      {96, 368, U("プラクティスでヴァイスⅡが登場するようになりました。")},
  };
  EXPECT_EQ(Drawn(), expected);
}

TEST_F(ResultsText, ClearTimeFieldsAndRankMessages) {
  struct Case {
    uint32_t ms;
    int32_t rank;
    std::string time;     // the three fields of the first line
    std::string message;  // empty: four lines only
  };
  // The times sit on the edges of the fields: 7,200,000 ms is exactly 2 hours, and 3,599,999 ms is
  // one short of an hour, so it gives 59 minutes and 59 seconds.
  const Case cases[] = {
      {7'200'000, 0, "   2'   0'   0", ""},
      {3'599'999, 1, "   0'  59'  59", "プラクティスでデスが登場するようになりました。"},
      {0, 6, "   0'   0'   0", "ホーリーの魔法を修得しました。"},
      {1000, 11, "   0'   0'   1", ""},  // no rank above 10 has a message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    // The log keeps growing, so without this the second case would count the first case's 4 lines
    // with its own 5.
    host::test::clearTrace();
    g_ClearTime = c.ms;
    g_NewRank = c.rank;
    DrawClearResults();
    const std::vector<Line> lines = Drawn();
    // This must stop the test on a mismatch, because lines[0] and lines[4] are read below.
    ASSERT_EQ(lines.size(), c.message.empty() ? 4u : 5u);
    // The time is compared without U because its digits, spaces and apostrophes have the same
    // bytes in CP932 and UTF-8.
    EXPECT_EQ(lines[0].text.substr(lines[0].text.size() - c.time.size()), c.time);
    if (!c.message.empty()) {
      EXPECT_EQ(lines[4].text, U(c.message.c_str()));
    }
  }
}

TEST_F(ResultsText, LayoutFollowsTheScreenSize) {
  // The 640x480 surface must go before its handle is overwritten; TearDown releases only the one
  // that replaces it.
  host::release(g_BackBuffer);
  g_ScreenWidth = 320;
  g_ScreenHeight = 240;
  g_BackBuffer = *g_DirectDraw.createOffscreen(320, 240, host::MemoryHint::System);
  g_NewRank = 3;
  DrawClearResults();
  std::vector<std::pair<int, int>> at;
  for (const Line& l : Drawn()) at.push_back({l.x, l.y});
  // Every position is half of its 640x480 value, for example (128, 112) becomes (64, 56) and the
  // rank message moves from (96, 368) to (48, 184).
  EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{64, 56}, {64, 64}, {64, 72}, {64, 88}, {48, 184}}));
}

}  // namespace
