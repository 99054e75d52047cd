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
  float add = 0.0f;
};

// Where the blow lands: attack point 0, or one of the heroine's named model frames.
enum class Point { Attack0, AnimationFrame9, AnimationFrame6 };

struct HitWindow {
  Span window;
  Span part;             // the blow: tested every tick in it until it connects
  float extraT = 0.0f;   // per tick in the part
  float lunge = 0.0f;    // per tick in the part (negative is forward)
  Point point = Point::Attack0;
  float reach = 1.0f, power = 0.0f, step = 0.0f;
  int reaction = 0;
};

// One motion as data, its fields grouped as the motion's timing, sound and movement, and hit
// window. A field left out is not used: no speed change, recovery jump or movement; reach 1.0.
struct ComboMotion {
  float step = 0.0f;
  Span jump;  // recovery jump [from, to) to jumpTarget
  float jumpTarget = 0.0f;
  float end = 0.0f;
  SpeedChange speeds[3];
  Span sound;
  Span moveWindow;
  float move = 0.0f;  // outside the blow
  HitWindow hit;
};

constexpr ComboMotion kComboMotions[10] = {
    // 0: R, first step of the R chain.
    {.step = 0.12f, .jump = {83.0f, 100.0f}, .jumpTarget = 101.0f, .end = 102.0f,
     .speeds = {{{80.0f, 83.0f}, 0.12f}, {{82.8f, 83.0f}, -0.18f}},
     .sound = {81.0f, 81.5f},
     .hit = {.window = {80.0f, 83.0f}, .part = {81.0f, 82.5f}, .lunge = -0.04f,
             .point = Point::Attack0, .power = 18.0f, .step = 0.09f, .reaction = 0}},
    // 1: R after motion 0.
    {.step = 0.12f, .jump = {85.0f, 100.0f}, .jumpTarget = 103.0f, .end = 104.0f,
     .speeds = {{{83.0f, 85.0f}, 0.1f}, {{84.8f, 85.0f}, -0.21f}},
     .sound = {83.0f, 83.5f},
     .hit = {.window = {83.0f, 85.0f}, .part = {83.0f, 84.5f}, .lunge = -0.04f,
             .point = Point::Attack0, .power = 20.0f, .step = 0.09f, .reaction = 0}},
    // 2: R after motion 1.
    {.step = 0.13f, .jump = {88.0f, 100.0f}, .jumpTarget = 105.0f, .end = 106.0f,
     .speeds = {{{87.8f, 88.2f}, -0.085f}},
     .sound = {85.0f, 85.5f},
     .hit = {.window = {86.0f, 88.0f}, .part = {86.0f, 87.5f}, .extraT = 0.1f, .lunge = -0.12f,
             .point = Point::Attack0, .power = 23.0f, .step = 0.078f, .reaction = 1}},
    // 3: R after motion 2.
    {.step = 0.13f, .jump = {91.0f, 100.0f}, .jumpTarget = 107.0f, .end = 108.0f,
     .speeds = {{{91.0f, kOpen}, -0.04f}, {{90.8f, 91.2f}, -0.06f}},
     .sound = {88.0f, 88.5f}, .moveWindow = {88.0f, 90.5f}, .move = -0.1f,
     .hit = {.window = {89.5f, 91.0f}, .part = {89.5f, 90.5f}, .extraT = 0.06f,
             .point = Point::Attack0, .power = 28.0f, .step = 0.06f, .reaction = 3}},
    // 4: R after motion 3, or after motion 10 from frame 92; last of the R chain.
    {.step = 0.18f, .end = 100.0f,
     .speeds = {{{96.0f, kOpen}, -0.05f}},
     .sound = {93.0f, 93.5f}, .moveWindow = {95.5f, 98.0f}, .move = -0.035f,
     .hit = {.window = {93.5f, 96.0f}, .part = {93.5f, 95.5f}, .extraT = 0.12f, .lunge = -0.1f,
             .point = Point::Attack0, .power = 34.0f, .step = 0.06f, .reaction = 5}},
    // 5: L, first step of the L chain.
    {.step = 0.16f, .jump = {113.0f, 128.0f}, .jumpTarget = 129.0f, .end = 132.0f,
     .speeds = {{{111.5f, 114.0f}, 0.12f}},
     .sound = {111.0f, 111.5f},
     .hit = {.window = {111.5f, 113.0f}, .part = {111.5f, 112.5f}, .lunge = -0.15f,
             .point = Point::AnimationFrame9, .power = 29.0f, .step = 0.06f, .reaction = 0}},
    // 6: L after motion 5.
    {.step = 0.14f, .jump = {117.0f, 128.0f}, .jumpTarget = 133.0f, .end = 134.0f,
     .speeds = {{{116.5f, 118.0f}, 0.07f}},
     .sound = {115.0f, 115.5f},
     .hit = {.window = {115.5f, 117.0f}, .part = {115.5f, 116.5f}, .lunge = -0.15f,
             .point = Point::AnimationFrame6, .power = 28.0f, .step = 0.08f, .reaction = 1}},
    // 7: L after motion 6.
    {.step = 0.11f, .jump = {121.0f, 128.0f}, .jumpTarget = 135.0f, .end = 136.0f,
     .speeds = {{{120.9f, 121.2f}, -0.08f}},
     .sound = {119.0f, 119.5f},
     .hit = {.window = {119.5f, 121.0f}, .part = {119.5f, 120.5f}, .extraT = 0.07f, .lunge = -0.3f,
             .point = Point::AnimationFrame9, .reach = 1.5f, .power = 36.0f, .step = 0.06f, .reaction = 3}},
    // 8: L after motion 7; last of the L chain.
    {.step = 0.15f, .end = 128.0f,
     .speeds = {{{123.0f, 124.0f}, -0.1f}, {{123.0f, 125.0f}, 0.15f}, {{125.9f, 126.2f}, -0.12f}},
     .sound = {125.0f, 125.5f},
     .hit = {.window = {124.5f, 126.0f}, .part = {124.5f, 125.5f}, .lunge = -0.3f,
             .point = Point::AnimationFrame6, .power = 45.0f, .step = 0.06f, .reaction = 4}},
    // 9: L after motion 1 (the R, L branch).
    {.step = 0.1f, .end = 145.0f,
     .speeds = {{{141.0f, 142.0f}, 0.14f}, {{141.8f, 142.2f}, -0.05f}},
     .sound = {141.0f, 141.5f},
     .hit = {.window = {141.0f, 142.0f}, .part = {141.0f, 141.7f}, .lunge = -0.2f,
             .point = Point::AnimationFrame9, .power = 32.0f, .step = 0.06f, .reaction = 3}},
};

const host::scene::Frame& PointFrame(const Character* hero, Point point) {
  switch (point) {
    case Point::AnimationFrame9: return g_HeroNamedFrames[kAnimationFrame9];
    case Point::AnimationFrame6: return g_HeroNamedFrames[kAnimationFrame6];
    case Point::Attack0: break;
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
  for (const SpeedChange& s : m.speeds) {
    if (s.span.holds(hero->t)) hero->t += s.add;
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

  if (m.jump.from <= hero->t && hero->t < m.jump.to) {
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
