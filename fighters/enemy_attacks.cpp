// The 24 enemy attack scripts (three per kind), run in state 11. Each tick: pose at last
// tick's `t`, the base step, effect windows read after the base step, the speed-up, then on the
// new `t` the movement and the hit window with its once-flag, the casts' effect windows and
// the end. Windows are inclusive and tested in single precision; every tick count depends on
// that order.
#include "fighters/enemy_attacks.hpp"

#include <cmath>

#include "fighters/effect_slots.hpp"
#include "fighters/melee_hit.hpp"
#include "fighters/motion_script.hpp"

int32_t g_EnemyAttackHitFlags[24];

namespace {

// When a tick inside the zone but outside the hit window clears the once-flag: after the
// window, on both sides, or only before it.
enum class Rearm { After, Both, Before };

struct EffectWindow {
  Span span;
  int slotBase = 0;  // + the enemy's slot; 0: unused; kCast: the magic shot of slot 99
};

// One script as data. A field left out is not used by the script: no speed-up, movement, hit
// or effect.
struct AttackScript {
  float step = 0.0f;
  Span speedUp;
  float speedAdd = 0.0f;
  float speedBelow = kOpen;  // the speed-up only applies while `t` after the step is below this
  // The zone of movement and hit tests: the ticks that took the speed-up, or its own span read
  // after the speed-up when `ownZone` is set.
  bool ownZone = false;
  Span zone;
  Span move;
  float moveBy = 0.0f;
  Span hit;  // kNever: a cast, no hit of its own
  int point = 0;
  float reach = 0.0f, factor = 0.0f, hitStep = 0.0f;
  int reaction = 0;
  Rearm rearm = Rearm::Both;
  EffectWindow effects[2];
  float end = 0.0f;
};

constexpr int kChargeIn = kChargeInSlot;
constexpr int kBeam = kBeamSlot;
constexpr int kWave = kThunderWaveSlot;
constexpr int kShot = kMagicShotSlot;
// The casts of kinds 4 and 7 always request the magic shot of fighter 1, where these kinds stand.
constexpr int kCast = -1;
constexpr int kCastSlot = kMagicShotSlot + 1;

// The row of a script with its own code below (1/2, 2/2 and 7/2); RunAttack never reads it.
constexpr AttackScript kOwnCode{};

// By kind, attacks 0, 1 and 2. Effect windows are read on `t` after the base step, the casts'
// (kCast) after the speed-up.
constexpr AttackScript kScripts[24] = {
    // Kind 0.
    {.step = 0.08f, .speedUp = {83.0f, 87.0f}, .speedAdd = 0.1f,
     .hit = {85.0f, 86.5f}, .point = 0, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.06f,
     .reaction = 0, .rearm = Rearm::After, .end = 90.0f},
    {.step = 0.06f, .speedUp = {93.0f, 97.0f}, .speedAdd = 0.1f,
     .move = {95.5f, kOpen}, .moveBy = -0.05f,
     .hit = {95.5f, kOpen}, .point = 1, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.08f,
     .reaction = 3, .rearm = Rearm::Before,
     .effects = {{{90.8f, 91.0f}, kChargeIn}, {{92.9f, 93.0f}, kBeam}},
     .end = 100.0f},
    {.step = 0.08f, .speedUp = {103.0f, 107.0f}, .speedAdd = 0.1f,
     .move = {104.5f, 106.5f}, .moveBy = -0.1f,
     .hit = {104.5f, 106.5f}, .point = 2, .reach = 0.5f, .factor = 1.5f, .hitStep = 0.08f,
     .reaction = 3, .rearm = Rearm::After, .end = 110.0f},
    // Kind 1.
    {.step = 0.12f, .speedUp = {83.0f, 87.0f}, .speedAdd = 0.1f,
     .move = {85.0f, 86.5f}, .moveBy = -0.1f,
     .hit = {85.0f, 86.5f}, .point = 0, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.06f,
     .reaction = 0, .rearm = Rearm::Both, .end = 90.0f},
    {.step = 0.06f, .speedUp = {93.0f, 97.0f}, .speedAdd = 0.1f,
     .move = {95.5f, kOpen}, .moveBy = -0.05f,
     .hit = {95.5f, 96.5f}, .point = 1, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.08f,
     .reaction = 3, .rearm = Rearm::After,
     .effects = {{{90.8f, 91.0f}, kChargeIn}, {{92.9f, 93.0f}, kWave}},
     .end = 100.0f},
    kOwnCode,  // RunTwoBlows
    // Kind 2.
    {.step = 0.1f, .speedUp = {83.0f, 87.0f}, .speedAdd = 0.1f, .speedBelow = 86.5f,
     .move = {85.0f, 86.5f}, .moveBy = -0.1f,
     .hit = {85.0f, 86.5f}, .point = 0, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.06f,
     .reaction = 0, .rearm = Rearm::Both, .end = 90.0f},
    {.step = 0.08f, .speedUp = {93.0f, 97.0f}, .speedAdd = 0.1f,
     .move = {95.5f, kOpen}, .moveBy = -0.4f,
     .hit = {95.5f, 96.5f}, .point = 1, .reach = 0.5f, .factor = 1.2f, .hitStep = 0.08f,
     .reaction = 3, .rearm = Rearm::After, .end = 100.0f},
    kOwnCode,  // RunPulses
    // Kind 3.
    {.step = 0.1f, .speedUp = {83.0f, 87.0f}, .speedAdd = 0.1f, .speedBelow = 86.5f,
     .move = {85.0f, 86.5f}, .moveBy = -0.1f,
     .hit = {85.0f, 86.5f}, .point = 0, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.06f,
     .reaction = 0, .rearm = Rearm::Both, .end = 90.0f},
    {.step = 0.08f, .speedUp = {93.0f, 97.0f}, .speedAdd = 0.1f,
     .move = {95.5f, kOpen}, .moveBy = -0.4f,
     .hit = {95.5f, 96.5f}, .point = 2, .reach = 0.5f, .factor = 1.2f, .hitStep = 0.08f,
     .reaction = 3, .rearm = Rearm::After, .end = 100.0f},
    {.step = 0.1f, .speedUp = {103.0f, 107.0f}, .speedAdd = 0.1f,
     .hit = {104.0f, 106.5f}, .point = 2, .reach = 0.5f, .factor = 1.5f, .hitStep = 0.06f,
     .reaction = 0, .rearm = Rearm::Both,
     .effects = {{{100.8f, 101.0f}, kChargeIn}, {{105.8f, 106.0f}, kShot}},
     .end = 110.0f},
    // Kind 4.
    {.step = 0.1f, .speedUp = {83.0f, 87.0f}, .speedAdd = 0.1f,
     .move = {83.0f, 87.0f}, .moveBy = -0.1f,
     .hit = {86.0f, 86.7f}, .point = 0, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.06f,
     .reaction = 7, .rearm = Rearm::Both, .end = 90.0f},
    {.step = 0.1f, .ownZone = true, .zone = {93.0f, 97.0f},
     .move = {93.0f, 97.0f}, .moveBy = -0.15f,
     .hit = {95.0f, 96.7f}, .point = 2, .reach = 0.5f, .factor = 1.2f, .hitStep = 0.08f,
     .reaction = 3, .rearm = Rearm::Both, .end = 100.0f},
    {.step = 0.1f, .speedUp = {103.0f, 107.0f}, .speedAdd = 0.1f,
     .effects = {{{103.0f, 103.3f}, kCast}},
     .end = 110.0f},
    // Kind 5.
    {.step = 0.1f, .speedUp = {83.0f, 87.0f}, .speedAdd = 0.12f,
     .move = {85.0f, 86.5f}, .moveBy = -0.1f,
     .hit = {85.0f, 86.5f}, .point = 0, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.08f,
     .reaction = 0, .rearm = Rearm::After, .end = 90.0f},
    {.step = 0.1f, .speedUp = {93.0f, 97.0f}, .speedAdd = 0.1f,
     .move = {95.5f, kOpen}, .moveBy = -0.5f,
     .hit = {95.5f, 96.5f}, .point = 1, .reach = 0.8f, .factor = 1.2f, .hitStep = 0.08f,
     .reaction = 2, .rearm = Rearm::After, .end = 100.0f},
    {.step = 0.1f, .speedUp = {103.0f, 107.0f}, .speedAdd = 0.12f,
     .move = {104.5f, 106.5f}, .moveBy = -0.1f,
     .hit = {104.5f, 106.5f}, .point = 2, .reach = 0.5f, .factor = 1.5f, .hitStep = 0.08f,
     .reaction = 3, .rearm = Rearm::After, .end = 110.0f},
    // Kind 6.
    {.step = 0.1f, .speedUp = {83.0f, 87.0f}, .speedAdd = 0.1f,
     .move = {85.0f, 86.5f}, .moveBy = -0.1f,
     .hit = {85.0f, 86.5f}, .point = 0, .reach = 1.0f, .factor = 1.0f, .hitStep = 0.08f,
     .reaction = 4, .rearm = Rearm::After, .end = 90.0f},
    {.step = 0.08f, .speedUp = {93.0f, 97.0f}, .speedAdd = 0.1f,
     .move = {95.5f, kOpen}, .moveBy = -0.4f,
     .hit = {95.5f, 96.5f}, .point = 1, .reach = 0.5f, .factor = 1.2f, .hitStep = 0.08f,
     .reaction = 5, .rearm = Rearm::After, .end = 100.0f},
    {.step = 0.1f, .speedUp = {103.0f, 107.0f}, .speedAdd = 0.1f,
     .move = {104.5f, 106.5f}, .moveBy = -0.1f,
     .hit = {104.5f, 106.5f}, .point = 2, .reach = 1.0f, .factor = 1.5f, .hitStep = 0.08f,
     .reaction = 7, .rearm = Rearm::After, .end = 110.0f},
    // Kind 7.
    {.step = 0.12f, .speedUp = {83.0f, 86.7f}, .speedAdd = 0.16f, .ownZone = true, .zone = {83.0f, 87.0f},
     .move = {83.0f, 87.0f}, .moveBy = -0.2f,
     .hit = {86.0f, 86.7f}, .point = 0, .reach = 0.5f, .factor = 1.0f, .hitStep = 0.06f,
     .reaction = 7, .rearm = Rearm::Both, .end = 90.0f},
    {.step = 0.1f, .speedUp = {93.0f, 97.0f}, .speedAdd = 0.14f,
     .effects = {{{93.0f, 93.5f}, kCast}},
     .end = 100.0f},
    kOwnCode,  // RunTripleLunge
};

// One blow of the script while its flag is 0; the flag is set when something was hit.
void Blow(Character* e, int32_t& once, int point, float reach, float factor, float step, int reaction) {
  if (once != 0) return;
  const float power = static_cast<float>(e->attack) * factor;
  if (!ApplyMeleeHit(e->attackFrames[point], e->index, reach, power, step, 0, reaction)) once = 1;
}

void RequestEffects(const Character* e, const AttackScript& s, bool afterSpeedUp) {
  for (const EffectWindow& w : s.effects) {
    if (w.slotBase != 0 && (w.slotBase == kCast) == afterSpeedUp && w.span.holds(e->t)) {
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
  if (e->t >= s.end) ReturnToIdle(e);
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
  if (e->t >= 115.0f) ReturnToIdle(e);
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
  if (e->t >= 120.0f) ReturnToIdle(e);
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
  if (e->t >= 114.0f) ReturnToIdle(e);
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
