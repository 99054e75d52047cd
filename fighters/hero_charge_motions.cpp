// The heroine's charge and skill motions 11 to 25 as data for one engine. Each tick: pose, step
// and speed changes, movement, swing sound and effect requests, the hit window with its parts,
// then (11 to 24) the chain check and the end. Windows are inclusive unless marked strict and
// are tested in single precision on the `t` left by the steps before.
#include <initializer_list>

#include "fighters/effect_slots.hpp"
#include "fighters/fighter_states.hpp"
#include "fighters/hero_charge_motions.hpp"
#include "fighters/melee_hit.hpp"
#include "fighters/motion_script.hpp"
#include "platform/sound.hpp"
#include "world/item_data.hpp"
#include "world/resources.hpp"

int32_t g_ChargeMotionHitFlags[15];
int32_t g_ReplayFlag;
int32_t g_RushPhase;
int32_t g_RushPass;

namespace {

struct SpeedChange {
  Span span;
  float add = 0.0f;
  float move = 0.0f;  // made on the ticks of this change (motion 18's small steps)
};

// Where the blow lands: an attack point, or one of the heroine's named model frames.
enum class Point { Attack0, Attack0Then1, AnimationFrame9, AnimationFrame6 };

// A blow's values in the order the hit tables list them.
struct Blow {
  float power, step;
  int reaction;
};

struct HitPart {
  Span span;
  float extraT = 0.0f;
  float lunge = 0.0f;
  bool lungeUntilHit = false;  // the lunge goes on only while the once-flag is 0
  Blow blow{};
};

// One motion as data, its fields grouped as the motion's timing, sound and movement, and hit
// window. A field left out is not used: no speed change, sound, movement, effect or hit; reach
// 1.0; no chain and no end (the rush's phases, which leave by their own rules).
struct ChargeMotion {
  int32_t code = 0;  // the charge code that starts it
  float step = 0.0f;
  float chain = kOpen, end = kOpen;
  SpeedChange speeds[3];
  Span sounds[3];
  Span moves[2];
  bool strictMoves = false;
  float moveBy = 0.0f;
  void (*effects)(Character* hero) = nullptr;
  Span window;
  Point point = Point::Attack0;
  float reach = 1.0f;
  HitPart parts[3];
};

void RequestSlots(std::initializer_list<int> slots) {
  for (int s : slots) g_EffectSlots[s].state = 1;
}

// A glow fades only while it is requested or running.
void FadeGlows() {
  for (int s = kSwordGlowSlot; s < kSwordGlowSlot + 4; ++s) {
    int32_t& state = g_EffectSlots[s].state;
    if (state >= 1 && state <= 99) state = 3;
  }
}

void Motion20Effects(Character* hero) {
  if (Span{229.0f, 229.5f}.holds(hero->t)) RequestSlots({kSwordGlowSlot, kSwordGlowSlot + 1});
  if (Span{231.0f, 231.2f}.holds(hero->t)) FadeGlows();
}

void Motion21Effects(Character* hero) {
  if (Span{206.0f, 206.5f}.holds(hero->t)) {
    const int32_t skill = g_ItemData.selectedSkill;
    const int shot = skill == 2 ? kThunderShotSlot : (skill == 3 ? kCrystalSpikeSlot : kMagicShotSlot);
    RequestSlots({kSwordGlowSlot, kSwordGlowSlot + 1, shot});
  }
  if (Span{208.0f, 208.5f}.holds(hero->t)) FadeGlows();
}

void Motion22Effects(Character* hero) {
  if (Span{234.0f, 234.2f}.holds(hero->t)) RequestSlots({kHeroAuraSlot, kChargeInSlot});
  if (Span{236.0f, 236.2f}.holds(hero->t)) {
    RequestSlots({kSwordGlowSlot, kSwordGlowSlot + 1, kSwordGlowSlot + 2, kSwordGlowSlot + 3});
  }
}

constexpr Span kThreeParts[3] = {{182.0f, 183.0f}, {186.0f, 187.0f}, {190.0f, 191.0f}};
// The swing sound of the three blows: the first half of each hit part.
constexpr Span kThreeSwings[3] = {{182.0f, 182.5f}, {186.0f, 186.5f}, {190.0f, 190.5f}};

// Motions 11 to 24 (index motion - 11).
const ChargeMotion kMotions[14] = {
    // 11: R charge 4.
    {.code = 4, .step = 0.12f, .chain = 153.0f, .end = 155.0f,
     .speeds = {{{-kOpen, 151.0f}, -0.04f}, {{151.0f, 152.0f}, 0.12f}, {{152.8f, 153.2f}, -0.05f}},
     .sounds = {{151.5f, 152.0f}},
     .window = {151.5f, 153.0f}, .point = Point::Attack0,
     .parts = {{.span = {151.5f, 152.7f}, .lunge = -0.3f, .blow = {31.0f, 0.06f, 1}}}},
    // 12: R charge 5.
    {.code = 5, .step = 0.12f, .chain = 159.0f, .end = 160.0f,
     .speeds = {{{157.0f, 159.0f}, 0.15f}, {{158.8f, 159.2f}, -0.05f}},
     .sounds = {{157.0f, 157.5f}},
     .window = {157.0f, 159.0f}, .point = Point::Attack0,
     .parts = {{.span = {157.0f, 157.7f}, .lunge = -0.3f, .blow = {39.0f, 0.08f, 3}}}},
    // 13: R charge 6, two blows.
    {.code = 6, .step = 0.06f, .chain = 227.0f, .end = 228.0f,
     .speeds = {{{224.0f, 227.0f}, 0.08f}},
     .sounds = {{224.0f, 224.5f}, {226.0f, 226.5f}},
     .moves = {{224.0f, 225.0f}, {226.0f, 227.0f}}, .strictMoves = true, .moveBy = -0.1f,
     .window = {224.0f, 227.0f}, .point = Point::Attack0,
     .parts = {{.span = {224.0f, 225.0f}, .blow = {32.0f, 0.06f, 1}},
               {.span = {226.0f, 226.8f}, .blow = {37.0f, 0.1f, 5}}}},
    // 14: L charge 1.
    {.code = 1, .step = 0.1f, .chain = 176.0f, .end = 177.0f,
     .speeds = {{{166.5f, 175.0f}, 0.36f}},
     .sounds = {{167.0f, 167.5f}},
     .moves = {{166.5f, 173.0f}}, .moveBy = -0.12f,
     .window = {167.0f, 171.0f}, .point = Point::AnimationFrame9,
     .parts = {{.span = {167.0f, 170.5f}, .blow = {39.0f, 0.06f, 5}}}},
    // 15: L charge 2, three blows.
    {.code = 2, .step = 0.25f, .chain = 193.0f, .end = 195.0f,
     .sounds = {kThreeSwings[0], kThreeSwings[1], kThreeSwings[2]},
     .window = {182.0f, 191.5f}, .point = Point::AnimationFrame6,
     .parts = {{.span = kThreeParts[0], .extraT = 0.15f, .lunge = -0.2f, .blow = {23.0f, 0.06f, 3}},
               {.span = kThreeParts[1], .extraT = 0.15f, .lunge = -0.2f, .blow = {23.0f, 0.06f, 3}},
               {.span = kThreeParts[2], .extraT = 0.15f, .lunge = -0.2f, .blow = {23.0f, 0.06f, 3}}}},
    // 16: L charge 3.
    {.code = 3, .step = 0.12f, .chain = 215.0f, .end = 216.0f,
     .speeds = {{{212.0f, 213.5f}, 0.12f}, {{214.0f, 216.0f}, 0.05f}},
     .sounds = {{212.5f, 213.0f}},
     .moves = {{212.0f, 213.7f}}, .moveBy = -0.3f,
     .window = {213.0f, 214.5f}, .point = Point::AnimationFrame6,
     .parts = {{.span = {213.0f, 214.0f}, .blow = {65.0f, 0.06f, 4}}}},
    // 17: both 7, no skill.
    {.code = 7, .step = 0.06f, .chain = 163.5f, .end = 164.0f,
     .speeds = {{{161.0f, 163.0f}, 0.12f}},
     .sounds = {{161.0f, 161.5f}},
     .window = {162.0f, 163.0f}, .point = Point::Attack0,
     .parts = {{.span = {162.0f, 162.5f}, .lunge = -0.2f, .blow = {57.0f, 0.06f, 6}}}},
    // 18: both 8, no skill; a second lunge that goes on until it connects.
    {.code = 8, .step = 0.13f, .chain = 201.0f, .end = 204.0f,
     .speeds = {{{196.0f, 198.0f}, 0.08f, -0.025f}, {{199.0f, 201.0f}, 0.1f}, {{200.8f, 201.2f}, -0.05f}},
     .sounds = {{199.0f, 199.5f}},
     .window = {196.0f, 201.0f}, .point = Point::AnimationFrame9,
     .parts = {{.span = {196.0f, 198.5f}, .blow = {41.0f, 0.06f, 1}},
               {.span = {199.0f, 200.5f}, .lunge = -0.3f, .lungeUntilHit = true, .blow = {37.0f, 0.06f, 3}}}},
    // 19: both 9, no skill; the second attack point tries when the first misses.
    {.code = 9, .step = 0.06f, .chain = 220.0f, .end = 223.0f,
     .speeds = {{{217.0f, 220.0f}, 0.4f}, {{220.0f, 223.0f}, 0.05f}},
     .sounds = {{219.0f, 219.5f}},
     .moves = {{217.0f, 220.0f}}, .moveBy = -0.5f,
     .window = {219.0f, 221.0f}, .point = Point::Attack0Then1, .reach = 1.5f,
     .parts = {{.span = {219.0f, 219.7f}, .blow = {97.0f, 0.06f, 4}}}},
    // 20: both 7, elemental skill: sword glows.
    {.code = 7, .step = 0.08f, .chain = 231.2f, .end = 232.0f,
     .speeds = {{{229.0f, 231.0f}, 0.05f}},
     .sounds = {{229.0f, 229.5f}},
     .moves = {{229.0f, 231.0f}}, .moveBy = -0.2f, .effects = Motion20Effects,
     .window = {229.0f, 231.0f}, .point = Point::Attack0Then1,
     .parts = {{.span = {229.0f, 230.7f}, .blow = {57.0f, 0.06f, 3}}}},
    // 21: both 8, elemental skill: glows and a shot; the shot does the damage.
    {.code = 8, .step = 0.05f, .chain = 208.0f, .end = 210.0f,
     .speeds = {{{206.0f, 208.0f}, 0.1f}},
     .sounds = {{206.0f, 206.5f}},
     .effects = Motion21Effects},
    // 22: both 9, elemental skill: aura, charge-in and four glows.
    {.code = 9, .step = 0.08f, .chain = 237.0f, .end = 237.0f,
     .effects = Motion22Effects},
    // 23: both 7, skill 5.
    {.code = 7, .step = 0.06f, .chain = 220.0f, .end = 223.0f,
     .speeds = {{{217.0f, 220.0f}, 0.4f}, {{220.0f, 223.0f}, 0.05f}},
     .sounds = {{219.0f, 219.5f}},
     .moves = {{217.0f, 220.0f}}, .moveBy = -0.5f,
     .window = {219.0f, 221.0f}, .point = Point::Attack0Then1, .reach = 1.5f,
     .parts = {{.span = {219.0f, 219.7f}, .blow = {97.0f, 0.06f, 4}}}},
    // 24: both 8, skill 5: motion 15's blows, the middle played twice.
    {.code = 8, .step = 0.25f, .chain = 193.0f, .end = 195.0f,
     .sounds = {kThreeSwings[0], kThreeSwings[1], kThreeSwings[2]},
     .window = {182.0f, 191.5f}, .point = Point::AnimationFrame6,
     .parts = {{.span = kThreeParts[0], .extraT = 0.22f, .lunge = -0.2f, .blow = {19.0f, 0.06f, 3}},
               {.span = kThreeParts[1], .extraT = 0.22f, .lunge = -0.2f, .blow = {19.0f, 0.06f, 3}},
               {.span = kThreeParts[2], .extraT = 0.22f, .lunge = -0.2f, .blow = {19.0f, 0.06f, 3}}}},
};

// The rush's six phases, each working like a combo or charge motion with its own step and
// weaker blows; they have no chain and no end of their own.
const ChargeMotion kRushPhases[6] = {
    // Like motion 0.
    {.step = 0.17f,
     .speeds = {{{80.0f, 83.0f}, 0.12f}, {{82.8f, 83.0f}, -0.18f}},
     .sounds = {{81.0f, 81.5f}},
     .window = {80.0f, 83.0f}, .point = Point::Attack0,
     .parts = {{.span = {81.0f, 82.5f}, .lunge = -0.04f, .blow = {7.0f, 0.09f, 0}}}},
    // Like motion 5.
    {.step = 0.21f,
     .speeds = {{{111.5f, 114.0f}, 0.12f}},
     .sounds = {{111.0f, 111.5f}},
     .window = {111.5f, 113.0f}, .point = Point::AnimationFrame9,
     .parts = {{.span = {111.5f, 112.5f}, .lunge = -0.15f, .blow = {9.0f, 0.06f, 0}}}},
    // Like motion 12.
    {.step = 0.17f,
     .speeds = {{{157.0f, 159.0f}, 0.15f}, {{158.8f, 159.2f}, -0.05f}},
     .sounds = {{157.0f, 157.5f}},
     .window = {157.0f, 159.0f}, .point = Point::Attack0,
     .parts = {{.span = {157.0f, 157.7f}, .lunge = -0.3f, .blow = {13.0f, 0.08f, 1}}}},
    // Like motion 18, without its lunge.
    {.step = 0.18f,
     .speeds = {{{196.0f, 198.0f}, 0.08f, -0.025f}, {{199.0f, 201.0f}, 0.1f}, {{200.8f, 201.2f}, -0.05f}},
     .sounds = {{199.0f, 199.5f}},
     .window = {196.0f, 201.0f}, .point = Point::AnimationFrame9,
     .parts = {{.span = {196.0f, 198.5f}, .blow = {15.0f, 0.06f, 1}},
               {.span = {199.0f, 200.5f}, .blow = {15.0f, 0.06f, 1}}}},
    // Like motion 13.
    {.step = 0.11f,
     .speeds = {{{224.0f, 227.0f}, 0.08f}},
     .sounds = {{224.0f, 224.5f}, {226.0f, 226.5f}},
     .moves = {{224.0f, 225.0f}, {226.0f, 227.0f}}, .strictMoves = true, .moveBy = -0.1f,
     .window = {224.0f, 227.0f}, .point = Point::Attack0,
     .parts = {{.span = {224.0f, 225.0f}, .blow = {15.0f, 0.06f, 1}},
               {.span = {226.0f, 226.8f}, .blow = {13.0f, 0.1f, 0}}}},
    // Like motion 14.
    {.step = 0.15f,
     .speeds = {{{166.5f, 175.0f}, 0.36f}},
     .sounds = {{167.0f, 167.5f}},
     .moves = {{166.5f, 173.0f}}, .moveBy = -0.12f,
     .window = {167.0f, 171.0f}, .point = Point::AnimationFrame9,
     .parts = {{.span = {167.0f, 170.5f}, .blow = {39.0f, 0.06f, 5}}}},
};

// True when something was hit.
bool Strike(Character* hero, Point point, float reach, const Blow& b) {
  switch (point) {
    case Point::AnimationFrame9:
      return !ApplyMeleeHit(g_HeroNamedFrames[kAnimationFrame9], 0, reach, b.power, b.step, 0, b.reaction);
    case Point::AnimationFrame6:
      return !ApplyMeleeHit(g_HeroNamedFrames[kAnimationFrame6], 0, reach, b.power, b.step, 0, b.reaction);
    case Point::Attack0Then1:
      if (!ApplyMeleeHit(hero->attackFrames[0], 0, reach, b.power, b.step, 0, b.reaction)) return true;
      return !ApplyMeleeHit(hero->attackFrames[1], 0, reach, b.power, b.step, 0, b.reaction);
    case Point::Attack0:
      break;
  }
  return !ApplyMeleeHit(hero->attackFrames[0], 0, reach, b.power, b.step, 0, b.reaction);
}

// Steps 1 to 5 of a tick: pose, step and speed changes, movement, sound and effects, hits.
void RunBody(Character* hero, const ChargeMotion& m, int32_t& once) {
  Pose(hero);
  hero->t += m.step;
  for (const SpeedChange& s : m.speeds) {
    if (s.span.holds(hero->t)) {
      hero->t += s.add;
      if (s.move != 0.0f) MoveFighter(hero, s.move);
    }
  }
  if (m.moveBy != 0.0f) {
    for (const Span& w : m.moves) {
      if (m.strictMoves ? w.holdsStrictly(hero->t) : w.holds(hero->t)) MoveFighter(hero, m.moveBy);
    }
  }
  for (const Span& w : m.sounds) {
    if (w.holds(hero->t)) {
      PlaySoundEffect(kSwingSound);
      break;
    }
  }
  if (m.effects != nullptr) m.effects(hero);
  if (!m.window.holds(hero->t)) return;
  for (const HitPart& part : m.parts) {
    if (!part.span.holds(hero->t)) continue;
    hero->t += part.extraT;
    if (part.lunge != 0.0f && (!part.lungeUntilHit || once == 0)) MoveFighter(hero, part.lunge);
    if (once == 0 && Strike(hero, m.point, m.reach, part.blow)) once = 1;
    return;
  }
  once = 0;
}

bool RunChargeMotion(Character* hero, int motion) {
  const ChargeMotion& m = kMotions[motion - 11];
  RunBody(hero, m, g_ChargeMotionHitFlags[motion - 11]);
  if (motion == 24) {
    if (hero->t < 181.0f) g_ReplayFlag = 0;
    if (hero->t > 193.0f && g_ReplayFlag == 0) {
      g_ReplayFlag = 1;
      hero->t = 181.0f;
    }
  }
  if (hero->t > m.chain && hero->chargeCode > 0 && hero->chargeCode != m.code) {
    StartChargeAttack(hero);
    return true;
  }
  if (hero->t >= m.end) EndMotion(hero);
  return true;
}

}  // namespace

