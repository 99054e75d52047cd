// The game-scene texts: the technique table and the combo banner's latch, the enemy names, the
// ring texts and the practice texts, as drawn for sample states.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "host/system/codepage.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "story/game_text_tables.hpp"
#include "story/game_texts.hpp"
#include "story/text_font.hpp"
#include "world/game_scene.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"
#include "world/resources.hpp"
#include "world/ring_menu.hpp"

namespace {

// One text call read back from the trace, with the fields the tests compare.
struct Text {
  std::string op;  // textOut or drawText
  int x, y;
  std::string align;
  uint32_t colour;
  std::string text;  // UTF-8
  // Lets whole vectors of texts be compared in one expectation, so a missing, extra or reordered
  // call fails as well.
  bool operator==(const Text&) const = default;
};

// GoogleTest uses this to print mismatches. The colour is in hex, and std::dec follows because the
// stream would otherwise stay in hex for later numbers.
std::ostream& operator<<(std::ostream& o, const Text& t) {
  return o << t.op << "(" << t.x << "," << t.y << "," << t.align << "," << std::hex << t.colour << std::dec << ") " << t.text;
}

// The game's CP932 text as the trace shows it.
std::string U(const char* cp932) { return host::cp932ToUtf8(cp932); }

// Turns the trace back into records in drawing order; lines that do not have the expected shape
// are skipped.
std::vector<Text> Drawn() {
  std::vector<Text> out;
  for (const std::string& line : host::test::traceLog()) {
    // Sixteen bytes hold the 15 characters each scan width allows plus the terminator.
    char op[16] = {}, align[16] = {};
    int x = 0, y = 0, n = 0;
    unsigned colour = 0;
    // The scan returns 5 for op, x, y, align and colour, since %n is not counted. n stays 0 unless
    // the opening quote matched too, so both conditions are needed. The text then runs from n up
    // to the last two characters of the line, which close the call.
    if (std::sscanf(line.c_str(), "text.%15[a-zA-Z](%d,%d,%15[a-z],0x%X,\"%n", op, &x, &y, align, &colour, &n) == 5 && n > 0)
      out.push_back({op, x, y, align, colour, line.substr(n, line.size() - n - 2)});
  }
  return out;
}

// For tests where wording and order matter but positions do not.
std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (const Text& t : Drawn()) out.push_back(t.text);
  return out;
}

struct GameTexts : testing::Test {
  void SetUp() override {
    // The drawing code works on global surfaces, so each test gets a fresh display and back
    // buffer.
    g_DirectDraw = host::Display::create();
    // The expected coordinates in the tests hold for 640 x 480; another size here would change
    // them.
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    g_BackBuffer = *g_DirectDraw.createOffscreen(640, 480, host::MemoryHint::System);
    ResetCharacters();
    g_ItemData = ItemData{};
    // These globals outlive a test. The banner latch in particular would carry one test's combo
    // name into the next.
    g_ComboPlayState = g_ComboRecordState = g_PracticeMenuPage = g_SelectedCombo = 0;
    g_ComboBannerLatch = g_ComboBannerState = 0;
    g_PlayState = 0;
    g_RingKind = 1;
    for (int i = 0; i < 3; ++i) {
      // Clears the whole field before the name is written, because one test fills a name to its
      // last byte. The records become COMBO0 to COMBO2.
      std::memset(g_ComboRecords[i].name, 0, sizeof g_ComboRecords[i].name);
      std::snprintf(g_ComboRecords[i].name, sizeof g_ComboRecords[i].name, "COMBO%d", i);
    }
    // Only text calls are recorded, so other drawing does not get in among the lines the tests
    // read.
    host::test::trace(true, {"text"});
  }
  void TearDown() override {
    // The surface goes before the display that created it.
    host::release(g_BackBuffer);
    host::release(g_DirectDraw);
  }
  // Called before each sample, so that Drawn returns only what the next call draws.
  static void Clear() { host::test::clearTrace(); }
};

TEST_F(GameTexts, TechniqueNameByMotionAndSelectedSkill) {
  struct Case {
    int state, motion, skill;
    const char* name;  // nullptr: no banner
  };
  // The names appear only in state 11. Motions 20 to 22 also need a fitting skill: motion 22 gives
  // one name with skill 1 and another with skill 4, while motion 20 with skill 0 gives none. The
  // last two rows use motions that do have names, but in the wrong state.
  const Case cases[] = {
      {11, 11, 0, "スラムニードル"},  {11, 19, 0, "コウプデグレイス"},   {11, 21, 3, "アイスショット"},
      {11, 20, 2, "ライトセイバー"},  {11, 22, 1, "サモンファイア"},     {11, 22, 4, "サモンホーリー"},
      {11, 23, 0, "コウプデグレイス"}, {11, 25, 0, "ワイプアウト"},       {11, 20, 0, nullptr},
      {11, 21, 5, nullptr},           {11, 10, 0, nullptr},               {11, 26, 0, nullptr},
      {0, 11, 0, nullptr},            {10, 21, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.motion << " " << c.skill);
    Clear();
    g_Characters[0].state = c.state;
    g_Characters[0].motion = c.motion;
    g_ItemData.selectedSkill = c.skill;
    DrawTechniqueName();
    // No banner means no text call at all, not a call with an empty string.
    if (!c.name) {
      EXPECT_TRUE(Drawn().empty());
      continue;
    }
    // Black, centred on the banner, at a thirtieth of the height.
    EXPECT_EQ(Drawn(), (std::vector<Text>{{"textOut", 176, 16, "center", 0, U(c.name)}}));
  }
}

