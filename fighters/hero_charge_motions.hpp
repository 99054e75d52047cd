// The heroine's charge motions 11 to 16 and skill motions 17 to 25 (25 the six-phase rush).
#pragma once

#include <cstdint>

#include "fighters/character.hpp"

bool UpdateHeroMotion11(Character* hero);
bool UpdateHeroMotion12(Character* hero);
bool UpdateHeroMotion13(Character* hero);
bool UpdateHeroMotion14(Character* hero);
bool UpdateHeroMotion15(Character* hero);
bool UpdateHeroMotion16(Character* hero);
bool UpdateHeroMotion17(Character* hero);
bool UpdateHeroMotion18(Character* hero);
bool UpdateHeroMotion19(Character* hero);
bool UpdateHeroMotion20(Character* hero);
bool UpdateHeroMotion21(Character* hero);
bool UpdateHeroMotion22(Character* hero);
bool UpdateHeroMotion23(Character* hero);
bool UpdateHeroMotion24(Character* hero);
bool UpdateHeroMotion25(Character* hero);

// Once-flags of the hit windows of motions 11 to 24 (index motion - 11) and, at 14, the one
// flag all phases of the rush share; kept for the whole run like the combo motions' flags.
extern int32_t g_ChargeMotionHitFlags[15];
// Motion 24 replays its middle once per run: 1 once the replay was made.
extern int32_t g_ReplayFlag;
// The rush's phase 0..5 and pass 0..2; kept when a rush is cut off.
extern int32_t g_RushPhase;
extern int32_t g_RushPass;

// Every start of a rush begins at phase 0, pass 0.
void ResetRush();
