// The barrier: four crossed discs spinning around a guarded fighter, bursting outward and
// fading when the guard runs out.
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_common.hpp"
#include "fighters/effect_fight_data.hpp"

int32_t g_BarrierAngles[4];

namespace {

// Spin, then scale `scale`, turned by the angle and placed on the fighter. The heroine's size
// and height are those of a radius of 0.8, whatever her record's radius.
void PlaceBarrier(int i, const EffectSlot& s, float scale) {
  g_BarrierAngles[i] += 4;
  if (g_BarrierAngles[i] > 360) g_BarrierAngles[i] = 0;
  s.frame.addScale(host::scene::Combine::Replace, scale, scale, scale);
  SpinEffectFrame(s.frame, g_BarrierAngles[i]);
  const float height = i == 0 ? 0.8f : g_Characters[i].radius;
  s.frame.setPosition(EffectFighterFrame(i), 0.0f, height, 0.0f);
}

}  // namespace

void UpdateBarrierEffect(int i) {
  const int slot = kBarrierSlot + i;
  EffectSlot& s = g_EffectSlots[slot];
  const int state = s.state;
  if (state != 1 && state != 2 && state != 3 && state != 4 && state != 100) return;
  if (!g_Characters[i].active) {
    s.state = 100;
    return;
  }
  if (state == 100) {
    g_BarrierAngles[i] = 0;
    ReleaseEffectSlot(slot);
    return;
  }
  if (state == 1) {
    if (!BuildBarrierEffect(i)) {
      s.state = 100;
      return;
    }
    SetEffectColours(s, 0, 4, 0.6f, 0.6f, 1.0f);
    s.state = 2;
  }
  if (!s.elements) {  // a running state written into an unbuilt slot
    s.state = 100;
    return;
  }
  const float radius = g_Characters[i].radius;
  if (s.state == 2) {
    PlaceBarrier(i, s, i == 0 ? 3.52f : radius * 4.4f);
    return;
  }
  float& t = s.elements[0].t;
  if (s.state == 3) {
    t = 0.0f;
    s.state = 4;
  }
  t = t + 0.05f;
  if (t > 1.0f) {
    s.state = 100;  // released in the next call
    return;
  }
  SetEffectColours(s, 0, 4, 0.6f - t, 0.6f - t, 1.0f - t);
  // The sphere starts smaller than it stood and swells beyond it while it fades.
  PlaceBarrier(i, s, i == 0 ? 3.0f * t + 2.56f : radius * 3.2f + 3.0f * t);
}
