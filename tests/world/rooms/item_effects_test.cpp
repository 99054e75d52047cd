// What each item does when the heroine uses it.
#include "world/item_effects.hpp"

#include <cstring>

#include "tests/world/rooms/room_world.hpp"

namespace room_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct ItemCase {
  int32_t item, difficulty, hp, maxHp;
  int32_t wantHp;
  std::vector<int> slots;  // effect slots started
  std::vector<std::string> sounds;
};

TEST_F(RoomWorld, EachItemTakesItsEffect) {
  const std::vector<std::string> heal = {"PlaySoundEffect 15"};
  // Item 2 adds 50 up to the maximum: 40 becomes 90, and 60 stops at 100. Item 8 fills up at
  // difficulty 0, adds half the maximum at 1 (10 + 50 = 60) and a quarter at 2 (101 / 4 = 25, so
  // 10 becomes 35).
  const ItemCase cases[] = {
      {1, 0, 90, 100, 100, {kHealSlot}, heal},
      {1, 2, 10, 100, 40, {kHealSlot}, heal},
      {2, 0, 40, 100, 90, {kHealSlot}, heal},
      {2, 0, 60, 100, 100, {kHealSlot}, heal},
      {3, 0, 50, 100, 50, {82, 83, 84, 85}, {}},
      {4, 0, 50, 100, 50, {kThunderStormSlot}, {}},
      {8, 0, 10, 100, 100, {kHealSlot}, heal},
      {8, 1, 10, 100, 60, {kHealSlot}, heal},
      {8, 2, 10, 101, 35, {kHealSlot}, heal},  // a quarter, rounded down
      {8, 2, 90, 100, 100, {kHealSlot}, heal},
      {8, 1, 90, 100, 100, {kHealSlot}, heal},
      {8, 3, 10, 100, 10, {kHealSlot}, heal},  // no rule heals at another difficulty
      {6, 0, 50, 100, 50, {}, {}},
      {7, 0, 50, 100, 50, {}, {}},
      {9, 0, 50, 100, 50, {}, {}},
      {10, 0, 50, 100, 50, {}, {}},
      {0, 0, 50, 100, 50, {}, {}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "item " << c.item << " difficulty " << c.difficulty);
    // Every slot is scanned below, so one started by an earlier row would be counted for this row
    // too.
    for (EffectSlot& s : g_EffectSlots) s.state = 0;
    host::test::clearTrace();
    g_Options.difficulty = c.difficulty;
    Hero().hp = c.hp;
    Hero().maxHp = c.maxHp;
    g_ItemData.pendingItem = c.item;
    ApplyItemEffect();
    // The request is used up for every row, including items that do nothing.
    EXPECT_EQ(g_ItemData.pendingItem, 0);
    EXPECT_EQ(Hero().hp, c.wantHp);
    std::vector<int> started;
    // Slots are collected in rising order, so the expected lists in the table must be sorted the
    // same way.
    for (int s = 0; s < kEffectSlotCount; ++s)
      if (g_EffectSlots[s].state == 1) started.push_back(s);
    EXPECT_EQ(started, c.slots);
    EXPECT_EQ(CallsOf("PlaySound"), c.sounds);
  }
}

TEST_F(RoomWorld, TheMemoryStoneSavesTheGameAndStays) {
  g_ItemData = DefaultItemData();
  g_ItemData.items[3] = 2;
  g_ItemData.pendingItem = 5;
  g_SelectedCombo = 2;
  // With this flag off the file is expected to hold the bare bytes of ItemData, which lets the
  // test copy it straight into a struct.
  g_ItemFileProtected = false;
  ApplyItemEffect();
  EXPECT_THAT(CallsOf("PlaySound"), ElementsAre("PlaySoundEffect 9"));
  ItemData saved{};
  const std::string bytes = dir.read("dat/itm.dat");
  ASSERT_EQ(bytes.size(), sizeof saved);
  std::memcpy(&saved, bytes.data(), sizeof saved);
  // The request is cleared before the file is written; otherwise the save would contain a pending
  // stone.
  EXPECT_EQ(saved.pendingItem, 0);
  EXPECT_EQ(saved.selectedCombo, 2);
  EXPECT_EQ(saved.items[0], 5);  // kept in the inventory
  EXPECT_EQ(saved.items[3], 2);
  EXPECT_EQ(0, std::memcmp(&saved, &g_ItemData, sizeof saved));
}

}  // namespace
}  // namespace room_test
