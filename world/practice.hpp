// Practice mode and recorded combos.
#pragma once

#include <cstdint>

// F1: changes the practice room's enemy (acts only in practice).
void CyclePracticeEnemy();

// Recorded-combo playback: 0 off, 1 armed, 2 playing.
extern int32_t g_ComboPlayState;