void ResetRush() {
  g_RushPhase = 0;
  g_RushPass = 0;
}

bool UpdateHeroMotion11(Character* hero) { return RunChargeMotion(hero, 11); }
bool UpdateHeroMotion12(Character* hero) { return RunChargeMotion(hero, 12); }
bool UpdateHeroMotion13(Character* hero) { return RunChargeMotion(hero, 13); }
bool UpdateHeroMotion14(Character* hero) { return RunChargeMotion(hero, 14); }
bool UpdateHeroMotion15(Character* hero) { return RunChargeMotion(hero, 15); }
bool UpdateHeroMotion16(Character* hero) { return RunChargeMotion(hero, 16); }
bool UpdateHeroMotion17(Character* hero) { return RunChargeMotion(hero, 17); }
bool UpdateHeroMotion18(Character* hero) { return RunChargeMotion(hero, 18); }
bool UpdateHeroMotion19(Character* hero) { return RunChargeMotion(hero, 19); }
bool UpdateHeroMotion20(Character* hero) { return RunChargeMotion(hero, 20); }
bool UpdateHeroMotion21(Character* hero) { return RunChargeMotion(hero, 21); }
bool UpdateHeroMotion22(Character* hero) { return RunChargeMotion(hero, 22); }
bool UpdateHeroMotion23(Character* hero) { return RunChargeMotion(hero, 23); }
bool UpdateHeroMotion24(Character* hero) { return RunChargeMotion(hero, 24); }

