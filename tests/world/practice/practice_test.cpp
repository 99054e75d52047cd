// Practice mode: the combo files, the recorder and the player, the menu pages with the name
// grid, and the practice enemy's cycle.
#include <cstring>
#include <string>
#include <vector>

#include "host/system/codepage.hpp"
#include "host/system/message_box.hpp"
#include "platform/scene_table.hpp"
#include "tests/fighters/fight_world.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/hud_quads.hpp"
#include "world/practice.hpp"

namespace fight_test {
namespace {

class PracticeTest : public FightWorld {
 protected:
  void SetUp() override {
    FightWorld::SetUp();
    dir.makeFolder("combo");
    dir.makeFolder("dat");
    for (ComboRecord& r : g_ComboRecords) r = ComboRecord{};
    g_SelectedCombo = g_ComboPlayState = g_ComboPlayIndex = g_ComboRecordState = g_ComboRecordIndex = 0;
    g_PracticeMenuPage = g_PracticeCursor = g_NameGridColumn = g_ComboNameLength = g_PracticeCloseTicks = 0;
    g_PracticeEnemyKind = 0;
    for (HudQuad& q : g_HudQuads) q = HudQuad{};
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    g_Characters[0].index = 0;
  }
  Character& Hero() { return g_Characters[0]; }

  // One tick of the game's combo steps with this live input word.
  void ComboTick(uint32_t word) {
    PushInput(Hero(), word);
    PlayRecordedCombo();
    RecordCombo();
  }
  void MenuTick(uint32_t word) {
    PushInput(Hero(), word);
    RunPracticeMenu();
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const host::CapturedBox& b : host::test::messageBoxes())
      texts.push_back(host::utf8ToCp932(b.text).value_or("?"));
    return texts;
  }
  static std::string Name(int record) { return std::string(ComboName(record)); }

  support::TempDir dir;
};

uint32_t Word(const std::string& file, int k) {
  uint32_t v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(file[20 + 4 * k + b]);
  return v;
}

TEST_F(PracticeTest, ComboFilesRoundTripByteForByte) {
  ComboRecord& r = g_ComboRecords[1];
  std::memcpy(r.name, "ワザ", 4);
  r.frames[0] = kComboEndMark;
  r.frames[1] = 0x12;
  r.frames[599] = 0x01020304;
  g_SelectedCombo = 1;
  ASSERT_TRUE(WriteComboFile());
  const std::string bytes = dir.read("combo/combo2.dat");
  ASSERT_EQ(bytes.size(), 2420u);
  EXPECT_EQ(bytes.substr(0, 5), std::string("ワザ", 4) + '\0');
  EXPECT_EQ(Word(bytes, 0), kComboEndMark);
  EXPECT_EQ(Word(bytes, 1), 0x12u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[20 + 4 * 599]), 0x04);  // little-endian
  const ComboRecord written = r;
  r = ComboRecord{};
  ASSERT_TRUE(ReadComboFiles());
  EXPECT_EQ(std::memcmp(&g_ComboRecords[1], &written, sizeof written), 0);
  // The missing files were created empty and left their records alone.
  EXPECT_TRUE(dir.exists("combo/combo1.dat"));
  EXPECT_EQ(dir.read("combo/combo3.dat"), "");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PracticeTest, ANameWithoutTerminatorStopsAtItsField) {
  std::string bytes(2420, '\0');
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<char>(0x82);
  bytes[20] = 0x01;  // the first word right behind the name
  dir.write("combo/combo1.dat", bytes);
  ASSERT_TRUE(ReadComboFiles());
  EXPECT_EQ(ComboName(0).size(), 20u);
  EXPECT_EQ(g_ComboRecords[0].frames[0], 1u);
}

