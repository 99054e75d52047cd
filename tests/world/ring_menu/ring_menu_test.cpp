// The ring menu on the real frame maths with the generated models: opening and growing,
// turning, switching sides, choosing skills and items, closing, and the empty side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/make-data-tree/generate.hpp"
#include "world/game_scene.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"
#include "world/ring_menu.hpp"

namespace {

using host::scene::Frame;
using host::scene::Vec3;

class RingMenu : public testing::Test {
 protected:
  RingMenu() {
    static const datatree::Tree tree = datatree::buildTree();
    std::string error;
    EXPECT_TRUE(datatree::writeTree(tree, dir.path(), datatree::requiredFolders(), error)) << error;
    g_Options = {};
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    ResetGraphicsState();
    EXPECT_TRUE(InitGraphics(host::Window{}));
    EXPECT_TRUE(InitScene());
    EXPECT_TRUE(CreateRingFrames());
    EXPECT_TRUE(LoadMagicModels());
    EXPECT_TRUE(LoadItemModels());
    g_Characters[0].frame = g_D3DRM.createFrame(g_WorldFrame);
    g_CameraFrame.setPosition(g_SceneFrame, 0, 3, -8);
    g_ItemData = ItemData{};
    ResetRing();
    g_RingKind = 1;
    g_PlayState = 1;
    host::test::trace(true, {"sound"});
  }
  ~RingMenu() override {
    ShutdownProgram();
    ResetCharacters();
    g_PlayState = 0;
  }

  static void Keys(uint32_t now, uint32_t before = 0) {
    g_Characters[0].keys[0] = now;
    g_Characters[0].keys[1] = before;
  }
  // Ticks with no key until the ring reaches `step`; the number of ticks, or -1 after `limit`.
  static int TicksUntil(int step, int limit = 500) {
    Keys(0);
    for (int n = 1; n <= limit; ++n) {
      RunRingMenu();
      if (g_RingStep == step) return n;
    }
    return -1;
  }
  // Opens the ring of the current kind and lets it grow.
  static void Open() {
    RunRingMenu();
    ASSERT_EQ(g_RingStep, 2);
    ASSERT_EQ(TicksUntil(1), 20);
  }
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const std::string& line : host::test::traceLog())
      if (line.rfind("sound.", 0) == 0) out.push_back(line.substr(6));
    return out;
  }
  // A frame's z axis in the world, normalised.
  static Vec3 Facing(const Frame& f) {
    const Vec3 z = f.world()->row(2);
    return z * (1.0f / host::scene::length(z));
  }
  static bool Carries(const Frame& entry, const host::scene::MeshBuilder& model) {
    for (const auto& v : entry.visuals())
      if (v == host::scene::Visual(model)) return true;
    return false;
  }

  support::TempDir dir;
};

