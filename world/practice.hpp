// Practice mode and recorded combos.
#pragma once

#include <cstdint>

// F1: changes the practice room's enemy (acts only in practice).
void CyclePracticeEnemy();
// Reads the three recorded-combo files.
void ReadComboFiles();

// Recorded-combo playback: 0 off, 1 armed, 2 playing.
extern int32_t g_ComboPlayState;
// Combo recorder: 0 off, 1 armed, 2 waiting for the first attack, 3 recording.
extern int32_t g_ComboRecordState;
// Practice menu page: 0 main, 1 combo choice, 2 name entry, 3 closing.
extern int32_t g_PracticeMenuPage;
// The recorded combo 0..2 in use.
extern int32_t g_SelectedCombo;
// The enemy kind of the practice room.
extern int32_t g_PracticeEnemyKind;
