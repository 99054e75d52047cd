// The hit burst: a flash of three crossed quads and forty sparks flying out of a fighter hit.
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_common.hpp"
#include "fighters/effect_fight_data.hpp"

using host::scene::Vec3;

Vec3 g_HitBurstDirections[40];

namespace {

constexpr int kSparks = 40;

// Elements 0 to 2 are the flash quads and 3 to 42 the sparks. The t of elements 0 and 1 serves the
// whole burst, so neither is a clock of its own quad.
void StartHitBurst(int i, EffectSlot& s) {
  EffectElement* e = s.elements;
  e[0].t = 0.0f;     // the burst's clock
  e[1].t = 0.02f;    // its speed
  s.state = 2;
  const host::scene::Frame& body = EffectFighterFrame(i);
  s.frame.setOrientation(body, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
  s.frame.setPosition(body, 0.0f, 1.0f, -0.3f);  // in front of the fighter, who looks along -z
  for (int k = 0; k < 3; ++k) e[k].frame.setPosition(s.frame, 0.0f, 0.0f, 0.0f);
  for (int k = 0; k < kSparks; ++k) {
    Vec3& d = g_HitBurstDirections[k];
    d.x = static_cast<float>(EffectRandom(150)) * 0.02f - 1.5f;
    d.y = static_cast<float>(EffectRandom(150)) * 0.02f - 1.5f;
    // z runs from -4 to 0.95 while x and y stay within 1.5 of zero, so most sparks fly forwards
    // from the fighter.
    d.z = static_cast<float>(EffectRandom(100)) * 0.05f - 4.0f;
    const Vec3 p = d * e[0].t;
    e[3 + k].frame.setPosition(s.frame, p.x, p.y, p.z);
  }
}

void StepHitBurst(int, EffectSlot& s) {
  EffectElement* e = s.elements;
  float& t = e[0].t;
  float& speed = e[1].t;
  // The speed drops before it is used, so the first step is 0.0199; t passes 1 on the 59th step.
  speed = speed - 0.0001f;
  t = t + speed;
  if (t > 1.0f) {
    s.state = 100;  // released in the next call
    return;
  }
  // The flash is dark by t = 0.4, while the sparks lose blue at 1/3, green at 2/3 and red at 1,
  // going from white through yellow to red.
  SetEffectColours(s, 0, 3, 2.0f - 7.0f * t, 2.0f - 7.0f * t, 2.0f - 5.0f * t);
  SetEffectColours(s, 3, 3 + kSparks, 1.0f - t, 1.0f - 1.5f * t, 1.0f - 3.0f * t);
  for (int k = 0; k < kSparks; ++k) {
    const Vec3 p = g_HitBurstDirections[k] * t;
    e[3 + k].frame.setPosition(s.frame, p.x, p.y, p.z);
    FaceEffectCamera(e[3 + k].frame);
  }
  const Vec3 turns[3][2] = {{{0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}}};
  // The full size for this t, not an increase: 7.5 at t = 0.5 and 10 at t = 1, so growth slows
  // towards the end.
  const float scale = (2.0f - t) * t * 10.0f;
  for (int k = 0; k < 3; ++k) {
    e[k].frame.setOrientation(s.frame, turns[k][0], turns[k][1]);
    e[k].frame.addScale(host::scene::Combine::After, scale, scale, scale);
    e[k].frame.setPosition(s.frame, 0.0f, 0.0f, 0.0f);
  }
}

}  // namespace

void UpdateHitBurstEffect(int i) {
  RunEffectStages(kHitBurstSlot + i, i, g_Characters[i].active != 0, {BuildHitBurstEffect, StartHitBurst, StepHitBurst});
}
