// The heroine's charge and skill motions 11 to 25 as data for one engine. Each tick: pose, step
// and speed changes, movement, swing sound and effect requests, the hit window with its parts,
// then (11 to 24) the chain check and the end. Windows are inclusive unless marked strict and
// are tested in single precision on the `t` left by the steps before.
#include <initializer_list>
#include <limits>

#include "fighters/attack_buttons.hpp"
#include "fighters/effect_slots.hpp"
#include "fighters/fighter_states.hpp"
#include "fighters/hero_charge_motions.hpp"
#include "fighters/melee_hit.hpp"
#include "platform/sound.hpp"
#include "world/item_data.hpp"
#include "world/resources.hpp"

int32_t g_ChargeMotionHitFlags[15];
int32_t g_ReplayFlag;
int32_t g_RushPhase;
int32_t g_RushPass;

namespace {

constexpr float kOpen = std::numeric_limits<float>::infinity();
constexpr int kSwingSound = 2;

struct Span {
  float from, to;
  bool holds(float t) const { return from <= t && t <= to; }
  bool holdsStrictly(float t) const { return from < t && t < to; }
};
constexpr Span kNever{1.0f, 0.0f};

struct SpeedChange {
  Span span;
  float add;
  float move;  // made on the ticks of this change (motion 18's small steps)
};

enum class Point { Attack0, Attack0Then1, Named9, Named6 };

struct Blow {
  float power, step;
  int reaction;
};

struct HitPart {
  Span span;
  float extraT;
  float lunge;
  bool lungeWhileArmed;  // the lunge goes on only until the blow connects
  Blow blow;
};

struct ChargeMotion {
  int32_t code;  // the charge code that starts it
  float step;
  SpeedChange speeds[3];
  Span sounds[3];
  Span moves[2];
  bool strictMoves;
  float moveBy;
  Span window;
  HitPart parts[3];
  Point point;
  float reach;
  void (*effects)(Character* hero);
  float chain, end;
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
    {4,
     0.12f,
     {{{-kOpen, 151.0f}, -0.04f, 0.0f}, {{151.0f, 152.0f}, 0.12f, 0.0f}, {{152.8f, 153.2f}, -0.05f, 0.0f}},
     {{151.5f, 152.0f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     {151.5f, 153.0f},
     {{{151.5f, 152.7f}, 0.0f, -0.3f, false, {31.0f, 0.06f, 1}}, {kNever}, {kNever}},
     Point::Attack0,
     1.0f,
     nullptr,
     153.0f,
     155.0f},
    // 12: R charge 5.
    {5,
     0.12f,
     {{{157.0f, 159.0f}, 0.15f, 0.0f}, {{158.8f, 159.2f}, -0.05f, 0.0f}, {kNever}},
     {{157.0f, 157.5f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     {157.0f, 159.0f},
     {{{157.0f, 157.7f}, 0.0f, -0.3f, false, {39.0f, 0.08f, 3}}, {kNever}, {kNever}},
     Point::Attack0,
     1.0f,
     nullptr,
     159.0f,
     160.0f},
    // 13: R charge 6, two blows.
    {6,
     0.06f,
     {{{224.0f, 227.0f}, 0.08f, 0.0f}, {kNever}, {kNever}},
     {{224.0f, 224.5f}, {226.0f, 226.5f}, kNever},
     {{224.0f, 225.0f}, {226.0f, 227.0f}},
     true,
     -0.1f,
     {224.0f, 227.0f},
     {{{224.0f, 225.0f}, 0.0f, 0.0f, false, {32.0f, 0.06f, 1}},
      {{226.0f, 226.8f}, 0.0f, 0.0f, false, {37.0f, 0.1f, 5}},
      {kNever}},
     Point::Attack0,
     1.0f,
     nullptr,
     227.0f,
     228.0f},
    // 14: L charge 1.
    {1,
     0.1f,
     {{{166.5f, 175.0f}, 0.36f, 0.0f}, {kNever}, {kNever}},
     {{167.0f, 167.5f}, kNever, kNever},
     {{166.5f, 173.0f}, kNever},
     false,
     -0.12f,
     {167.0f, 171.0f},
     {{{167.0f, 170.5f}, 0.0f, 0.0f, false, {39.0f, 0.06f, 5}}, {kNever}, {kNever}},
     Point::Named9,
     1.0f,
     nullptr,
     176.0f,
     177.0f},
    // 15: L charge 2, three blows.
    {2,
     0.25f,
     {{kNever}, {kNever}, {kNever}},
     {kThreeSwings[0], kThreeSwings[1], kThreeSwings[2]},
     {kNever, kNever},
     false,
     0.0f,
     {182.0f, 191.5f},
     {{kThreeParts[0], 0.15f, -0.2f, false, {23.0f, 0.06f, 3}},
      {kThreeParts[1], 0.15f, -0.2f, false, {23.0f, 0.06f, 3}},
      {kThreeParts[2], 0.15f, -0.2f, false, {23.0f, 0.06f, 3}}},
     Point::Named6,
     1.0f,
     nullptr,
     193.0f,
     195.0f},
    // 16: L charge 3.
    {3,
     0.12f,
     {{{212.0f, 213.5f}, 0.12f, 0.0f}, {{214.0f, 216.0f}, 0.05f, 0.0f}, {kNever}},
     {{212.5f, 213.0f}, kNever, kNever},
     {{212.0f, 213.7f}, kNever},
     false,
     -0.3f,
     {213.0f, 214.5f},
     {{{213.0f, 214.0f}, 0.0f, 0.0f, false, {65.0f, 0.06f, 4}}, {kNever}, {kNever}},
     Point::Named6,
     1.0f,
     nullptr,
     215.0f,
     216.0f},
    // 17: both 7, no skill.
    {7,
     0.06f,
     {{{161.0f, 163.0f}, 0.12f, 0.0f}, {kNever}, {kNever}},
     {{161.0f, 161.5f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     {162.0f, 163.0f},
     {{{162.0f, 162.5f}, 0.0f, -0.2f, false, {57.0f, 0.06f, 6}}, {kNever}, {kNever}},
     Point::Attack0,
     1.0f,
     nullptr,
     163.5f,
     164.0f},
    // 18: both 8, no skill; a second lunge that goes on until it connects.
    {8,
     0.13f,
     {{{196.0f, 198.0f}, 0.08f, -0.025f}, {{199.0f, 201.0f}, 0.1f, 0.0f}, {{200.8f, 201.2f}, -0.05f, 0.0f}},
     {{199.0f, 199.5f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     {196.0f, 201.0f},
     {{{196.0f, 198.5f}, 0.0f, 0.0f, false, {41.0f, 0.06f, 1}},
      {{199.0f, 200.5f}, 0.0f, -0.3f, true, {37.0f, 0.06f, 3}},
      {kNever}},
     Point::Named9,
     1.0f,
     nullptr,
     201.0f,
     204.0f},
    // 19: both 9, no skill; the second attack point tries when the first misses.
    {9,
     0.06f,
     {{{217.0f, 220.0f}, 0.4f, 0.0f}, {{220.0f, 223.0f}, 0.05f, 0.0f}, {kNever}},
     {{219.0f, 219.5f}, kNever, kNever},
     {{217.0f, 220.0f}, kNever},
     false,
     -0.5f,
     {219.0f, 221.0f},
     {{{219.0f, 219.7f}, 0.0f, 0.0f, false, {97.0f, 0.06f, 4}}, {kNever}, {kNever}},
     Point::Attack0Then1,
     1.5f,
     nullptr,
     220.0f,
     223.0f},
    // 20: both 7, elemental skill: sword glows.
    {7,
     0.08f,
     {{{229.0f, 231.0f}, 0.05f, 0.0f}, {kNever}, {kNever}},
     {{229.0f, 229.5f}, kNever, kNever},
     {{229.0f, 231.0f}, kNever},
     false,
     -0.2f,
     {229.0f, 231.0f},
     {{{229.0f, 230.7f}, 0.0f, 0.0f, false, {57.0f, 0.06f, 3}}, {kNever}, {kNever}},
     Point::Attack0Then1,
     1.0f,
     Motion20Effects,
     231.2f,
     232.0f},
    // 21: both 8, elemental skill: glows and a shot; the shot does the damage.
    {8,
     0.05f,
     {{{206.0f, 208.0f}, 0.1f, 0.0f}, {kNever}, {kNever}},
     {{206.0f, 206.5f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     kNever,
     {{kNever}, {kNever}, {kNever}},
     Point::Attack0,
     1.0f,
     Motion21Effects,
     208.0f,
     210.0f},
    // 22: both 9, elemental skill: aura, charge-in and four glows.
    {9,
     0.08f,
     {{kNever}, {kNever}, {kNever}},
     {kNever, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     kNever,
     {{kNever}, {kNever}, {kNever}},
     Point::Attack0,
     1.0f,
     Motion22Effects,
     237.0f,
     237.0f},
    // 23: both 7, skill 5.
    {7,
     0.06f,
     {{{217.0f, 220.0f}, 0.4f, 0.0f}, {{220.0f, 223.0f}, 0.05f, 0.0f}, {kNever}},
     {{219.0f, 219.5f}, kNever, kNever},
     {{217.0f, 220.0f}, kNever},
     false,
     -0.5f,
     {219.0f, 221.0f},
     {{{219.0f, 219.7f}, 0.0f, 0.0f, false, {97.0f, 0.06f, 4}}, {kNever}, {kNever}},
     Point::Attack0Then1,
     1.5f,
     nullptr,
     220.0f,
     223.0f},
    // 24: both 8, skill 5: motion 15's blows, the middle played twice.
    {8,
     0.25f,
     {{kNever}, {kNever}, {kNever}},
     {kThreeSwings[0], kThreeSwings[1], kThreeSwings[2]},
     {kNever, kNever},
     false,
     0.0f,
     {182.0f, 191.5f},
     {{kThreeParts[0], 0.22f, -0.2f, false, {19.0f, 0.06f, 3}},
      {kThreeParts[1], 0.22f, -0.2f, false, {19.0f, 0.06f, 3}},
      {kThreeParts[2], 0.22f, -0.2f, false, {19.0f, 0.06f, 3}}},
     Point::Named6,
     1.0f,
     nullptr,
     193.0f,
     195.0f},
};

// The rush's six phases, each working like a combo or charge motion with its own step and
// weaker blows (chain and end unused).
const ChargeMotion kRushPhases[6] = {
    // Like motion 0.
    {0,
     0.17f,
     {{{80.0f, 83.0f}, 0.12f, 0.0f}, {{82.8f, 83.0f}, -0.18f, 0.0f}, {kNever}},
     {{81.0f, 81.5f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     {80.0f, 83.0f},
     {{{81.0f, 82.5f}, 0.0f, -0.04f, false, {7.0f, 0.09f, 0}}, {kNever}, {kNever}},
     Point::Attack0,
     1.0f,
     nullptr,
     kOpen,
     kOpen},
    // Like motion 5.
    {0,
     0.21f,
     {{{111.5f, 114.0f}, 0.12f, 0.0f}, {kNever}, {kNever}},
     {{111.0f, 111.5f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     {111.5f, 113.0f},
     {{{111.5f, 112.5f}, 0.0f, -0.15f, false, {9.0f, 0.06f, 0}}, {kNever}, {kNever}},
     Point::Named9,
     1.0f,
     nullptr,
     kOpen,
     kOpen},
    // Like motion 12.
    {0,
     0.17f,
     {{{157.0f, 159.0f}, 0.15f, 0.0f}, {{158.8f, 159.2f}, -0.05f, 0.0f}, {kNever}},
     {{157.0f, 157.5f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     {157.0f, 159.0f},
     {{{157.0f, 157.7f}, 0.0f, -0.3f, false, {13.0f, 0.08f, 1}}, {kNever}, {kNever}},
     Point::Attack0,
     1.0f,
     nullptr,
     kOpen,
     kOpen},
    // Like motion 18, without its lunge.
    {0,
     0.18f,
     {{{196.0f, 198.0f}, 0.08f, -0.025f}, {{199.0f, 201.0f}, 0.1f, 0.0f}, {{200.8f, 201.2f}, -0.05f, 0.0f}},
     {{199.0f, 199.5f}, kNever, kNever},
     {kNever, kNever},
     false,
     0.0f,
     {196.0f, 201.0f},
     {{{196.0f, 198.5f}, 0.0f, 0.0f, false, {15.0f, 0.06f, 1}},
      {{199.0f, 200.5f}, 0.0f, 0.0f, false, {15.0f, 0.06f, 1}},
      {kNever}},
     Point::Named9,
     1.0f,
     nullptr,
     kOpen,
     kOpen},
    // Like motion 13.
    {0,
     0.11f,
     {{{224.0f, 227.0f}, 0.08f, 0.0f}, {kNever}, {kNever}},
     {{224.0f, 224.5f}, {226.0f, 226.5f}, kNever},
     {{224.0f, 225.0f}, {226.0f, 227.0f}},
     true,
     -0.1f,
     {224.0f, 227.0f},
     {{{224.0f, 225.0f}, 0.0f, 0.0f, false, {15.0f, 0.06f, 1}},
      {{226.0f, 226.8f}, 0.0f, 0.0f, false, {13.0f, 0.1f, 0}},
      {kNever}},
     Point::Attack0,
     1.0f,
     nullptr,
     kOpen,
     kOpen},
    // Like motion 14.
    {0,
     0.15f,
     {{{166.5f, 175.0f}, 0.36f, 0.0f}, {kNever}, {kNever}},
     {{167.0f, 167.5f}, kNever, kNever},
     {{166.5f, 173.0f}, kNever},
     false,
     -0.12f,
     {167.0f, 171.0f},
     {{{167.0f, 170.5f}, 0.0f, 0.0f, false, {39.0f, 0.06f, 5}}, {kNever}, {kNever}},
     Point::Named9,
     1.0f,
     nullptr,
     kOpen,
     kOpen},
};

// True when something was hit.
bool Strike(Character* hero, Point point, float reach, const Blow& b) {
  switch (point) {
    case Point::Named9:
      return !ApplyMeleeHit(g_HeroNamedFrames[4], 0, reach, b.power, b.step, 0, b.reaction);
    case Point::Named6:
      return !ApplyMeleeHit(g_HeroNamedFrames[3], 0, reach, b.power, b.step, 0, b.reaction);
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
  hero->animSet.setTime(hero->t);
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
    if (part.lunge != 0.0f && (!part.lungeWhileArmed || once == 0)) MoveFighter(hero, part.lunge);
    if (once == 0 && Strike(hero, m.point, m.reach, part.blow)) once = 1;
    return;
  }
  once = 0;
}

void EndMotion(Character* hero) {
  hero->state = 0;
  hero->t = 1.0f;
  ClearComboAndCharge(hero);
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
