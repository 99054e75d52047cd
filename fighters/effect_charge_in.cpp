// The charge-in sparks: forty points of light gathering from all sides into a fighter about
// to release a strong attack, passing through the centre and fading.
#include "fighters/effect_animators.hpp"
#include "fighters/effect_common.hpp"
#include "fighters/effect_fight_data.hpp"

using host::scene::Vec3;

Vec3 g_ChargeInOffsets[40];

namespace {

constexpr int kSparks = 40;

void StartChargeIn(int i, EffectSlot& s) {
  EffectElement* e = s.elements;
  e[0].t = 0.0f;
  s.state = 2;
  const host::scene::Frame& body = EffectFighterFrame(i);
  s.frame.setOrientation(body, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
  s.frame.setPosition(body, 0.0f, 1.0f, 0.0f);
  for (int k = 0; k < kSparks; ++k) {
    Vec3& d = g_ChargeInOffsets[k];
    d.x = static_cast<float>(EffectRandom(600)) * 0.01f - 3.0f;
    d.y = static_cast<float>(EffectRandom(600)) * 0.01f - 3.0f;
    d.z = static_cast<float>(EffectRandom(600)) * 0.01f - 3.0f;
    const Vec3 p = d * (1.0f - e[0].t);
    e[k].frame.setPosition(s.frame, p.x, p.y, p.z);
  }
}

void StepChargeIn(int, EffectSlot& s) {
  EffectElement* e = s.elements;
  float& t = e[0].t;
  t = t + 0.025f;
  if (t > 1.5f) {
    s.state = 100;  // released in the next call
    return;
  }
  // The sparks meet at the centre at t = 1 and fly on to half their distance beyond it.
  for (int k = 0; k < kSparks; ++k) {
    SetEffectColour(e[k], 1.2f - t, 1.2f - t, 1.5f - t);
    const Vec3 p = g_ChargeInOffsets[k] * (1.0f - t);
    e[k].frame.setPosition(s.frame, p.x, p.y, p.z);
    FaceEffectCamera(e[k].frame);
  }
}

}  // namespace

// No test of the active flag: the driver runs it for active fighters only.
void UpdateChargeInEffect(int i) {
  RunEffectStages(kChargeInSlot + i, i, true, {BuildChargeInEffect, StartChargeIn, StepChargeIn});
}
