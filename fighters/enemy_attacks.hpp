// Enemy attack scripts, run in action state 11.
#pragma once

#include "fighters/fighter_states.hpp"

// Indexed by `kind` * 3 + `motion` of an enemy.
extern const FighterHandler EnemyAttackTable[24];
