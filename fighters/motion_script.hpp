// What every motion script shares, the heroine's and the enemies': windows on the animation
// clock `t`, the pose at the start of a tick, the return to idle and the heroine's swing sound.
// Windows are tested in single precision on the `t` the steps before left; every tick count of
// the scripts depends on that.
#pragma once

#include <limits>

#include "fighters/attack_buttons.hpp"
#include "fighters/character.hpp"
#include "platform/sound.hpp"

// The open end of a window that runs on for as long as the script does.
inline constexpr float kOpen = std::numeric_limits<float>::infinity();

// A window on `t`, inclusive at both ends unless tested strictly. The default holds no `t`.
struct Span {
  float from = 1.0f, to = 0.0f;
  bool holds(float t) const { return from <= t && t <= to; }
  bool holdsStrictly(float t) const { return from < t && t < to; }
};
inline constexpr Span kNever{};

// The sound the heroine's blows make while they swing.
inline constexpr int kSwingSound = kSoundSwing;

// Shows the model at the `t` left by the previous tick, so the pose lags the logic by one tick.
inline void Pose(Character* fighter) { fighter->animSet.setTime(fighter->t); }

// Back to idle at frame 1; the combo queue and the charge code are left as they are.
inline void ReturnToIdle(Character* fighter) {
  fighter->state = 0;
  fighter->t = 1.0f;
}

// Back to idle at frame 1 with the combo queue and the charge code cleared.
inline void EndMotion(Character* fighter) {
  ReturnToIdle(fighter);
  ClearComboAndCharge(fighter);
}
