// libFuzzer target of the item file: the input is dat/itm.dat as ReadItemFile reads it and
// CheckItemData corrects it before play indexes its tables with the fields. A corrected
// block must hold only fields in their ranges, and must read back unchanged once saved.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tools/fuzz/fuzz_support.hpp"
#include "world/item_data.hpp"

namespace {

bool Within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  fuzz::WriteInput("dat/itm.dat", data, size);
  g_ItemData = ItemData{};
  g_ItemFileProtected = false;
  if (!ReadItemFile()) return 0;
  CheckItemData();
  bool inRange = Within(g_ItemData.pendingItem, 0, 10) && Within(g_ItemData.selectedSkill, 0, 5) &&
                 Within(g_ItemData.selectedCombo, 0, 2);
  for (int32_t item : g_ItemData.items) inRange = inRange && Within(item, 0, 10);
  if (!inRange) __builtin_trap();
  const ItemData checked = g_ItemData;
  SaveItemData();
  g_ItemData = ItemData{};
  if (!ReadItemFile()) __builtin_trap();
  if (std::memcmp(&checked, &g_ItemData, sizeof checked) != 0) __builtin_trap();
  return 0;
}