TEST_F(PracticeTest, AShortFileIsAFailedReadThatStopsTheRest) {
  std::memcpy(g_ComboRecords[0].name, "old", 4);
  g_ComboRecords[2].frames[3] = 7;
  dir.write("combo/combo1.dat", std::string(100, 'x'));
  dir.write("combo/combo3.dat", std::string(2420, '\0'));
  EXPECT_FALSE(ReadComboFiles());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"読み込み失敗"});
  EXPECT_EQ(Name(0), "old");                   // nothing of the short file taken
  EXPECT_EQ(g_ComboRecords[2].frames[3], 7u);  // the later files are not read
  EXPECT_FALSE(dir.exists("combo/combo2.dat"));
}

TEST_F(PracticeTest, WithoutTheComboFolderReadAndWriteFail) {
  std::filesystem::remove_all(dir.path() + "/combo");
  EXPECT_FALSE(ReadComboFiles());
  EXPECT_FALSE(WriteComboFile());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"読み込み失敗", "書き込み失敗"}));
}

TEST_F(PracticeTest, ArmedRecorderWithoutAnAttackEndsAfter600TicksWithAnEmptyCombo) {
  g_ComboRecordState = 1;
  g_ComboRecords[0].frames[5] = 0x3;
  int endTick = 0;
  for (int tick = 1; tick <= 700 && endTick == 0; ++tick) {
    ComboTick(0x40 | 0x80 | 0x100);  // S, C and A held: masked while recording
    EXPECT_EQ(Hero().keys[0], 0u);
    if (g_ComboRecordState == 0) endTick = tick;
  }
  EXPECT_EQ(endTick, 602);  // the arming tick, then 601 waiting ticks
  EXPECT_EQ(CountCalls("PlaySoundEffect 10"), 1);
  const std::string bytes = dir.read("combo/combo1.dat");
  ASSERT_EQ(bytes.size(), 2420u);
  EXPECT_EQ(Word(bytes, 0), kComboEndMark);
  EXPECT_EQ(Word(bytes, 1), kComboEndMark);
  EXPECT_EQ(Word(bytes, 5), 0u);
}

TEST_F(PracticeTest, RecordingEndsAtTheFirstOf120QuietTicksAndPlaysBackUpToIt) {
  g_ComboRecordState = 1;
  ComboTick(0);            // armed -> waiting
  ComboTick(0);            // waiting
  ComboTick(0x10 | 0x01);  // X with up: the first recorded word
  EXPECT_EQ(g_ComboRecordState, 3);
  int ticks = 0;
  while (g_ComboRecordState != 0 && ++ticks < 1000) ComboTick(0);
  EXPECT_EQ(ticks, 121);
  const ComboRecord& r = g_ComboRecords[0];
  EXPECT_EQ(r.frames[0], kComboEndMark);
  EXPECT_EQ(r.frames[1], 0x11u);
  EXPECT_EQ(r.frames[2], kComboEndMark);
  EXPECT_EQ(dir.read("combo/combo1.dat").size(), 2420u);

  // The player: an empty word, the recorded word, then the end.
  g_ComboPlayState = 1;
  std::vector<uint32_t> applied;
  for (int tick = 0; tick < 5 && (g_ComboPlayState != 0 || tick == 0); ++tick) {
    PushInput(Hero(), 0x08);
    PlayRecordedCombo();
    applied.push_back(Hero().keys[0]);
  }
  EXPECT_EQ(applied, (std::vector<uint32_t>{kComboEndMark, 0x11u}));
  EXPECT_EQ(g_ComboPlayState, 0);
  EXPECT_EQ(g_EffectSlots[kHeroAuraSlot].state, 1);
  EXPECT_EQ(g_EffectSlots[kChargeInSlot].state, 1);
}

TEST_F(PracticeTest, ARecordingThatNeverGoesQuietStopsAfter599Words) {
  g_ComboRecordState = 1;
  ComboTick(0);
  int ticks = 0;
  while (g_ComboRecordState != 0 && ++ticks < 1000) ComboTick(ticks % 2 ? 0x10 : 0x04);
  EXPECT_EQ(ticks, 600);  // 599 words stored, then the full record ends it
  EXPECT_EQ(g_ComboRecords[0].frames[599], 0x10u);
  EXPECT_EQ(g_ComboRecords[0].frames[1], 0x10u);
}

