// The heroine's charge and skill motions 11 to 25.
#pragma once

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
