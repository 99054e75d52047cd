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

// One call of a trail's fade (sword glow, magic shot): an element past 1 is held at 1 and parked
// in its slot; one between 0 and 1 ages by `step`, turns grey (bright − slope × t), rises by `rise`
// along its own y and faces the camera (after the rise, or before it with `faceFirst`). False when
// no element is still fading.
struct TrailFade {
  float step, bright, slope, rise;
  bool faceFirst;
};
bool FadeTrail(EffectSlot& slot, int count, const TrailFade& fade);
