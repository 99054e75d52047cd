// The reaction a hit gives its victim, by reaction and the victim's current state.
#include "fighters/melee_hit.hpp"
#include "world/game_scene.hpp"

namespace {

enum class Outcome {
  Keep,      // no change of state
  Push,      // the fall is set back: t -= 1.2
  Relaunch,  // the airborne fighter is juggled a little higher
  Enter,     // a new state at a frame
  Launch,    // airborne at frame 32 with a jump speed
};

struct Reaction {
  Outcome outcome;
  float fov;
  int32_t state = 0;
  float frame = 0.0f;
  int32_t stunTicks = -1;  // -1: unchanged
  float jumpSpeed = 0.0f;
};

constexpr Reaction Keep() { return {Outcome::Keep, 0.7f}; }
constexpr Reaction Push() { return {Outcome::Push, 0.7f}; }
constexpr Reaction Relaunch() { return {Outcome::Relaunch, 0.6f}; }
constexpr Reaction Enter(int32_t state, float frame, float fov, int32_t stun = -1) {
  return {Outcome::Enter, fov, state, frame, stun};
}
constexpr Reaction Launch(float jump) { return {Outcome::Launch, 0.6f, 8, 32.0f, -1, jump}; }

// Columns: the victim's state 5, 7, 6 with t > 49, 8, 9, any other.
enum Column { kDown, kKnockBack, kLateFall, kAir, kStun, kOther };

constexpr Reaction kReactions[8][6] = {
    {Keep(), Keep(), Push(), Relaunch(), Enter(3, 30.0f, 0.7f), Enter(3, 30.0f, 0.7f)},
    {Keep(), Keep(), Push(), Relaunch(), Enter(4, 45.0f, 0.7f), Enter(4, 45.0f, 0.7f)},
    {Keep(), Keep(), Push(), Relaunch(), Enter(5, 32.0f, 0.7f), Enter(5, 32.0f, 0.7f)},
    {Keep(), Keep(), Push(), Relaunch(), Enter(6, 47.0f, 0.7f), Enter(6, 47.0f, 0.7f)},
    {Enter(7, 32.0f, 0.3f), Enter(7, 32.0f, 0.3f), Enter(7, 32.0f, 0.3f), Enter(7, 32.0f, 0.3f),
     Enter(7, 32.0f, 0.3f), Enter(7, 32.0f, 0.3f)},
    {Launch(3.0f), Keep(), Launch(3.0f), Relaunch(), Launch(3.0f), Launch(3.0f)},
    {Launch(3.5f), Keep(), Launch(3.5f), Relaunch(), Launch(3.5f), Launch(3.5f)},
    {Keep(), Keep(), Enter(9, 6.0f, 0.5f, 400), Relaunch(), Enter(5, 32.0f, 0.5f, 0),
     Enter(9, 6.0f, 0.5f, 400)},
};

Column ColumnOf(const Character& v) {
  switch (v.state) {
    case 5: return kDown;
    case 7: return kKnockBack;
    case 6: return v.t > 49.0f ? kLateFall : kOther;
    case 8: return kAir;
    case 9: return kStun;
    default: return kOther;
  }
}

}  // namespace

void ReactToHit(Character* victim, float step, int reaction) {
  victim->reactionStep = step;
  if ((victim->kind == 4 || victim->kind == 6) && reaction >= 2 && g_Characters[0].motion >= 12) {
    victim->reactionStep = step * 1.5f;
  }

  int r = reaction;
  if (victim->allowReaction[1] == 0 && r == 4) r = 2;
  if (victim->allowReaction[2] == 0 && (r == 5 || r == 6)) r = 2;
  if (victim->allowReaction[3] == 0 && r == 7) r = 3;
  if (victim->allowReaction[0] == 0 && (r == 2 || r == 3)) r -= 2;

  if (victim->hp == 0) {
    r = 2;  // a defeated fighter is always knocked down
  } else if (r < 0 || r > 7) {
    return;
  }

  const Column column = ColumnOf(*victim);
  Reaction react = kReactions[r][column];
  // A fighter brought to 0 hit points is knocked down from a knock-back, a late fall or the
  // air; one already knocked down stays down. (From a knock-back this prevents getting up at 0.)
  if (victim->hp == 0 && (column == kKnockBack || column == kLateFall || column == kAir)) {
    react = Enter(5, 32.0f, react.fov);
  }

  switch (react.outcome) {
    case Outcome::Keep:
      break;
    case Outcome::Push:
      victim->t -= 1.2f;
      break;
    case Outcome::Relaunch:
      victim->baseHeight = victim->pos[1];
      victim->airTime = 0.0f;
      victim->jumpSpeed = 0.5f;
      victim->t = 36.5f;
      break;
    case Outcome::Enter:
      victim->state = react.state;
      victim->t = react.frame;
      if (react.stunTicks >= 0) victim->stunTicks = react.stunTicks;
      break;
    case Outcome::Launch:
      victim->state = 8;
      victim->t = 32.0f;
      victim->jumpSpeed = react.jumpSpeed;
      break;
  }
  g_FieldOfView = react.fov;
}