TEST_F(GameTexts, RecordedComboNameStaysUntilTheActionStateChanges) {
  g_SelectedCombo = 1;
  struct Frame {
    int play;   // g_ComboPlayState
    int state;  // the heroine's action state
    int motion;
    const char* shown;
  };
  // The frames are one sequence and cannot be reordered: the latch carries over from each to the
  // next. The state also changes from 0 to 11 on the third frame, but the combo is still playing,
  // so the name stays; the later change back to 0 comes after it has ended and clears it.
  const Frame frames[] = {
      {0, 0, 0, nullptr},          // nothing latched, idle
      {1, 0, 0, "COMBO1"},         // armed: the combo's name at once
      {2, 11, 12, "COMBO1"},       // playing, over the technique's name
      {2, 11, 13, "COMBO1"},
      {0, 11, 13, "COMBO1"},       // ended while still in a motion: stays
      {0, 11, 14, "COMBO1"},
      {0, 0, 0, "COMBO1"},         // the state changes: drawn once more, then cleared
      {0, 11, 11, "スラムニードル"},
  };
  for (const Frame& f : frames) {
    Clear();
    g_ComboPlayState = f.play;
    g_Characters[0].state = f.state;
    g_Characters[0].motion = f.motion;
    DrawTechniqueName();
    EXPECT_EQ(Texts(), f.shown ? std::vector<std::string>{U(f.shown)} : std::vector<std::string>{});
  }
  // The technique's name on the last frame has not set the latch again.
  EXPECT_EQ(g_ComboBannerLatch, 0);
}

