// libFuzzer target of the combo files: the input is cut into combo/combo1.dat, combo2.dat
// and combo3.dat (one record's size each, the rest of the input in the third), read by
// ReadComboFiles; then each record's name is taken and the record played to its end as the
// practice scene plays it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tools/fuzz/fuzz_support.hpp"
#include "world/practice.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  const char* files[3] = {"combo/combo1.dat", "combo/combo2.dat", "combo/combo3.dat"};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t n = i < 2 ? std::min(sizeof(ComboRecord), size - at) : size - at;
    fuzz::WriteInput(files[i], data + at, n);
    at += n;
  }
  for (ComboRecord& r : g_ComboRecords) r = ComboRecord{};
  if (!ReadComboFiles()) return 0;
  size_t names = 0;
  for (int i = 0; i < 3; ++i) {
    names += ComboName(i).size();
    g_SelectedCombo = i;
    g_ComboRecordState = 0;
    g_ComboPlayState = 1;
    // One word per tick; a record never plays longer than its words.
    for (int tick = 0; tick <= kComboWords && g_ComboPlayState != 0; ++tick) PlayRecordedCombo();
    if (g_ComboPlayState != 0) __builtin_trap();
  }
  if (names > 3 * sizeof(ComboRecord::name)) __builtin_trap();
  return 0;
}
