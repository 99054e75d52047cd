// The item and progress block: the whole content of dat/itm.dat, 112 bytes of 32-bit
// little-endian words with no header or padding.
#pragma once

#include <cstddef>
#include <cstdint>

struct ItemData {
  int32_t swordOwned[8];    // kept and written back, never used by play
  int32_t skillLearned[6];  // 1 = skill learned
  int32_t items[8];         // inventory slots: 0 empty, else item id 1..10
  int32_t handSword[2];     // [0] == 30 marks a valid block; [1] set to 1 after every read
  int32_t selectedSkill;    // 0..5
  int32_t pendingItem;      // item chosen on the ring and not yet applied, 0 none
  int32_t selectedCombo;    // 0..2
  int32_t totalPoints;      // total clear points of all cleared runs
};
static_assert(sizeof(ItemData) == 112);
static_assert(offsetof(ItemData, skillLearned) == 0x20);
static_assert(offsetof(ItemData, items) == 0x38);
static_assert(offsetof(ItemData, handSword) == 0x58);
static_assert(offsetof(ItemData, totalPoints) == 0x6c);

// All zeros until the first game reads the item file.
extern ItemData g_ItemData;