TEST_F(GameTexts, AComboNameWithoutTerminatorOrAComboOutOfRangeStaysInBounds) {
  // Fills the field completely, so no zero byte marks the end; the drawing has to stop by length,
  // after 20 characters.
  std::memset(g_ComboRecords[2].name, 'A', sizeof g_ComboRecords[2].name);
  g_SelectedCombo = 2;
  g_ComboPlayState = 1;
  DrawTechniqueName();
  EXPECT_EQ(Texts(), std::vector<std::string>{std::string(20, 'A')});
  Clear();
  // Past the three records set up here. The play state is still 1, so the call does reach the
  // point of choosing a name, and must draw nothing.
  g_SelectedCombo = 5;
  DrawTechniqueName();
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(GameTexts, EnemyNamesByKind) {
  const struct {
    int kind;
    // Kinds 4 and 7 share a name. 8 and -1 lie just outside the named kinds on either side, and
    // nothing may be drawn for them.
    const char* name;
  } cases[] = {{0, "ゾンビ"}, {3, "レッドファントム"}, {4, "ヴァイス"}, {7, "ヴァイス"}, {8, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    Clear();
    g_Characters[2].kind = c.kind;
    DrawEnemyName(2);
    if (c.name) {
      // White and right-aligned, so 560 is the right edge of the name whatever its length.
      EXPECT_EQ(Drawn(), (std::vector<Text>{{"textOut", 560, 24, "right", 0xFFFFFF, U(c.name)}}));
    } else {
      EXPECT_TRUE(Drawn().empty()) << c.kind;
    }
  }
}

TEST_F(GameTexts, RingTitleKeyHelpAndDescription) {
  // The ring has no entry under its cursor here (0): skill 0 on the skill ring, and on the item
  // ring the entry before item 1, the last skill's.
  const struct {
    int kind;
    const char* title;
    const char* description;  // its first line
  } cases[] = {{1, "SKILL RING", "奥義\nLv1:デッドフロート"}, {2, "ITEM RING", "奥義其の弐\nLv1:コウプデグレイス"}};
  for (const auto& c : cases) {
    Clear();
    g_RingKind = c.kind;
    // The order of these calls fixes the indices below: the description call draws the description
    // and the key help, then the title call adds the third text.
    DrawRingDescription();
    DrawRingTitle();
    const std::vector<Text> drawn = Drawn();
    // Stops the test on a wrong count, since the lines below index the vector.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].op, "drawText");
    EXPECT_EQ(drawn[0].x, 32);
    EXPECT_EQ(drawn[0].y, 368);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the rest of the description is left open.
    EXPECT_EQ(drawn[0].text.rfind(U(c.description), 0), 0u) << drawn[0].text;
    EXPECT_EQ(drawn[1], (Text{"textOut", 32, 448, "left", 0xFFFFFF, U("左右:選択アイテムの変更　上下:リングの変更　Z,X:決定　C:リングを閉じる")}));
    EXPECT_EQ(drawn[2], (Text{"textOut", 32, 336, "left", 0xFFFFFF, c.title}));
  }
  Clear();
  // Neither ring: not even the key help is drawn.
  g_RingKind = 3;
  DrawRingDescription();
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(GameTexts, PracticeTextsByMenuPageAndRecorder) {
  const std::string label = U("現在選択されているコンボ");
  const std::string play = U("Z:パンチ　X:キック　C:アイテム　S:メニュー　F1:敵キャラの変更");
  const std::string waiting = U("登録待機中･･･キーを押すと登録開始");
  const std::string recording = U("コンボ登録中･･･一定時間キーを押さない状態で登録終了");
  const std::string menu = U("コンボ選択　　　\nコンボ名変更　　\nコンボ登録開始　\n\nタイトルに戻る");
  struct Case {
    const char* name;
    int playState, page, recorder, nameLength;
    std::vector<std::string> texts;
  };
  // The texts are listed in drawing order. The recorder's state replaces the key line: armed shows
  // the waiting text, recording the other. On page 3 with the recorder armed the menu is gone, but
  // the label and the combo's name still come before the waiting text.
  const Case cases[] = {
      {"play, recorder off", 0, 0, 0, 0, {play}},
      {"play, recorder armed", 0, 0, 1, 0, {waiting}},
      {"play, recording", 0, 0, 3, 0, {recording}},
      {"menu page 0", 4, 0, 0, 0, {menu, label, "COMBO1", U("Z:決定 X:キャンセル")}},
      {"menu page 1", 4, 1, 0, 0, {"COMBO0", "COMBO1", "COMBO2", label, "COMBO1", U("Z:決定 X:キャンセル")}},
      {"closing with the recorder armed", 4, 3, 1, 0, {label, "COMBO1", waiting}},
  };
  // The middle combo, so that on page 1 the selected name after the label can be told from the
  // list's first and last entries.
  g_SelectedCombo = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    g_PlayState = c.playState;
    g_PracticeMenuPage = c.page;
    g_ComboRecordState = c.recorder;
    DrawPracticeText();
    EXPECT_EQ(Texts(), c.texts);
  }
  // Page 2: the grid, and the key help by the characters entered so far (none here).
  Clear();
  g_PlayState = 4;
  g_PracticeMenuPage = 2;
  g_ComboRecordState = 0;
  DrawPracticeText();
  const std::vector<Text> drawn = Drawn();
  // The grid, then two more texts, then the key help at index 3.
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].x, 240);
  EXPECT_EQ(drawn[0].y, 192);
  // Only the first two rows of the grid are compared.
  EXPECT_EQ(drawn[0].text.rfind(U("アカサタナハマヤラワ\nイキシチニヒミ　リヲ"), 0), 0u);
  EXPECT_EQ(drawn[3], (Text{"drawText", 32, 448, "left", 0xFFFFFF, U("Z:決定 X:キャンセル S:END")}));
  // Positions of page 0 at 640 x 480.
  Clear();
  g_PracticeMenuPage = 0;
  DrawPracticeText();
  std::vector<std::pair<int, int>> at;
  for (const Text& t : Drawn()) at.push_back({t.x, t.y});
  // In drawing order: the menu, the label above it, the combo's name between the two, and the key
  // help at the bottom left.
  EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{256, 192}, {224, 144}, {256, 160}, {32, 448}}));
}

// Each item's ring description: its name and kind as the item table gives them, then two lines of
// description; the first herb's says how much it heals in the sample line.
TEST(ItemDescriptions, NameKindAndTwoLinesOfDescription) {
  const char* const kNames[10] = {"グリーンハーブ", "レッドハーブ", "アイスバイブル", "サンダーバイブル", "記憶の魔石",
                                  "太陽の鍵",       "月の鍵",       "命の魔石",       "Pemi人形",         "SoulEater？"};
  // Items 5, 6 and 7 are not used up; the second line of their description has to say so.
  const bool kKept[10] = {false, false, false, false, true, true, true, false, false, false};
  for (int id = 1; id <= 10; ++id) {
    SCOPED_TRACE(id);
    std::vector<std::string> lines;
    // Entries 0 to 5 come before the items, so item 1 is entry 6 and item 10 entry 15.
    std::string text = RingDescriptions[5 + id];
    // Splits at each newline and keeps the piece after the last one. Three newlines give four
    // lines; a newline at the very end would give a fifth, empty one and fail the count. Searching
    // by byte is sound because the second byte of a CP932 character is not a newline.
    for (size_t start = 0;;) {
      const size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << U(text.c_str());
    // Compared as stored, without U: both sides are literals in the game's encoding.
    EXPECT_EQ(lines[0], kNames[id - 1]);
    EXPECT_EQ(lines[1], kKept[id - 1] ? "非消耗品" : "消耗品");
    EXPECT_FALSE(lines[2].empty());
    EXPECT_FALSE(lines[3].empty());
  }
  EXPECT_NE(std::string(RingDescriptions[6]).find("HPが1/4程度回復する。"), std::string::npos);
}

}  // namespace
