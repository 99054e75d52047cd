// Practice mode and recorded combos.
#pragma once

// F1: changes the practice room's enemy (acts only in practice).
void CyclePracticeEnemy();
