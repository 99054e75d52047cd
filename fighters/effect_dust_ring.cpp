// The dust ring: a flat ring growing on the ground with twenty dust puffs where a fighter lands.
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_common.hpp"
#include "fighters/effect_fight_data.hpp"
#include "platform/graphics_device.hpp"

using host::scene::Vec3;

Vec3 g_DustOffsets[4][20];

namespace {

constexpr int kPuffs = 20;

void StartDustRing(int i, EffectSlot& s) {
  EffectElement* e = s.elements;
  e[0].t = 0.1f;
  s.state = 2;
  const Character& c = g_Characters[i];
  // The ring stays where the fighter was at the request; its axes stay the scene's.
  s.frame.setPosition(g_SceneFrame, c.pos[0], c.pos[1] + 0.05f, c.pos[2]);
  e[0].frame.setPosition(s.frame, 0.0f, 0.01f, 0.0f);
  for (int k = 0; k < kPuffs; ++k) {
    Vec3& d = g_DustOffsets[i][k];
    d.x = static_cast<float>(EffectRandom(200)) * 0.01f - 1.0f;
    d.y = static_cast<float>(EffectRandom(100)) * 0.002f;
    d.z = static_cast<float>(EffectRandom(200)) * 0.01f - 1.0f;
    e[1 + k].frame.setPosition(s.frame, d.x, d.y, d.z);
  }
}

void StepDustRing(int i, EffectSlot& s) {
  EffectElement* e = s.elements;
  float& t = e[0].t;
  t = t + 0.015f;
  if (t > 1.0f) {
    s.state = 100;  // released in the next call
    return;
  }
  SetEffectColours(s, 0, 1 + kPuffs, 1.0f - 1.2f * t, 1.0f - 1.2f * t, 1.0f - t);
  for (int k = 0; k < kPuffs; ++k) {
    // Stepped along the axes the puff had after the previous tick's turn.
    const Vec3& d = g_DustOffsets[i][k];
    const host::scene::Frame& puff = e[1 + k].frame;
    puff.setPosition(puff, 0.02f * d.x, 0.1f * d.y, 0.02f * d.z);
    FaceEffectCamera(puff);
  }
  const float scale = (2.0f - t) * t * 5.0f;
  e[0].frame.setOrientation(s.frame, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  e[0].frame.addScale(host::scene::Combine::After, scale, scale, scale);
  e[0].frame.setPosition(s.frame, 0.0f, 0.01f, 0.0f);
}

}  // namespace

void UpdateDustRingEffect(int i) {
  RunEffectStages(kDustRingSlot + i, i, g_Characters[i].active != 0, {BuildDustRingEffect, StartDustRing, StepDustRing});
}
