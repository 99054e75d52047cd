// Enemy kinds, creation and release, and the enemy AI. Enemies are the fighters in slots 1 to 3
// of g_Characters; the kind (0..7) fixes model, parameters, AI kind and attack scripts.
#pragma once

#include <cstdint>

// Puts an enemy of `kind` (0..7) into `slot` (1..3) at (x, y, z) relative to the scene frame,
// releasing the slot's old enemy first. False when a scene call fails; what this call created
// is then released again and the slot stays inactive.
bool CreateEnemy(int slot, int kind, float x, float y, float z);
// Writes the kind's fighting parameters into the slot's record, hit points scaled by the
// option `difficulty`. Always true.
bool SetEnemyParams(int slot, int kind);
// Removes the enemy of `slot` if the slot is active; otherwise does nothing.
void ReleaseEnemy(int slot);

// The AI of one active enemy (slot 1..3) for this tick: picks an action and runs it. Always true.
bool ThinkEnemy(int enemy);

// Per fighter slot (1..3 used); never reset by creation or release, so a new enemy in a slot
// continues its predecessor's values.
extern int32_t g_EnemyDecisionTimer[4];  // ticks since the last decision, 0..20
extern int32_t g_EnemyWasHit[4];         // set during a hit reaction, consumed by the next decision
extern int32_t g_EnemyAction[4];         // the action in force, 0..11
