/*
 * Gathers the heroine's combo, charge, skill and escape updates into one dispatch table, so a
 * motion number alone picks the tick function.
 */
#include "fighters/hero_charge_motions.hpp"
#include "fighters/hero_motions.hpp"

// Order is the contract: motion 10 hands over by writing 4, which must find UpdateHeroMotion04 at
// index 4. The header's extern declaration gives this const array external linkage.
const FighterHandler HeroMotionTable[27] = {
    UpdateHeroMotion00, UpdateHeroMotion01, UpdateHeroMotion02, UpdateHeroMotion03,
    UpdateHeroMotion04, UpdateHeroMotion05, UpdateHeroMotion06, UpdateHeroMotion07,
    UpdateHeroMotion08, UpdateHeroMotion09, UpdateHeroMotion10, UpdateHeroMotion11,
    UpdateHeroMotion12, UpdateHeroMotion13, UpdateHeroMotion14, UpdateHeroMotion15,
    UpdateHeroMotion16, UpdateHeroMotion17, UpdateHeroMotion18, UpdateHeroMotion19,
    UpdateHeroMotion20, UpdateHeroMotion21, UpdateHeroMotion22, UpdateHeroMotion23,
    UpdateHeroMotion24, UpdateHeroMotion25, UpdateHeroMotion26,
};
