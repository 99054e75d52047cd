// Practice mode and recorded combos: the practice menu (four pages), the practice enemy, the
// combo recorder and player, and the three combo files "combo/combo1.dat" .. "combo3.dat".
#pragma once

#include <cstdint>
#include <string_view>

// One recorded combo, also the exact 2420-byte content of its file (no header).
struct ComboRecord {
  char name[20];         // CP932, up to 8 two-byte characters, zero-ended when shorter
  uint32_t frames[600];  // input words (bits 0x3F), little-endian on disk; 0x800 marks the end
};
static_assert(sizeof(ComboRecord) == 2420);

constexpr uint32_t kComboEndMark = 0x800;
constexpr int kComboWords = 600;

extern ComboRecord g_ComboRecords[3];
// The recorded combo 0..2 in use.
extern int32_t g_SelectedCombo;
// Recorded-combo playback: 0 off, 1 armed, 2 playing; the word to play next.
extern int32_t g_ComboPlayState;
extern int32_t g_ComboPlayIndex;
// Combo recorder: 0 off, 1 armed, 2 waiting for the first attack, 3 recording; ticks waited
// in state 2, then the index of the last stored word.
extern int32_t g_ComboRecordState;
extern int32_t g_ComboRecordIndex;
// Practice menu page: 0 main, 1 combo choice, 2 name entry, 3 closing.
extern int32_t g_PracticeMenuPage;
// Cursor line of pages 0 and 1, grid row on page 2; grid column; characters entered on page 2;
// ticks spent on page 3.
extern int32_t g_PracticeCursor;
extern int32_t g_NameGridColumn;
extern int32_t g_ComboNameLength;
extern int32_t g_PracticeCloseTicks;
// The enemy kind of the practice room.
extern int32_t g_PracticeEnemyKind;

using PracticePage = void (*)();
extern const PracticePage PracticeMenuPages[4];

// The game tick in mode 4: runs the current page.
void RunPracticeMenu();
void UpdatePracticeMainPage();
void UpdateComboSelectPage();
void UpdateComboNamePage();
void ClosePracticeMenu();

// F1: changes the practice room's enemy (acts only in practice).
void CyclePracticeEnemy();
// First step of every game tick: feeds the selected combo's words to the heroine.
void PlayRecordedCombo();
// Right after, in practice only: the combo recorder.
void RecordCombo();
// Writes the selected record to its file; "書き込み失敗" and false on failure.
bool WriteComboFile();
// Reads the three combo files; "読み込み失敗" and false at the first that fails.
bool ReadComboFiles();
// The name of record 0..2 as stored, ending at its terminator or at the end of its 20 bytes.
std::string_view ComboName(int record);
// Characters entered on the name page.
int GetComboNameLength();
