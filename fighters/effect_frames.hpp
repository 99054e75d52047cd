// Steps the skill and item effects add to effect_common: the readiness test of a built slot,
// a move along a frame's own axes and a random spread value.
#pragma once

#include "fighters/effect_common.hpp"

// True when `slot` has its frame and at least `count` elements, as its builder leaves it. An
// animator whose builder built nothing ends the request instead of animating.
bool EffectSlotBuilt(int slot, int count);

// Moves the frame by (x, y, z) along its own axes.
void MoveEffectFrame(const host::scene::Frame& frame, float x, float y, float z);

// (rand() mod m) × scale − offset, in single precision.
float RandomSpread(int m, float scale, float offset);
