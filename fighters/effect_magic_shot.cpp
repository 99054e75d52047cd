// Element 0 is the head, 1-19 the tail; each element's t is its fade value.
#include "fighters/effect_magic_shot.hpp"

#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_frames.hpp"
#include "fighters/melee_hit.hpp"

int32_t g_MagicShotTicks = 0;

namespace {

using host::scene::Vec3;

constexpr int kElements = 20;
constexpr int kFireTexture = 33;

struct ShotHit {
  bool everyCall;  // else only when the count is a multiple of 4
  float power;
  int element;
  int reaction;
  int32_t onHit;  // added to the count by a hit
};

// By the caster while it is active (kinds 3, 4, 7), else by the head's texture (fire or holy).
ShotHit HitOf(int n, const EffectSlot& s) {
  const Character& caster = g_Characters[n];
  if (caster.active) {
    if (caster.kind == 3) return {false, 3.0f, 0, 2, 8};
    if (caster.kind == 4) return {true, 30.0f, 0, 4, 55};
    if (caster.kind == 7) return {true, 20.0f, 0, 2, 55};
  }
  if (s.elements[0].visual.texture == kFireTexture) return {false, 12.0f, 1, 2, 8};
  return {false, 70.0f, 4, 4, 55};
}

void Grey(EffectElement& e) {
  const float c = 1.0f - e.t;
  SetEffectColour(e, c, c, c);
}

void Start(int n) {
  EffectSlot& s = g_EffectSlots[kMagicShotSlot + n];
  for (int i = 0; i < kElements; ++i) {
    EffectElement& e = s.elements[i];
    e.t = static_cast<float>(i + 1) * 0.05f;
    Grey(e);
    e.frame.setPosition(s.frame, 0.0f, 0.0f, 0.1f * static_cast<float>(i));
  }
  s.state = 2;
  g_MagicShotTicks = 0;
  const host::scene::Frame& body = EffectFighterFrame(n);
  s.frame.setPosition(body, 0.0f, 1.0f, -1.0f);
  s.frame.setOrientation(body, Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 1.0f, 0.0f});
}

void Fly(int n) {
  EffectSlot& s = g_EffectSlots[kMagicShotSlot + n];
  g_MagicShotTicks += 1;
  MoveEffectFrame(s.frame, 0.0f, 0.0f, -0.1f);
  for (int i = 0; i < kElements; ++i) FaceEffectCamera(s.elements[i].frame);
  const ShotHit hit = HitOf(n, s);
  if (hit.everyCall || g_MagicShotTicks % 4 == 0) {
    if (!ApplyMeleeHit(s.frame, n, 1.0f, hit.power, 0.06f, hit.element, hit.reaction)) g_MagicShotTicks += hit.onHit;
  }
  if (g_MagicShotTicks > 55) s.state = 3;
}

void Fade(int n) {
  EffectSlot& s = g_EffectSlots[kMagicShotSlot + n];
  if (!FadeTrail(s, kElements, {0.1f, 1.0f, 1.0f, 0.01f, true})) s.state = 100;
}

}  // namespace

void UpdateMagicShotEffect(int n) {
  const int slot = kMagicShotSlot + n;
  EffectSlot& s = g_EffectSlots[slot];
  if (s.state == 1) {
    if (!g_Characters[n].active) {
      s.state = 100;
      return;  // released in the next call
    }
    // Built afresh on every start: texture, shape and sound follow the caster of the moment.
    if (s.frame) ReleaseEffectSlot(slot);
    if (!BuildMagicShotEffect(n) || !EffectSlotBuilt(slot, kElements)) {
      ReleaseEffectSlot(slot);
      s.state = 100;
      return;
    }
    Start(n);
  }
  if ((s.state == 2 || s.state == 3) && !EffectSlotBuilt(slot, kElements)) s.state = 100;
  if (s.state == 2) Fly(n);
  if (s.state == 3) Fade(n);
  if (s.state == 100) ReleaseEffectSlot(slot);
}
