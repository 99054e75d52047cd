// The heroine's motion scripts run in action state 11: combo motions 0 to 10 and the burst
// escape 26 here, the charge and skill motions 11 to 25 in hero_charge_motions.hpp.
#pragma once

#include <cstdint>

#include "fighters/fighter_states.hpp"

bool UpdateHeroMotion00(Character* hero);
bool UpdateHeroMotion01(Character* hero);
bool UpdateHeroMotion02(Character* hero);
bool UpdateHeroMotion03(Character* hero);
bool UpdateHeroMotion04(Character* hero);
bool UpdateHeroMotion05(Character* hero);
bool UpdateHeroMotion06(Character* hero);
bool UpdateHeroMotion07(Character* hero);
bool UpdateHeroMotion08(Character* hero);
bool UpdateHeroMotion09(Character* hero);
bool UpdateHeroMotion10(Character* hero);
bool UpdateHeroMotion26(Character* hero);

// Indexed by the heroine's `motion` 0..26.
extern const FighterHandler HeroMotionTable[27];

// The once-flags of the hit windows of combo motions 0 to 9: kept for the whole run and shared
// by every run of the script, so a run cut off after its hit can leave its window disarmed.
extern int32_t g_ComboMotionHitFlags[10];
