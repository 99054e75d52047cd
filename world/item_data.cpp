/*
 * Moves the item block between memory and dat/itm.dat and repairs unusable contents. A new game
 * calls ReadItemFile and, if that succeeds, CheckItemData. A failed read of an existing file sets
 * a flag that makes SaveItemData refuse to write.
 */
#include "world/item_data.hpp"

#include <cstring>
#include <optional>

#include "host/system/file.hpp"
#include "world/game_files.hpp"

ItemData g_ItemData;
bool g_ItemFileProtected;

namespace {

constexpr const char* kItemFilePath = "dat/itm.dat";

// Resets instead of clamping: with the range 0 to 10, 12 becomes 0, not 10.
void ClearIfOutside(int32_t& field, int32_t low, int32_t high) {
  if (field < low || field > high) field = 0;
}

}  // namespace

ItemData DefaultItemData() {
  ItemData block{};
  block.handSword[0] = kItemDataMark;
  block.handSword[1] = 1;
  block.skillLearned[0] = 1;
  block.items[0] = 5;
  return block;
}

bool ReadItemFile() {
  // Asked before the read, because opening creates a missing file.
  const bool existed = host::resolvePath(kItemFilePath).has_value();
  unsigned char buffer[sizeof(ItemData)];
  const std::optional<size_t> got = ReadAtStart(kItemFilePath, buffer, sizeof buffer);
  if (!got) {
    ReportReadFailure();
    if (existed) {
      g_ItemData = DefaultItemData();
      g_ItemFileProtected = true;
    }
    return false;
  }
  // Copies only the bytes received, so a short file leaves the tail of the block untouched.
  std::memcpy(&g_ItemData, buffer, *got);
  g_ItemData.handSword[1] = 1;
  // Keys, the revive stone, the doll and the fake sword do not carry over into a new game.
  for (int32_t& item : g_ItemData.items)
    if (item >= 6 && item <= 10) item = 0;
  return true;
}

void CheckItemData() {
  // Without the mark no field is trusted, so the whole block is replaced.
  if (g_ItemData.handSword[0] != kItemDataMark) {
    g_ItemData = DefaultItemData();
    return;
  }
  // Play indexes tables with these fields.
  for (int32_t& item : g_ItemData.items) ClearIfOutside(item, 0, 10);
  ClearIfOutside(g_ItemData.pendingItem, 0, 10);
  ClearIfOutside(g_ItemData.selectedSkill, 0, 5);
  ClearIfOutside(g_ItemData.selectedCombo, 0, 2);
}

void SaveItemData() {
  static_assert(sizeof g_ItemData <= 4096, "saved in one write that stays within one page");
  if (g_ItemFileProtected) {
    ReportWriteFailure();
    return;
  }
  WriteAtStart(kItemFilePath, &g_ItemData, sizeof g_ItemData);
}
