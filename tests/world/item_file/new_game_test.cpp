// A new game: the resets and the item file read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "fighters/melee_hit.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "story/score.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/camera.hpp"
#include "world/hud_quads.hpp"
#include "world/item_data.hpp"
#include "world/new_game.hpp"
#include "world/pickups.hpp"
#include "world/practice.hpp"
#include "world/ring_menu.hpp"
#include "world/rooms.hpp"

namespace {

// Leaves every value StartNewGame resets at something else.
void Dirty() {
  // Each value set here differs from the one StartNewGame must leave, so a skipped reset shows up
  // in the checks.
  Character& hero = g_Characters[0];
  hero.maxHp = hero.hp = 7;
  hero.speed = hero.radius = 9.0f;
  g_ComboDisplay = g_ComboHits = g_ComboDamage = 5;
  g_CurrentCell = g_PreviousCell = 3;
  g_NewRank = g_KillCount = g_PracticeEnemyKind = 4;
  g_ClearTime = g_PlayStartTime = 1234;
  g_CameraBody.minDistance = g_CameraBody.height = 1.0f;
  for (int i = 0; i < 2; ++i) g_Pickups.kind[i] = g_Pickups.id[i] = g_Pickups.state[i] = 1;
  g_FirstPersonView = g_ComboRecordState = g_PracticeMenuPage = g_SelectedCombo = g_ComboPlayState = 1;
  // The reset value of this one is 1 rather than 0, so the leftover has to be something other than
  // 1.
  g_RingKind = 2;
  g_RingStep = 5;
  for (RoomRecord& room : g_Rooms) room = RoomRecord{1, 5, {1, 1}, 3};
  for (HudQuad& quad : g_HudQuads) quad.visible = 1;
  g_FadeActive = 1;
  g_FadeLevel = 251;
}

// The game state lives in globals that outlast a test, so SetUp clears the characters, the item
// block and the write protection before each one.
class NewGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCharacters();
    g_ItemData = ItemData{};
    g_ItemFileProtected = false;
  }
  support::TempDir dir;
};

TEST_F(NewGame, ResetsEveryPieceOfRunStateAndReadsTheItemFile) {
  // Starting from the default block keeps the mark valid. With a wrong mark the check would put
  // the defaults in place of the whole block, and the two changes below would be lost.
  ItemData saved = DefaultItemData();
  saved.selectedCombo = 2;
  // Item values 6 to 10 are dropped when the file is read, so this 7 has to come back as 0.
  saved.items[1] = 7;
  dir.write("dat/itm.dat", std::string(reinterpret_cast<const char*>(&saved), sizeof saved));
  // Without this folder the combo read would fail and show a box, and the test expects none.
  dir.makeFolder("combo");
  Dirty();
  StartNewGame();

  // ReadComboFiles stops at its first failure, so the third file exists only if the first two were
  // read without one.
  EXPECT_TRUE(dir.exists("combo/combo3.dat"));  // the combo files were read (created empty)
  const Character& hero = g_Characters[0];
  EXPECT_EQ(hero.maxHp, 100);
  EXPECT_EQ(hero.hp, 100);
  EXPECT_EQ(hero.speed, 0.06f);
  EXPECT_EQ(hero.radius, 0.4f);
  EXPECT_EQ(g_ComboDisplay, 100);
  // Dirty left 5 in both, so one missed reset gives 5 here and two give 10.
  EXPECT_EQ(g_ComboHits + g_ComboDamage, 0);
  EXPECT_EQ(g_CurrentCell, 78);
  EXPECT_EQ(g_PreviousCell, 78);
  EXPECT_EQ(g_NewRank + g_KillCount + g_PracticeEnemyKind, 0);
  EXPECT_EQ(g_ClearTime + g_PlayStartTime, 0u);
  EXPECT_EQ(g_CameraBody.minDistance, 8.0f);
  EXPECT_EQ(g_CameraBody.height, 3.0f);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(g_Pickups.kind[i] + g_Pickups.id[i] + g_Pickups.state[i], 0);
  EXPECT_EQ(g_FirstPersonView + g_ComboRecordState + g_PracticeMenuPage + g_ComboPlayState, 0);
  EXPECT_EQ(g_RingKind, 1);
  EXPECT_EQ(g_RingStep, 0);
  int sealed = 0;
  for (int room = 0; room < 56; ++room) {
    const RoomRecord& r = g_Rooms[room];
    EXPECT_EQ(r.visits + r.pickupTaken[0] + r.pickupTaken[1] + r.storyState, 0);
    // Rooms 22 and 32 plus the twelve from 35 to 46 make the 14 counted below.
    const bool wantSealed = room == 22 || room == 32 || (room >= 35 && room <= 46);
    EXPECT_EQ(r.sealed, wantSealed ? 1 : 0) << room;
    sealed += r.sealed;
  }
  EXPECT_EQ(sealed, 14);
  for (const HudQuad& quad : g_HudQuads) EXPECT_EQ(quad.visible, 0);
  EXPECT_EQ(g_FadeActive, 0);

  saved.items[1] = 0;  // the moon key does not carry over
  // The comparison covers the whole block, so a change to any field besides the dropped item fails
  // too.
  EXPECT_EQ(0, std::memcmp(&g_ItemData, &saved, sizeof saved));
  // Dirty left 1 and the reset gives 0, so 2 can only have come from the file.
  EXPECT_EQ(g_SelectedCombo, 2);
  EXPECT_TRUE(host::test::messageBoxes().empty());
}

TEST_F(NewGame, AFailedReadStopsBeforeTheComboFiles) {
  // With the folder in place, a missing combo1.dat means the combo read was never reached, not
  // that it failed.
  dir.makeFolder("combo");
  Dirty();
  StartNewGame();  // no dat folder
  EXPECT_FALSE(dir.exists("combo/combo1.dat"));
  EXPECT_EQ(g_SelectedCombo, 0);  // reset before the read, and not taken from the block
  EXPECT_EQ(host::test::messageBoxes().size(), 1u);
  EXPECT_EQ(g_ItemData.handSword[0], 0);
}

}  // namespace