void ExpectNear(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(RingMenu, SkillRingOpensOnTheSelectedSkillAndGrowsInTwentyTicks) {
  for (int s : {0, 2, 4}) g_ItemData.skillLearned[s] = 1;
  g_ItemData.selectedSkill = 2;
  RunRingMenu();
  EXPECT_EQ(g_RingEntryCount, 3);
  EXPECT_EQ(g_RingCursor, 1);
  EXPECT_EQ(g_RingMarkedEntry, 1);
  EXPECT_TRUE(Carries(g_RingItemFrames[1], g_MagicModels[2]));
  EXPECT_TRUE(Carries(g_RingItemFrames[2], g_MagicModels[4]));
  // Entries at 0, 120 and 240 degrees, entry 0 nearest the camera.
  ExpectNear(*g_RingItemFrames[0].getPosition(g_RingRoot), {0, 0, -3});
  ExpectNear(*g_RingItemFrames[1].getPosition(g_RingRoot), {-3 * std::sin(2.0943951f), 0, 1.5f});
  ExpectNear(*g_RingItemFrames[2].getPosition(g_RingRoot), {3 * std::sin(2.0943951f), 0, 1.5f});
  EXPECT_EQ(TicksUntil(1), 20);
  EXPECT_EQ(g_RingAnim, 1.0f);
  // The camera looks along +z at the heroine; the ring is turned by -120 degrees from there,
  // while every skill model keeps facing the camera.
  ExpectNear(Facing(g_RingFrame), {-std::sin(2.0943951f), 0, -0.5f});
  for (int i = 0; i < 3; ++i) ExpectNear(Facing(g_RingItemFrames[i]), {0, 0, 1});
  ExpectNear(*g_RingFrame.getPosition(g_CameraFrame), {0, 0, 1.5f});
  RunRingMenu();  // idle: the marker sits over the selected skill
  ExpectNear(*g_RingMarkers[0].getPosition(g_RingItemFrames[1]), {0, 0.75f, 0});
  EXPECT_NEAR(g_RingMarkers[1].getPosition(g_SceneFrame)->y, 100.0f, 1e-3f);
}

TEST_F(RingMenu, LeftAndRightTurnTheRingWithTheirSoundAndWrapTheCursor) {
  for (int s : {0, 1, 2, 3}) g_ItemData.skillLearned[s] = 1;
  Open();
  ASSERT_EQ(g_RingCursor, 0);
  Keys(kInputRight);
  RunRingMenu();
  EXPECT_EQ(g_RingCursor, 3);  // right from the first entry wraps to the last
  EXPECT_EQ(g_RingStep, 5);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PlaySoundEffect 5"});
  EXPECT_EQ(TicksUntil(1), 25);  // 4 entries: 0.04 a tick
  Keys(kInputLeft);
  RunRingMenu();
  EXPECT_EQ(g_RingCursor, 0);  // left from the last wraps to the first
  EXPECT_EQ(g_RingStep, 4);
  EXPECT_EQ(TicksUntil(1), 25);
  ExpectNear(Facing(g_RingFrame), {0, 0, 1});
  // Up or down together with left or right does nothing.
  Keys(kInputUp | kInputLeft);
  RunRingMenu();
  EXPECT_EQ(g_RingStep, 1);
  EXPECT_EQ(g_RingCursor, 0);
}

TEST_F(RingMenu, ARingOfOneEntryTurnsAFullCircleInAHundredTicks) {
  g_ItemData.skillLearned[3] = 1;
  Open();
  Keys(kInputLeft);
  RunRingMenu();
  EXPECT_EQ(g_RingCursor, 0);
  const int ticks = TicksUntil(1);
  EXPECT_GE(ticks, 99);
  EXPECT_LE(ticks, 101);
}

TEST_F(RingMenu, DownShrinksSwitchesToTheItemRingAndGrowsItAgain) {
  g_ItemData.skillLearned[0] = 1;
  g_ItemData.items[3] = 4;
  Open();
  Keys(kInputDown);
  RunRingMenu();
  EXPECT_EQ(g_RingStep, 3);
  EXPECT_EQ(g_RingNextKind, 2);
  EXPECT_EQ(TicksUntil(7), 20);
  RunRingMenu();  // switch
  EXPECT_EQ(g_RingKind, 2);
  EXPECT_EQ(g_RingStep, 0);
  EXPECT_FALSE(Carries(g_RingItemFrames[0], g_MagicModels[0]));
  RunRingMenu();  // refill
  EXPECT_EQ(g_RingEntryCount, 1);
  EXPECT_TRUE(Carries(g_RingItemFrames[0], g_ItemModels[3]));
  EXPECT_EQ(TicksUntil(1), 20);
}

TEST_F(RingMenu, ChoosingASkillMarksItAndPlaysTheCursorSound) {
  for (int s : {1, 5}) g_ItemData.skillLearned[s] = 1;
  g_ItemData.selectedSkill = 1;
  Open();
  Keys(kInputLeft);
  RunRingMenu();
  TicksUntil(1);
  Keys(kInputZ);
  RunRingMenu();
  EXPECT_EQ(g_ItemData.selectedSkill, 5);
  EXPECT_EQ(g_RingMarkedEntry, 1);
  EXPECT_EQ(Sounds().back(), "PlaySoundEffect 9");
  EXPECT_EQ(GetSelectedRingEntry(), 5);
  Keys(kInputZ, kInputZ);  // held, not pressed: nothing
  g_ItemData.selectedSkill = 0;
  RunRingMenu();
  EXPECT_EQ(g_ItemData.selectedSkill, 0);
}

TEST_F(RingMenu, UsingAnItemEmptiesItsSlotRemovesItsModelAndClosesTheRing) {
  g_ItemData.items[0] = 5;
  g_ItemData.items[2] = 1;
  g_RingKind = 2;
  Open();
  ASSERT_EQ(g_RingEntryCount, 2);
  // A kept item (5) is chosen but stays, and the ring stays open.
  Keys(kInputX);
  RunRingMenu();
  EXPECT_EQ(g_ItemData.pendingItem, 5);
  EXPECT_EQ(g_ItemData.items[0], 5);
  EXPECT_EQ(g_RingStep, 1);
  Keys(kInputLeft);
  RunRingMenu();
  TicksUntil(1);
  EXPECT_EQ(GetSelectedRingEntry(), 1);
  Keys(kInputZ);
  RunRingMenu();
  EXPECT_EQ(g_ItemData.pendingItem, 1);
  EXPECT_EQ(g_ItemData.items[2], 0);
  EXPECT_FALSE(Carries(g_RingItemFrames[1], g_ItemModels[0]));
  EXPECT_TRUE(Carries(g_RingItemFrames[0], g_ItemModels[4]));
  EXPECT_EQ(g_RingStep, 6);
  EXPECT_EQ(TicksUntil(0), 20);
  EXPECT_EQ(g_PlayState, 0);
  EXPECT_FALSE(Carries(g_RingItemFrames[0], g_ItemModels[4]));
  EXPECT_NEAR(g_RingFrame.getPosition(g_SceneFrame)->y, 100.0f, 1e-3f);
  EXPECT_EQ(g_RingKind, 2);  // the next opening shows the item ring again
}

TEST_F(RingMenu, HoldingCClosesTheRingOnceItHasGrown) {
  g_ItemData.skillLearned[0] = 1;
  RunRingMenu();
  Keys(kInputC);
  for (int n = 0; n < 20; ++n) RunRingMenu();
  ASSERT_EQ(g_RingStep, 1);
  RunRingMenu();
  EXPECT_EQ(g_RingStep, 6);
}

TEST_F(RingMenu, AnEmptySideCannotBeOpened) {
  // No skill: the skill ring opens on the items instead.
  g_ItemData.items[1] = 2;
  RunRingMenu();
  EXPECT_EQ(g_RingKind, 2);
  EXPECT_EQ(g_RingEntryCount, 1);
  EXPECT_EQ(TicksUntil(1), 20);
  // The empty skill side cannot be switched to.
  Keys(kInputUp);
  RunRingMenu();
  EXPECT_EQ(g_RingStep, 1);
  EXPECT_EQ(g_RingNextKind, 2);
  // Nothing on either side: the ring stays closed.
  g_ItemData.items[1] = 0;
  g_RingStep = 0;
  g_RingKind = 1;
  g_PlayState = 1;
  RunRingMenu();
  EXPECT_EQ(g_PlayState, 0);
  EXPECT_EQ(g_RingStep, 0);
  EXPECT_EQ(g_RingEntryCount, 0);
  EXPECT_EQ(GetSelectedRingEntry(), 0);
}

TEST_F(RingMenu, SelectedEntryFollowsTheLearnedSkillsAndFilledSlots) {
  struct Case {
    int kind;
    std::vector<int> skills;
    std::vector<int32_t> items;
    int cursor;
    int want;
  };
  const Case cases[] = {
      {1, {0, 2, 4}, {}, 0, 0},
      {1, {0, 2, 4}, {}, 2, 4},
      {1, {3}, {}, 1, 0},  // no second entry
      {2, {}, {0, 7, 0, 9}, 1, 9},
      {2, {}, {0, 7, 0, 9}, 0, 7},
      {0, {1}, {3}, 0, 0},  // no ring kind
  };
  for (const Case& c : cases) {
    g_ItemData = ItemData{};
    for (int s : c.skills) g_ItemData.skillLearned[s] = 1;
    for (size_t j = 0; j < c.items.size(); ++j) g_ItemData.items[j] = c.items[j];
    g_RingKind = c.kind;
    g_RingCursor = c.cursor;
    EXPECT_EQ(GetSelectedRingEntry(), c.want) << c.kind << " " << c.cursor;
  }
}

}  // namespace
