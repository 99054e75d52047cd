// Elements 0-14 are emitted at the attack point, 15-29 are their in-between partners. Each
// element's t is its own clock; 0 means free.
#include "fighters/effect_sword_glow.hpp"

#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_frames.hpp"
#include "platform/graphics_device.hpp"
#include "world/resources.hpp"

int32_t g_SwordGlowTicks = 0;
float g_SwordGlowPoints[4][2][3];

namespace {

using host::scene::Frame;

constexpr int kElements = 30;
constexpr int kEmitters = 15;

// Attack point k: the heroine's two attack frames, then 0.2 in front of her named frames
// "AnimationFrame 9" and "AnimationFrame 6". A missing frame falls back to her body.
struct AttackPoint {
  const Frame* frame;
  float z;
};

AttackPoint PointOf(int k) {
  const Frame* f = nullptr;
  float z = 0.0f;
  switch (k) {
    case 0: f = &g_Characters[0].attackFrames[0]; break;
    case 1: f = &g_Characters[0].attackFrames[1]; break;
    case 2: f = &g_HeroNamedFrames[kAnimationFrame9], z = -0.2f; break;
    default: f = &g_HeroNamedFrames[kAnimationFrame6], z = -0.2f; break;
  }
  if (!*f) return {&EffectFighterFrame(0), z};
  return {f, z};
}

// Places the element at the attack point and returns that point in scene coordinates.
host::scene::Vec3 PlaceAtPoint(const EffectElement& e, int k) {
  const AttackPoint p = PointOf(k);
  e.frame.setPosition(*p.frame, 0.0f, 0.0f, p.z);
  return e.frame.getPosition(g_SceneFrame).value_or(host::scene::Vec3{});
}

void Grey(EffectElement& e) {
  const float c = 0.5f - 0.5f * e.t;
  SetEffectColour(e, c, c, c);
}

void Start(int k) {
  const int slot = kSwordGlowSlot + k;
  EffectSlot& s = g_EffectSlots[slot];
  s.state = 2;
  g_SwordGlowTicks = 0;
  // For k = 1 to 3 this is an enemy's body: it only decides where the parked quads wait.
  s.frame.setPosition(EffectFighterFrame(k), 0.0f, 0.0f, 0.0f);
  for (int i = 0; i < kElements; ++i) {
    EffectElement& e = s.elements[i];
    const host::scene::Vec3 p = PlaceAtPoint(e, k);
    for (float* point : g_SwordGlowPoints[k]) {
      point[0] = p.x;
      point[1] = p.y;
      point[2] = p.z;
    }
    e.t = 0.0f;
    ParkEffectFrame(e.frame, s.frame);
  }
}

void Emit(EffectSlot& s, int k, int i) {
  EffectElement& e = s.elements[i];
  EffectElement& partner = s.elements[i + kEmitters];
  e.t = 0.01f;
  partner.t = 0.06f;
  const host::scene::Vec3 p = PlaceAtPoint(e, k);
  float(&points)[2][3] = g_SwordGlowPoints[k];
  partner.frame.setPosition(g_SceneFrame, (points[0][0] + p.x) / 2.0f, (points[0][1] + p.y) / 2.0f,
                            (points[0][2] + p.z) / 2.0f);
  for (int a = 0; a < 3; ++a) points[1][a] = points[0][a];
  points[0][0] = p.x;
  points[0][1] = p.y;
  points[0][2] = p.z;
}

void Emitting(int k) {
  EffectSlot& s = g_EffectSlots[kSwordGlowSlot + k];
  g_SwordGlowTicks += 1;
  if (g_SwordGlowTicks > 2000) s.state = 3;
  const int32_t heroState = g_Characters[0].state;
  if (heroState >= 3 && heroState <= 8) s.state = 3;  // a hit reaction of the heroine
  bool emitted = false;
  for (int i = 0; i < kElements; ++i) {
    EffectElement& e = s.elements[i];
    if (e.t > 1.0f) {
      e.t = 0.0f;
      ParkEffectFrame(e.frame, s.frame);
    }
    if (e.t == 0.0f && i < kEmitters && !emitted) {
      Emit(s, k, i);
      emitted = true;
    } else if (e.t > 0.0f) {
      e.t += 0.075f;
      Grey(e);
      MoveEffectFrame(e.frame, 0.0f, 0.05f, 0.0f);
      FaceEffectCamera(e.frame);
    }
  }
}

void Fade(int k) {
  EffectSlot& s = g_EffectSlots[kSwordGlowSlot + k];
  if (!FadeTrail(s, kElements, {0.075f, 0.5f, 0.5f, 0.1f, false})) s.state = 100;
}

}  // namespace

void UpdateSwordGlowEffect(int k) {
  const int slot = kSwordGlowSlot + k;
  EffectSlot& s = g_EffectSlots[slot];
  if (s.state == 1) {
    // Built afresh on every start: the texture follows the skill selected now.
    if (s.frame) ReleaseEffectSlot(slot);
    if (!BuildSwordGlowEffect(k) || !EffectSlotBuilt(slot, kElements)) {
      ReleaseEffectSlot(slot);
      s.state = 100;
      return;
    }
    Start(k);
  }
  if ((s.state == 2 || s.state == 3) && !EffectSlotBuilt(slot, kElements)) s.state = 100;
  if (s.state == 2) Emitting(k);
  if (s.state == 3) Fade(k);
  if (s.state == 100) ReleaseEffectSlot(slot);
}
