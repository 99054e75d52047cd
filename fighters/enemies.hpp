// Enemy kinds, creation and release.
#pragma once

// Removes the enemy of `slot` if the slot is active; otherwise does nothing.
void ReleaseEnemy(int slot);
