// The heroine's combo motions 0 to 9 as data for one engine, plus the branch motion 10 and the
// burst escape 26. Each tick: pose, step and speed changes, movement, swing sound, hit window,
// recovery jump, end. Windows are inclusive and tested in single precision on the `t` left by
// the steps before; the tick counts of every motion depend on that order and rounding.
#include "fighters/attack_buttons.hpp"
#include "fighters/effect_slots.hpp"
#include "fighters/hero_motions.hpp"
#include "fighters/melee_hit.hpp"
#include "fighters/motion_script.hpp"
#include "platform/sound.hpp"
#include "world/resources.hpp"

int32_t g_ComboMotionHitFlags[10] = {};

namespace {

struct SpeedChange {
  Span span;
  float add;
};

enum class HitPoint { Attack0, AnimationFrame9, AnimationFrame6 };

struct HitWindow {
  Span window;
  Span part;      // the blow: tested every tick in it until it connects
  float extraT;   // per tick in the part
  float lunge;    // per tick in the part (negative is forward)
  HitPoint point;
  float reach, power, step;
  int reaction;
};

struct ComboMotion {
  float step;
  SpeedChange speeds[3];
  int speedCount;
  Span sound;
  Span moveWindow;
  float move;  // 0: no movement outside the blow
  HitWindow hit;
  Span jump;  // recovery jump [from, to) to jumpTarget; from 0 means none
  float jumpTarget;
  float end;
};

constexpr ComboMotion kComboMotions[10] = {
    // 0: R, first step of the R chain.
    {0.12f, {{{80.0f, 83.0f}, 0.12f}, {{82.8f, 83.0f}, -0.18f}}, 2, {81.0f, 81.5f}, kNever, 0.0f,
     {{80.0f, 83.0f}, {81.0f, 82.5f}, 0.0f, -0.04f, HitPoint::Attack0, 1.0f, 18.0f, 0.09f, 0},
     {83.0f, 100.0f}, 101.0f, 102.0f},
    // 1: R after motion 0.
    {0.12f, {{{83.0f, 85.0f}, 0.1f}, {{84.8f, 85.0f}, -0.21f}}, 2, {83.0f, 83.5f}, kNever, 0.0f,
     {{83.0f, 85.0f}, {83.0f, 84.5f}, 0.0f, -0.04f, HitPoint::Attack0, 1.0f, 20.0f, 0.09f, 0},
     {85.0f, 100.0f}, 103.0f, 104.0f},
    // 2: R after motion 1.
    {0.13f, {{{87.8f, 88.2f}, -0.085f}}, 1, {85.0f, 85.5f}, kNever, 0.0f,
     {{86.0f, 88.0f}, {86.0f, 87.5f}, 0.1f, -0.12f, HitPoint::Attack0, 1.0f, 23.0f, 0.078f, 1},
     {88.0f, 100.0f}, 105.0f, 106.0f},
    // 3: R after motion 2.
    {0.13f, {{{91.0f, kOpen}, -0.04f}, {{90.8f, 91.2f}, -0.06f}}, 2, {88.0f, 88.5f},
     {88.0f, 90.5f}, -0.1f,
     {{89.5f, 91.0f}, {89.5f, 90.5f}, 0.06f, 0.0f, HitPoint::Attack0, 1.0f, 28.0f, 0.06f, 3},
     {91.0f, 100.0f}, 107.0f, 108.0f},
    // 4: R after motion 3, or after motion 10 from frame 92; last of the R chain.
    {0.18f, {{{96.0f, kOpen}, -0.05f}}, 1, {93.0f, 93.5f}, {95.5f, 98.0f}, -0.035f,
     {{93.5f, 96.0f}, {93.5f, 95.5f}, 0.12f, -0.1f, HitPoint::Attack0, 1.0f, 34.0f, 0.06f, 5},
     kNever, 0.0f, 100.0f},
    // 5: L, first step of the L chain.
    {0.16f, {{{111.5f, 114.0f}, 0.12f}}, 1, {111.0f, 111.5f}, kNever, 0.0f,
     {{111.5f, 113.0f}, {111.5f, 112.5f}, 0.0f, -0.15f, HitPoint::AnimationFrame9, 1.0f, 29.0f, 0.06f, 0},
     {113.0f, 128.0f}, 129.0f, 132.0f},
    // 6: L after motion 5.
    {0.14f, {{{116.5f, 118.0f}, 0.07f}}, 1, {115.0f, 115.5f}, kNever, 0.0f,
     {{115.5f, 117.0f}, {115.5f, 116.5f}, 0.0f, -0.15f, HitPoint::AnimationFrame6, 1.0f, 28.0f, 0.08f, 1},
     {117.0f, 128.0f}, 133.0f, 134.0f},
    // 7: L after motion 6.
    {0.11f, {{{120.9f, 121.2f}, -0.08f}}, 1, {119.0f, 119.5f}, kNever, 0.0f,
     {{119.5f, 121.0f}, {119.5f, 120.5f}, 0.07f, -0.3f, HitPoint::AnimationFrame9, 1.5f, 36.0f, 0.06f, 3},
     {121.0f, 128.0f}, 135.0f, 136.0f},
    // 8: L after motion 7; last of the L chain.
    {0.15f,
     {{{123.0f, 124.0f}, -0.1f}, {{123.0f, 125.0f}, 0.15f}, {{125.9f, 126.2f}, -0.12f}},
     3, {125.0f, 125.5f}, kNever, 0.0f,
     {{124.5f, 126.0f}, {124.5f, 125.5f}, 0.0f, -0.3f, HitPoint::AnimationFrame6, 1.0f, 45.0f, 0.06f, 4},
     kNever, 0.0f, 128.0f},
    // 9: L after motion 1 (the R, L branch).
    {0.1f, {{{141.0f, 142.0f}, 0.14f}, {{141.8f, 142.2f}, -0.05f}}, 2, {141.0f, 141.5f}, kNever,
     0.0f,
     {{141.0f, 142.0f}, {141.0f, 141.7f}, 0.0f, -0.2f, HitPoint::AnimationFrame9, 1.0f, 32.0f, 0.06f, 3},
     kNever, 0.0f, 145.0f},
};

const host::scene::Frame& PointFrame(const Character* hero, HitPoint point) {
  switch (point) {
    case HitPoint::AnimationFrame9: return g_HeroNamedFrames[kAnimationFrame9];
    case HitPoint::AnimationFrame6: return g_HeroNamedFrames[kAnimationFrame6];
    case HitPoint::Attack0: break;
  }
  return hero->attackFrames[0];
}

void EndComboMotion(Character* hero) {
  ReturnToIdle(hero);
  ClearComboQueue(hero);  // the charge code stays: a late charge starts from idle next tick
}

bool RunComboMotion(Character* hero, int number) {
  const ComboMotion& m = kComboMotions[number];
  int32_t& once = g_ComboMotionHitFlags[number];

  Pose(hero);
  hero->t += m.step;
  for (int i = 0; i < m.speedCount; ++i) {
    if (m.speeds[i].span.holds(hero->t)) hero->t += m.speeds[i].add;
  }
  if (m.move != 0.0f && m.moveWindow.holds(hero->t)) MoveFighter(hero, m.move);
  if (m.sound.holds(hero->t)) PlaySoundEffect(kSwingSound);

  const HitWindow& hit = m.hit;
  if (hit.window.holds(hero->t)) {
    if (hit.part.holds(hero->t)) {
      if (hit.extraT != 0.0f) hero->t += hit.extraT;
      if (hit.lunge != 0.0f) MoveFighter(hero, hit.lunge);
      if (once == 0 && !ApplyMeleeHit(PointFrame(hero, hit.point), 0, hit.reach, hit.power,
                                      hit.step, 0, hit.reaction)) {
        once = 1;
      }
    } else {
      once = 0;
    }
  }

  if (m.jump.from != 0.0f && m.jump.from <= hero->t && hero->t < m.jump.to) {
    hero->t = m.jumpTarget;
  }
  if (hero->t >= m.end) EndComboMotion(hero);
  return true;
}

}  // namespace