// The rush: phases 0 to 4 three times, then phase 5; one once-flag for all phases.
bool UpdateHeroMotion25(Character* hero) {
  if (g_RushPhase < 0 || g_RushPhase > 5) ResetRush();
  RunBody(hero, kRushPhases[g_RushPhase], g_ChargeMotionHitFlags[14]);
  const float t = hero->t;
  switch (g_RushPhase) {
    case 0:
      if (83.0f <= t && t < 100.0f) {
        hero->t = 110.0f;
        g_RushPhase = 1;
      }
      break;
    case 1:
      if (113.0f <= t && t < 128.0f) {
        hero->t = 155.0f;
        g_RushPhase = 2;
      }
      break;
    case 2:
      if (t > 159.0f) {
        hero->t = 195.0f;
        g_RushPhase = 3;
      }
      break;
    case 3:
      if (t > 201.0f) {
        hero->t = 223.0f;
        g_RushPhase = 4;
      }
      break;
    case 4:
      if (t > 227.0f) {
        if (g_RushPass < 2) {
          g_RushPass += 1;
          hero->t = 80.0f;
          g_RushPhase = 0;
        } else {
          hero->t = 165.0f;
          g_RushPhase = 5;
        }
      }
      break;
    default:
      if (t >= 177.0f) {
        ResetRush();
        EndMotion(hero);
      }
      break;
  }
  return true;
}
