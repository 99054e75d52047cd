// Element i is ring i, 0.2 above ring i - 1; element 0's t is the whirlwind's clock.
#include "fighters/effect_whirlwind.hpp"

#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_frames.hpp"
#include "fighters/melee_hit.hpp"

int32_t g_WhirlwindHitLatch = 0;

namespace {

using host::scene::Vec3;

constexpr int kRings = 10;
constexpr float kRingWidths[kRings] = {3.0f, 2.6f, 2.2f, 2.0f, 2.2f, 2.6f, 3.0f, 3.4f, 3.8f, 4.4f};
constexpr float kSpinPerTick = 0.17453292f;  // 10 degrees

void Step(int n) {
  const int slot = kWhirlwindSlot + n;
  EffectSlot& s = g_EffectSlots[slot];
  float& t = s.elements[0].t;
  t += 0.005f;
  if (t > 1.0f) s.state = 100;  // the rest of this call still runs
  const float t2 = 2.0f * t;
  for (int i = 0; i < kRings; ++i) SetEffectColour(s.elements[i], 2.0f - t2, 1.9f - t2, 1.6f - t2);
  for (int i = 0; i < kRings; ++i) {
    EffectElement& ring = s.elements[i];
    const float w = t * kRingWidths[i];
    ring.frame.addScale(host::scene::Combine::Replace, w, 1.0f, w);
    ring.frame.setPosition(s.frame, 0.0f, 0.2f * static_cast<float>(i), 0.0f);
  }
  s.frame.setPosition(EffectFighterFrame(n), 0.0f, 0.25f, 0.0f);
  s.frame.setRotation(s.frame, Vec3{0.0f, 1.0f, 0.0f}, kSpinPerTick);
  if (t < 0.8f) {
    if (g_WhirlwindHitLatch == 0) {
      // A fighter without a body frame cannot be a hit point: the test then finds nobody.
      if (!ApplyMeleeHit(g_Characters[n].frame, n, 2.0f, 20.0f, 0.1f, 0, 4)) g_WhirlwindHitLatch = 1;
    } else {
      g_WhirlwindHitLatch = 0;
    }
  }
}

}  // namespace

void UpdateWhirlwindEffect(int n) {
  const int slot = kWhirlwindSlot + n;
  EffectSlot& s = g_EffectSlots[slot];
  if (s.state == 1) {
    if (!g_Characters[n].active) {
      s.state = 100;
      return;  // released in the next call
    }
    if (!BuildWhirlwindEffect(n) || !EffectSlotBuilt(slot, kRings)) {
      s.state = 100;
      return;
    }
    s.state = 2;
    s.elements[0].t = 0.5f;
  }
  if (s.state == 2) {
    if (EffectSlotBuilt(slot, kRings)) {
      Step(n);
    } else {
      s.state = 100;
    }
  }
  if (s.state == 100) ReleaseEffectSlot(slot);
}