bool UpdateHeroMotion00(Character* hero) { return RunComboMotion(hero, 0); }
bool UpdateHeroMotion01(Character* hero) { return RunComboMotion(hero, 1); }
bool UpdateHeroMotion02(Character* hero) { return RunComboMotion(hero, 2); }
bool UpdateHeroMotion03(Character* hero) { return RunComboMotion(hero, 3); }
bool UpdateHeroMotion04(Character* hero) { return RunComboMotion(hero, 4); }
bool UpdateHeroMotion05(Character* hero) { return RunComboMotion(hero, 5); }
bool UpdateHeroMotion06(Character* hero) { return RunComboMotion(hero, 6); }
bool UpdateHeroMotion07(Character* hero) { return RunComboMotion(hero, 7); }
bool UpdateHeroMotion08(Character* hero) { return RunComboMotion(hero, 8); }
bool UpdateHeroMotion09(Character* hero) { return RunComboMotion(hero, 9); }

// Motion 7 + R: a short step that becomes motion 4 at frame 92, which then makes its own hit.
bool UpdateHeroMotion10(Character* hero) {
  Pose(hero);
  hero->t += 0.15f;
  MoveFighter(hero, -0.02f);
  if (hero->t >= 149.0f) {
    hero->motion = 4;
    hero->t = 92.0f;
  }
  return true;
}

// The burst escape: no hit of its own; the whirlwind it requests does the damage.
bool UpdateHeroMotion26(Character* hero) {
  Pose(hero);
  hero->t += 0.05f;
  if (61.8f <= hero->t && hero->t <= 62.2f) hero->t -= 0.04f;
  if (61.0f <= hero->t && hero->t <= 61.2f) {
    g_EffectSlots[kHeroAuraSlot].state = 1;
    g_EffectSlots[kChargeInSlot].state = 1;
    g_EffectSlots[kWhirlwindSlot].state = 1;
  }
  if (hero->t >= 63.0f) EndComboMotion(hero);
  return true;
}
