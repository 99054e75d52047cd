// The item and progress block: the whole content of dat/itm.dat, 112 bytes of 32-bit
// little-endian words with no header or padding. Read at every new game, written by saves.
#pragma once

#include <bit>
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
// The block is read and written as it lies in memory.
static_assert(std::endian::native == std::endian::little);

constexpr int32_t kItemDataMark = 30;

// All zeros until the first game reads the item file.
extern ItemData g_ItemData;
// Set when an existing item file could not be read: that file is then never written in this
// run, so a save cannot replace it with the default block.
extern bool g_ItemFileProtected;

// The block of a fresh game: mark {30, 1}, skill 0 learned, item 5 in slot 0, nothing else.
ItemData DefaultItemData();

// Opens dat/itm.dat (creating it empty when missing) and reads up to 112 bytes over the block:
// a shorter file leaves the rest as it was. Then handSword[1] = 1 and items 6 to 10 are
// dropped from the inventory. When the file cannot be opened or read, shows "読み込み失敗" and
// returns false; a file that exists but cannot be read leaves the default block in memory and
// is protected from saves.
bool ReadItemFile();

// A block without the validity mark becomes the default block; fields out of their ranges
// (item ids, selected skill and combo) become 0.
void CheckItemData();

// Writes the 112 bytes at the start of dat/itm.dat (created when missing, never truncated).
// Shows "書き込み失敗" when the file cannot be opened, is protected, or takes fewer than 112
// bytes.
void SaveItemData();
