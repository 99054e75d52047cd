// Enemy kinds, creation and release.
#pragma once

// Removes the enemy of `slot` if the slot is active; otherwise does nothing.
void ReleaseEnemy(int slot);
// Loads an enemy of `kind` (0..7) into `slot` (1..3) at a point of the scene; false when a
// scene call fails (the slot then stays inactive).
bool CreateEnemy(int slot, int kind, float x, float y, float z);