TEST_F(PracticeTest, PlaybackStopsOnAnAttackPressOrAHitAfterApplyingTheWord) {
  ComboRecord& r = g_ComboRecords[2];
  g_SelectedCombo = 2;
  for (uint32_t& w : r.frames) w = 0x01;
  for (int interrupt : {0, 1}) {
    SCOPED_TRACE(interrupt);
    g_ComboPlayState = 1;
    PushInput(Hero(), 0);
    PlayRecordedCombo();
    PushInput(Hero(), 0);
    PlayRecordedCombo();
    ASSERT_EQ(g_ComboPlayState, 2);
    if (interrupt == 0) {
      PushInput(Hero(), 0x20);
    } else {
      PushInput(Hero(), 0);
      Hero().state = 4;
    }
    PlayRecordedCombo();
    EXPECT_EQ(Hero().keys[0], 0x01u);
    EXPECT_EQ(g_ComboPlayState, 0);
    EXPECT_EQ(g_ComboPlayIndex, 0);
    Hero().state = 0;
  }
  // A never-recorded record plays all 600 words; the recorder blocks the start.
  r = ComboRecord{};
  g_ComboPlayState = 1;
  int words = 0;
  while (g_ComboPlayState != 0 && words < 700) {
    PushInput(Hero(), 0);
    PlayRecordedCombo();
    ++words;
  }
  EXPECT_EQ(words, 600);
  g_ComboPlayState = 1;
  g_ComboRecordState = 2;
  PlayRecordedCombo();
  EXPECT_EQ(g_ComboPlayState, 1);
}

