// Pickups and item effects.
#pragma once

// Applies the pending item of the item block once and clears it.
void ApplyItemEffect();
