// Enemy attack scripts, run in action state 11: three per kind, started by the AI at frames
// 80, 90 and 100.
#pragma once

#include <cstdint>

#include "fighters/fighter_states.hpp"

bool UpdateEnemyAttackT0M0(Character* enemy);
bool UpdateEnemyAttackT0M1(Character* enemy);
bool UpdateEnemyAttackT0M2(Character* enemy);
bool UpdateEnemyAttackT1M0(Character* enemy);
bool UpdateEnemyAttackT1M1(Character* enemy);
bool UpdateEnemyAttackT1M2(Character* enemy);
bool UpdateEnemyAttackT2M0(Character* enemy);
bool UpdateEnemyAttackT2M1(Character* enemy);
bool UpdateEnemyAttackT2M2(Character* enemy);
bool UpdateEnemyAttackT3M0(Character* enemy);
bool UpdateEnemyAttackT3M1(Character* enemy);
bool UpdateEnemyAttackT3M2(Character* enemy);
bool UpdateEnemyAttackT4M0(Character* enemy);
bool UpdateEnemyAttackT4M1(Character* enemy);
bool UpdateEnemyAttackT4M2(Character* enemy);
bool UpdateEnemyAttackT5M0(Character* enemy);
bool UpdateEnemyAttackT5M1(Character* enemy);
bool UpdateEnemyAttackT5M2(Character* enemy);
bool UpdateEnemyAttackT6M0(Character* enemy);
bool UpdateEnemyAttackT6M1(Character* enemy);
bool UpdateEnemyAttackT6M2(Character* enemy);
bool UpdateEnemyAttackT7M0(Character* enemy);
bool UpdateEnemyAttackT7M1(Character* enemy);
bool UpdateEnemyAttackT7M2(Character* enemy);

// Indexed by `kind` * 3 + `motion` of an enemy.
extern const FighterHandler EnemyAttackTable[24];

// One once-flag per script, shared by every enemy running it and kept when a script is cut
// off: an interrupted blow that connected can disarm the script's next run.
extern int32_t g_EnemyAttackHitFlags[24];