struct Rect {
  float x, y, w, h;
};
Rect RectOf(int quad) {
  const HudQuad& q = g_HudQuads[quad];
  return {q.v[0].x, q.v[0].y, q.v[3].x - q.v[0].x, q.v[3].y - q.v[0].y};
}
bool operator==(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST_F(PracticeTest, MainPageCursorQuadsAndChoices) {
  MenuTick(0);
  EXPECT_TRUE(RectOf(16) == (Rect{208, 136, 224, 144}));
  EXPECT_TRUE(RectOf(17) == (Rect{240, 200, 160, 8}));
  // Fresh single presses only; the cursor stops at 0 and 3; the last entry skips a line.
  const std::vector<std::pair<uint32_t, int32_t>> moves = {{0x01, 0}, {0, 0},           {0x02, 1}, {0x02, 1},
                                                           {0, 1},    {0x02 | 0x04, 1}, {0, 1},    {0x02, 2},
                                                           {0, 2},    {0x02, 3},        {0, 3},    {0x02, 3}};
  for (const auto& [word, cursor] : moves) {
    MenuTick(word);
    EXPECT_EQ(g_PracticeCursor, cursor);
  }
  EXPECT_TRUE(RectOf(17) == (Rect{240, 264, 160, 8}));
  EXPECT_EQ(g_HudQuads[16].visible, 1);
  // Z on the last entry: fade out to the title, keeping the selected combo in the item file.
  g_SelectedCombo = 2;
  MenuTick(0x20);
  EXPECT_EQ(g_PlayState, 2);
  EXPECT_EQ(g_ItemData.selectedCombo, 2);
  EXPECT_EQ(dir.read("dat/itm.dat").size(), 112u);
  EXPECT_EQ(g_HudQuads[16].visible, 0);
  // Z on "start recording" arms the recorder and closes the menu; X just closes it.
  g_PracticeCursor = 2;
  MenuTick(0);
  MenuTick(0x20);
  EXPECT_EQ(g_ComboRecordState, 1);
  EXPECT_EQ(g_PracticeMenuPage, 3);
  g_PlayState = 4;
  for (int tick = 1; tick <= 11; ++tick) {
    EXPECT_EQ(g_PracticeMenuPage, 3) << tick;
    MenuTick(0x20);
  }
  EXPECT_EQ(g_PracticeMenuPage, 0);
  EXPECT_EQ(g_PlayState, 0);
  EXPECT_EQ(Hero().keys[0] | Hero().keys[1], 0u);
}

TEST_F(PracticeTest, ChoosingACombo) {
  g_PracticeMenuPage = 1;
  MenuTick(0x02);
  MenuTick(0);
  MenuTick(0x02);
  MenuTick(0);
  MenuTick(0x02);
  EXPECT_EQ(g_PracticeCursor, 2);
  EXPECT_TRUE(RectOf(16) == (Rect{208, 136, 224, 112}));
  MenuTick(0x20);
  EXPECT_EQ(g_SelectedCombo, 2);
  EXPECT_EQ(g_PracticeMenuPage, 0);
  EXPECT_EQ(g_ItemData.selectedCombo, 2);
  EXPECT_EQ(dir.read("dat/itm.dat").size(), 112u);
}

TEST_F(PracticeTest, RenamingOnTheGrid) {
  std::memcpy(g_ComboRecords[0].name, "アカサタナ", 11);
  g_PracticeMenuPage = 2;
  // Row 0, column 9 is "ワ"; S finishes.
  for (int i = 0; i < 9; ++i) {
    MenuTick(0x08);
    MenuTick(0);
  }
  MenuTick(0x20);
  EXPECT_TRUE(RectOf(17) == (Rect{240 + 16 * 9, 200, 16, 8}));
  MenuTick(0x40);
  EXPECT_EQ(Name(0), "ワ");
  EXPECT_EQ(g_PracticeMenuPage, 0);
  EXPECT_EQ(dir.read("combo/combo1.dat").substr(0, 3), std::string("ワ") + '\0');

  // X with nothing entered leaves the page and the name as it was.
  g_PracticeMenuPage = 2;
  MenuTick(0x10);
  EXPECT_EQ(g_PracticeMenuPage, 0);
  EXPECT_EQ(Name(0), "ワ");

  // Eight characters fill the name; the next Z finishes; X takes one back first.
  g_PracticeMenuPage = 2;
  g_NameGridColumn = 0;
  for (int i = 0; i < 8; ++i) {
    MenuTick(0x20);
    MenuTick(0);
  }
  EXPECT_EQ(Name(0), "アアアアアアアア");
  MenuTick(0x10);
  MenuTick(0);
  EXPECT_EQ(Name(0), "アアアアアアア");
  EXPECT_EQ(g_ComboNameLength, 7);
  MenuTick(0x20);
  MenuTick(0);
  MenuTick(0x20);
  EXPECT_EQ(g_PracticeMenuPage, 0);
  EXPECT_EQ(Name(0), "アアアアアアアア");
  EXPECT_EQ(g_ComboRecords[0].name[15], 0x41);
  EXPECT_EQ(g_ComboRecords[0].name[16], 0);
}

TEST_F(PracticeTest, F1CyclesThePracticeEnemyByClearPoints) {
  g_PracticeMode = 1;
  g_Scene = 1;
  const struct {
    int32_t points;
    std::vector<int32_t> kinds;
  } cases[] = {
      {300, {2, 0, 2}},
      {60000, {2, 5, 3, 1, 6, 7, 4, 0}},
      {50000, {2, 5, 3, 1, 6, 7, 4, 0}},
      {49999, {2, 5, 3, 1, 6, 7, 0}},
      {200, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    g_ItemData.totalPoints = c.points;
    g_PracticeEnemyKind = 0;
    std::vector<int32_t> kinds;
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      CyclePracticeEnemy();
      kinds.push_back(g_PracticeEnemyKind);
    }
    EXPECT_EQ(kinds, c.kinds);
  }
  // Outside practice, or outside the game scene, F1 does nothing.
  g_PracticeEnemyKind = 0;
  g_Scene = 0;
  CyclePracticeEnemy();
  g_Scene = 1;
  g_PracticeMode = 0;
  CyclePracticeEnemy();
  EXPECT_EQ(g_PracticeEnemyKind, 0);
  g_Scene = 0;
}

}  // namespace
}  // namespace fight_test
