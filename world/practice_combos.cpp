// Recorded combos: the three records and their files, the recorder (practice only) and the
// player that feeds a record's input words to the heroine in place of the live ones.
#include <cstring>
#include <optional>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "platform/sound.hpp"
#include "world/game_files.hpp"
#include "world/practice.hpp"

ComboRecord g_ComboRecords[3];
int32_t g_SelectedCombo;
int32_t g_ComboPlayState;
int32_t g_ComboPlayIndex;
int32_t g_ComboRecordState;
int32_t g_ComboRecordIndex;

namespace {

constexpr const char* kComboFiles[3] = {"combo/combo1.dat", "combo/combo2.dat", "combo/combo3.dat"};
constexpr uint32_t kRecordedBits = 0x3F;  // directions, X and Z
constexpr uint32_t kAttackKeys = 0x30;
constexpr int kSelectSound = kSoundSelect;
constexpr int kQuietTicks = 120;
constexpr int kLastWord = kComboWords - 1;

// An index from the item file may be anything; records are only ever reached through this.
int Selected() { return g_SelectedCombo >= 0 && g_SelectedCombo <= 2 ? g_SelectedCombo : 0; }

Character& Hero() { return g_Characters[0]; }

void EndRecording() {
  PlaySoundEffect(kSelectSound);
  g_ComboRecordIndex = 0;
  g_ComboRecordState = 0;
  WriteComboFile();
}

// True when the words n - 119 .. n are all 0.
bool QuietSince(const ComboRecord& r, int n) {
  for (int k = n - kQuietTicks + 1; k <= n; ++k) {
    if (r.frames[k] != 0) return false;
  }
  return true;
}

}  // namespace

static_assert(sizeof(ComboRecord) <= 4096, "saved in one write that stays within one page");

bool WriteComboFile() {
  return WriteAtStart(kComboFiles[Selected()], &g_ComboRecords[Selected()], sizeof(ComboRecord));
}

// A file of fewer bytes than a record (but not empty) is a failed read: a part-record would mix
// two combos. An empty file, as a missing one is created, holds no record yet and changes
// nothing.
bool ReadComboFiles() {
  for (int i = 0; i < 3; ++i) {
    unsigned char buffer[sizeof(ComboRecord)];
    const std::optional<size_t> got = ReadAtStart(kComboFiles[i], buffer, sizeof buffer);
    if (!got || (*got != 0 && *got != sizeof buffer)) {
      ReportReadFailure();
      return false;
    }
    if (*got == sizeof buffer) std::memcpy(&g_ComboRecords[i], buffer, sizeof buffer);
  }
  return true;
}

std::string_view ComboName(int record) {
  const char* name = g_ComboRecords[record >= 0 && record <= 2 ? record : 0].name;
  return {name, strnlen(name, sizeof(ComboRecord::name))};
}

void PlayRecordedCombo() {
  Character& hero = Hero();
  const bool interrupted =
      ((hero.keys[0] & ~hero.keys[1]) & kAttackKeys) != 0 || (hero.state >= 3 && hero.state <= 9);
  if (g_ComboRecordState > 0) return;
  int i;
  if (g_ComboPlayState == 1) {
    g_ComboPlayState = 2;
    i = 0;
    g_EffectSlots[kHeroAuraSlot].state = 1;
    g_EffectSlots[kChargeInSlot].state = 1;
  } else if (g_ComboPlayState == 2) {
    i = g_ComboPlayIndex;
  } else {
    return;
  }
  const ComboRecord& r = g_ComboRecords[Selected()];
  if (i < 0 || i > kLastWord) {
    g_ComboPlayState = 0;
    g_ComboPlayIndex = 0;
    return;
  }
  hero.keys[0] = r.frames[i];
  g_ComboPlayIndex = i + 1;
  if (i + 1 > kLastWord || (r.frames[i + 1] & kComboEndMark) != 0 || interrupted) {
    g_ComboPlayState = 0;
    g_ComboPlayIndex = 0;
  }
}

void RecordCombo() {
  Character& hero = Hero();
  if (g_ComboRecordState > 0) hero.keys[0] &= kRecordedBits;
  ComboRecord& r = g_ComboRecords[Selected()];
  if (g_ComboRecordState == 1) {
    g_ComboRecordIndex = 0;
    std::memset(r.frames, 0, sizeof r.frames);
    r.frames[0] = r.frames[1] = kComboEndMark;  // an empty combo, should nothing be recorded
    g_ComboRecordState = 2;
    return;
  }
  if (g_ComboRecordState == 2) {
    g_ComboRecordIndex += 1;
    if (g_ComboRecordIndex > kComboWords) {
      EndRecording();
      return;
    }
    if (((hero.keys[0] & ~hero.keys[1]) & kAttackKeys) == 0) return;
    PlaySoundEffect(kSelectSound);
    g_ComboRecordIndex = 0;
    g_ComboRecordState = 3;
    WriteComboFile();
    // The press itself is the first recorded word.
  }
  if (g_ComboRecordState != 3) return;
  const int n = g_ComboRecordIndex;
  if (n < 0 || n > kLastWord) {
    EndRecording();
  } else if (n > kQuietTicks && QuietSince(r, n)) {
    r.frames[n - kQuietTicks + 1] = kComboEndMark;
    EndRecording();
  } else if (n == kLastWord) {
    EndRecording();
  } else {
    r.frames[n + 1] = hero.keys[0];
    g_ComboRecordIndex = n + 1;
  }
}
