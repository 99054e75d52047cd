// The 24 enemy attack scripts (three per kind), run in state 11. Each tick: pose at last
// tick's `t`, the base step, effect windows read after the base step, the speed-up, then on the
// new `t` the movement and the hit window with its once-flag, the casts' effect windows and
// the end. Windows are inclusive and tested in single precision; every tick count depends on
// that order.
#include "fighters/enemy_attacks.hpp"

#include <cmath>
#include <limits>

#include "fighters/effect_slots.hpp"
#include "fighters/melee_hit.hpp"

int32_t g_EnemyAttackHitFlags[24];

namespace {

constexpr float kOpen = std::numeric_limits<float>::infinity();

struct Span {
  float from, to;  // inclusive at both ends
  bool holds(float t) const { return from <= t && t <= to; }
};
constexpr Span kNever{1.0f, 0.0f};

// When a tick inside the zone but outside the hit window clears the once-flag: after the
// window, on both sides, or only before it.
enum class Rearm { After, Both, Before };

struct EffectWindow {
  Span span;
  int slotBase;       // + the enemy's slot; 0: unused; kCast: the magic shot of slot 99
  bool afterSpeedUp;  // the casts read their window on `t` after the speed-up
};

struct AttackScript {
  float step;
  Span speedUp;
  float speedAdd;
  float speedBelow;  // the speed-up only applies while `t` after the step is below this
  // The zone of movement and hit tests: the ticks that took the speed-up, or its own span read
  // after the speed-up when `ownZone` is set.
  bool ownZone;
  Span zone;
  Span move;
  float moveBy;
  Span hit;  // kNever: a cast, no hit of its own
  int point;
  float reach, factor, hitStep;
  int reaction;
  Rearm rearm;
  EffectWindow effects[2];
  float end;
};

constexpr int kChargeIn = kChargeInSlot;
constexpr int kBeam = kBeamSlot;
constexpr int kWave = kThunderWaveSlot;
constexpr int kShot = kMagicShotSlot;
// The casts of kinds 4 and 7 always request the magic shot of fighter 1, where these kinds stand.
constexpr int kCast = -1;
constexpr int kCastSlot = kMagicShotSlot + 1;

// Scripts 1/2, 2/2 and 7/2 have their own code below; their rows here are unused.
constexpr AttackScript kScripts[24] = {
    // Kind 0.
    {0.08f,
     {83.0f, 87.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     kNever,
     0.0f,
     {85.0f, 86.5f},
     0,
     0.5f,
     1.0f,
     0.06f,
     0,
     Rearm::After,
     {},
     90.0f},
    {0.06f,
     {93.0f, 97.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {95.5f, kOpen},
     -0.05f,
     {95.5f, kOpen},
     1,
     0.5f,
     1.0f,
     0.08f,
     3,
     Rearm::Before,
     {{{90.8f, 91.0f}, kChargeIn, false}, {{92.9f, 93.0f}, kBeam, false}},
     100.0f},
    {0.08f,
     {103.0f, 107.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {104.5f, 106.5f},
     -0.1f,
     {104.5f, 106.5f},
     2,
     0.5f,
     1.5f,
     0.08f,
     3,
     Rearm::After,
     {},
     110.0f},
    // Kind 1.
    {0.12f,
     {83.0f, 87.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {85.0f, 86.5f},
     -0.1f,
     {85.0f, 86.5f},
     0,
     0.5f,
     1.0f,
     0.06f,
     0,
     Rearm::Both,
     {},
     90.0f},
    {0.06f,
     {93.0f, 97.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {95.5f, kOpen},
     -0.05f,
     {95.5f, 96.5f},
     1,
     0.5f,
     1.0f,
     0.08f,
     3,
     Rearm::After,
     {{{90.8f, 91.0f}, kChargeIn, false}, {{92.9f, 93.0f}, kWave, false}},
     100.0f},
    {},
    // Kind 2.
    {0.1f,
     {83.0f, 87.0f},
     0.1f,
     86.5f,
     false,
     kNever,
     {85.0f, 86.5f},
     -0.1f,
     {85.0f, 86.5f},
     0,
     0.5f,
     1.0f,
     0.06f,
     0,
     Rearm::Both,
     {},
     90.0f},
    {0.08f,
     {93.0f, 97.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {95.5f, kOpen},
     -0.4f,
     {95.5f, 96.5f},
     1,
     0.5f,
     1.2f,
     0.08f,
     3,
     Rearm::After,
     {},
     100.0f},
    {},
    // Kind 3.
    {0.1f,
     {83.0f, 87.0f},
     0.1f,
     86.5f,
     false,
     kNever,
     {85.0f, 86.5f},
     -0.1f,
     {85.0f, 86.5f},
     0,
     0.5f,
     1.0f,
     0.06f,
     0,
     Rearm::Both,
     {},
     90.0f},
    {0.08f,
     {93.0f, 97.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {95.5f, kOpen},
     -0.4f,
     {95.5f, 96.5f},
     2,
     0.5f,
     1.2f,
     0.08f,
     3,
     Rearm::After,
     {},
     100.0f},
    {0.1f,
     {103.0f, 107.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     kNever,
     0.0f,
     {104.0f, 106.5f},
     2,
     0.5f,
     1.5f,
     0.06f,
     0,
     Rearm::Both,
     {{{100.8f, 101.0f}, kChargeIn, false}, {{105.8f, 106.0f}, kShot, false}},
     110.0f},
    // Kind 4.
    {0.1f,
     {83.0f, 87.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {83.0f, 87.0f},
     -0.1f,
     {86.0f, 86.7f},
     0,
     0.5f,
     1.0f,
     0.06f,
     7,
     Rearm::Both,
     {},
     90.0f},
    {0.1f,
     kNever,
     0.0f,
     kOpen,
     true,
     {93.0f, 97.0f},
     {93.0f, 97.0f},
     -0.15f,
     {95.0f, 96.7f},
     2,
     0.5f,
     1.2f,
     0.08f,
     3,
     Rearm::Both,
     {},
     100.0f},
    {0.1f,
     {103.0f, 107.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     kNever,
     0.0f,
     kNever,
     0,
     0.0f,
     0.0f,
     0.0f,
     0,
     Rearm::Both,
     {{{103.0f, 103.3f}, kCast, true}},
     110.0f},
    // Kind 5.
    {0.1f,
     {83.0f, 87.0f},
     0.12f,
     kOpen,
     false,
     kNever,
     {85.0f, 86.5f},
     -0.1f,
     {85.0f, 86.5f},
     0,
     0.5f,
     1.0f,
     0.08f,
     0,
     Rearm::After,
     {},
     90.0f},
    {0.1f,
     {93.0f, 97.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {95.5f, kOpen},
     -0.5f,
     {95.5f, 96.5f},
     1,
     0.8f,
     1.2f,
     0.08f,
     2,
     Rearm::After,
     {},
     100.0f},
    {0.1f,
     {103.0f, 107.0f},
     0.12f,
     kOpen,
     false,
     kNever,
     {104.5f, 106.5f},
     -0.1f,
     {104.5f, 106.5f},
     2,
     0.5f,
     1.5f,
     0.08f,
     3,
     Rearm::After,
     {},
     110.0f},
    // Kind 6.
    {0.1f,
     {83.0f, 87.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {85.0f, 86.5f},
     -0.1f,
     {85.0f, 86.5f},
     0,
     1.0f,
     1.0f,
     0.08f,
     4,
     Rearm::After,
     {},
     90.0f},
    {0.08f,
     {93.0f, 97.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {95.5f, kOpen},
     -0.4f,
     {95.5f, 96.5f},
     1,
     0.5f,
     1.2f,
     0.08f,
     5,
     Rearm::After,
     {},
     100.0f},
    {0.1f,
     {103.0f, 107.0f},
     0.1f,
     kOpen,
     false,
     kNever,
     {104.5f, 106.5f},
     -0.1f,
     {104.5f, 106.5f},
     2,
     1.0f,
     1.5f,
     0.08f,
     7,
     Rearm::After,
     {},
     110.0f},
    // Kind 7.
    {0.12f,
     {83.0f, 86.7f},
     0.16f,
     kOpen,
     true,
     {83.0f, 87.0f},
     {83.0f, 87.0f},
     -0.2f,
     {86.0f, 86.7f},
     0,
     0.5f,
     1.0f,
     0.06f,
     7,
     Rearm::Both,
     {},
     90.0f},
    {0.1f,
     {93.0f, 97.0f},
     0.14f,
     kOpen,
     false,
     kNever,
     kNever,
     0.0f,
     kNever,
     0,
     0.0f,
     0.0f,
     0.0f,
     0,
     Rearm::Both,
     {{{93.0f, 93.5f}, kCast, true}},
     100.0f},
    {},
};

void Pose(Character* e) { e->animSet.setTime(e->t); }

void End(Character* e) {
  e->state = 0;
  e->t = 1.0f;
}

// One blow of the script while its flag is 0; the flag is set when something was hit.
void Blow(Character* e, int32_t& once, int point, float reach, float factor, float step, int reaction) {
  if (once != 0) return;
  const float power = static_cast<float>(e->attack) * factor;
  if (!ApplyMeleeHit(e->attackFrames[point], e->index, reach, power, step, 0, reaction)) once = 1;
}

void RequestEffects(const Character* e, const AttackScript& s, bool afterSpeedUp) {
  for (const EffectWindow& w : s.effects) {
    if (w.slotBase != 0 && w.afterSpeedUp == afterSpeedUp && w.span.holds(e->t)) {
      g_EffectSlots[w.slotBase == kCast ? kCastSlot : w.slotBase + e->index].state = 1;
    }
  }
}

bool RunAttack(Character* e, int script) {
  const AttackScript& s = kScripts[script];
  int32_t& once = g_EnemyAttackHitFlags[script];
  Pose(e);
  e->t += s.step;
  RequestEffects(e, s, false);
  const bool spedUp = s.speedUp.holds(e->t) && e->t < s.speedBelow;
  if (spedUp) e->t += s.speedAdd;
  const bool inZone = s.ownZone ? s.zone.holds(e->t) : spedUp;
  if (inZone) {
    if (s.moveBy != 0.0f && s.move.holds(e->t)) MoveFighter(e, s.moveBy);
    if (s.hit.from <= s.hit.to) {
      if (s.hit.holds(e->t)) {
        Blow(e, once, s.point, s.reach, s.factor, s.hitStep, s.reaction);
      } else if (s.rearm == Rearm::Both || (s.rearm == Rearm::After && e->t > s.hit.to) ||
                 (s.rearm == Rearm::Before && e->t < s.hit.from)) {
        once = 0;
      }
    }
  }
  RequestEffects(e, s, true);
  if (e->t >= s.end) End(e);
  return true;
}

constexpr int kScriptK1M2 = 5;
constexpr int kScriptK2M2 = 8;
constexpr int kScriptK7M2 = 23;

// Kind 1, attack 2: two blows sharing one flag, cleared between them.
bool RunTwoBlows(Character* e) {
  int32_t& once = g_EnemyAttackHitFlags[kScriptK1M2];
  Pose(e);
  e->t += 0.1f;
  if (103.0f <= e->t && e->t <= 107.0f) e->t += 0.12f;
  if (109.0f <= e->t && e->t <= 112.0f) e->t += 0.12f;
  if (103.0f <= e->t && e->t <= 107.0f) {
    if (105.0f <= e->t && e->t <= 106.5f) {
      MoveFighter(e, -0.05f);
      Blow(e, once, 2, 0.5f, 0.8f, 0.08f, 0);
    } else {
      once = 0;
    }
  }
  if (109.0f <= e->t && e->t <= 112.0f) {
    if (e->t <= 111.5f) {
      MoveFighter(e, -0.05f);
      Blow(e, once, 2, 0.5f, 1.3f, 0.08f, 2);
    } else {
      once = 0;
    }
  }
  if (e->t >= 115.0f) End(e);
  return true;
}

// Kind 2, attack 2: seven pulses that thrust point 2 out to 4 in front and back.
bool RunPulses(Character* e) {
  int32_t& once = g_EnemyAttackHitFlags[kScriptK2M2];
  Pose(e);
  e->t += 0.1f;
  if (103.0f <= e->t && e->t <= 117.0f) {
    e->t += 0.1f;
    bool inPulse = false;
    for (float from = 103.0f; from <= 115.0f; from += 2.0f) {
      if (from <= e->t && e->t <= from + 1.0f) inPulse = true;
    }
    if (inPulse) {
      e->attackFrames[2].setPosition(e->frame, 0.0f, 1.0f, std::fabs(110.0f - e->t) * 0.5f - 4.0f);
      Blow(e, once, 2, 1.5f, 0.3f, 0.08f, 0);
    } else {
      once = 0;
    }
  }
  if (e->t >= 120.0f) End(e);
  return true;
}

// Kind 7, attack 2: three lunges, the third knocking down.
bool RunTripleLunge(Character* e) {
  int32_t& once = g_EnemyAttackHitFlags[kScriptK7M2];
  constexpr Span kLunges[3] = {{104.0f, 105.7f}, {106.0f, 109.7f}, {110.0f, 111.7f}};
  constexpr float kLungeAdd[3] = {0.12f, 0.15f, 0.12f};
  Pose(e);
  e->t += 0.12f;
  for (int i = 0; i < 3; ++i) {
    if (kLunges[i].holds(e->t)) {
      MoveFighter(e, -0.1f);
      e->t += kLungeAdd[i];
    }
  }
  if (104.0f <= e->t && e->t <= 112.0f) {
    int lunge = -1;
    for (int i = 0; i < 3; ++i) {
      if (kLunges[i].holds(e->t)) lunge = i;
    }
    if (lunge >= 0) {
      Blow(e, once, 2, 0.5f, 1.0f, 0.06f, lunge == 2 ? 2 : 0);
    } else {
      once = 0;
    }
  }
  if (e->t >= 114.0f) End(e);
  return true;
}

}  // namespace

bool UpdateEnemyAttackT0M0(Character* e) { return RunAttack(e, 0); }
bool UpdateEnemyAttackT0M1(Character* e) { return RunAttack(e, 1); }
bool UpdateEnemyAttackT0M2(Character* e) { return RunAttack(e, 2); }
bool UpdateEnemyAttackT1M0(Character* e) { return RunAttack(e, 3); }
bool UpdateEnemyAttackT1M1(Character* e) { return RunAttack(e, 4); }
bool UpdateEnemyAttackT1M2(Character* e) { return RunTwoBlows(e); }
bool UpdateEnemyAttackT2M0(Character* e) { return RunAttack(e, 6); }
bool UpdateEnemyAttackT2M1(Character* e) { return RunAttack(e, 7); }
bool UpdateEnemyAttackT2M2(Character* e) { return RunPulses(e); }
bool UpdateEnemyAttackT3M0(Character* e) { return RunAttack(e, 9); }
bool UpdateEnemyAttackT3M1(Character* e) { return RunAttack(e, 10); }
bool UpdateEnemyAttackT3M2(Character* e) { return RunAttack(e, 11); }
bool UpdateEnemyAttackT4M0(Character* e) { return RunAttack(e, 12); }
bool UpdateEnemyAttackT4M1(Character* e) { return RunAttack(e, 13); }
bool UpdateEnemyAttackT4M2(Character* e) { return RunAttack(e, 14); }
bool UpdateEnemyAttackT5M0(Character* e) { return RunAttack(e, 15); }
bool UpdateEnemyAttackT5M1(Character* e) { return RunAttack(e, 16); }
bool UpdateEnemyAttackT5M2(Character* e) { return RunAttack(e, 17); }
bool UpdateEnemyAttackT6M0(Character* e) { return RunAttack(e, 18); }
bool UpdateEnemyAttackT6M1(Character* e) { return RunAttack(e, 19); }
bool UpdateEnemyAttackT6M2(Character* e) { return RunAttack(e, 20); }
bool UpdateEnemyAttackT7M0(Character* e) { return RunAttack(e, 21); }
bool UpdateEnemyAttackT7M1(Character* e) { return RunAttack(e, 22); }
bool UpdateEnemyAttackT7M2(Character* e) { return RunTripleLunge(e); }

const FighterHandler EnemyAttackTable[24] = {
    UpdateEnemyAttackT0M0, UpdateEnemyAttackT0M1, UpdateEnemyAttackT0M2, UpdateEnemyAttackT1M0,
    UpdateEnemyAttackT1M1, UpdateEnemyAttackT1M2, UpdateEnemyAttackT2M0, UpdateEnemyAttackT2M1,
    UpdateEnemyAttackT2M2, UpdateEnemyAttackT3M0, UpdateEnemyAttackT3M1, UpdateEnemyAttackT3M2,
    UpdateEnemyAttackT4M0, UpdateEnemyAttackT4M1, UpdateEnemyAttackT4M2, UpdateEnemyAttackT5M0,
    UpdateEnemyAttackT5M1, UpdateEnemyAttackT5M2, UpdateEnemyAttackT6M0, UpdateEnemyAttackT6M1,
    UpdateEnemyAttackT6M2, UpdateEnemyAttackT7M0, UpdateEnemyAttackT7M1, UpdateEnemyAttackT7M2,
};
