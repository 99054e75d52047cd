// Enemy AI: the action handlers and the decision table (ThinkEnemy is in enemies.hpp).
#pragma once

#include <cstdint>

using EnemyActionHandler = void (*)(int enemy);

void EnemyFaceHero(int enemy);
void EnemyApproach(int enemy);
void EnemyRetreat(int enemy);
void EnemyOrbitPositive(int enemy);
void EnemyOrbitNegative(int enemy);
void EnemyTurnPositive(int enemy);
void EnemyTurnNegative(int enemy);
void EnemyAttackA(int enemy);
void EnemyAttackB(int enemy);
void EnemyAttackC(int enemy);
void EnemyGuard(int enemy);
void EnemyRunAtHero(int enemy);

// The twelve actions in order 0..11.
extern const EnemyActionHandler EnemyActionTable[12];

// [difficulty 0..2][AI kind 0..4][distance band 0..4][draw 0..19] -> action 0..10.
// Bands: 0 back from a hit reaction, 1 near (<= 3), 2 middle (<= 5), 3 far (<= 7),
// 4 the heroine charges at a distance below 4.
extern const int32_t (&EnemyDecisionTable)[3][5][5][20];
