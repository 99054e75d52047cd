// The aura rings: ring 12 pulses around the heroine while she charges and flares once on a
// request; ring 13 pulses around enemy 1 while it is of kind 4 or 7. Both are permanent.
#include "fighters/attack_buttons.hpp"
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_common.hpp"
#include "fighters/effect_fight_data.hpp"

int32_t g_AuraAngles[2];
int32_t g_AuraShrinking[2];

namespace {

bool IsAuraKind(int fighter) {
  const Character& c = g_Characters[fighter];
  return c.active && (c.kind == 4 || c.kind == 7);
}

void TurnAura(int w) {
  g_AuraAngles[w] += 5;
  if (g_AuraAngles[w] > 360) g_AuraAngles[w] = 0;
}

// Scale, place on the fighter and spin by the ring's angle.
void PlaceAura(int w, const EffectSlot& s, float t) {
  if (w == 0) s.frame.addScale(host::scene::Combine::Replace, t + 0.9f, t + 0.9f, t + 0.9f);
  else s.frame.addScale(host::scene::Combine::Replace, t + 2.0f, t + 1.0f, t + 2.0f);
  s.frame.setPosition(EffectFighterFrame(w), 0.0f, 0.0f, 0.0f);
  SpinEffectFrame(s.frame, g_AuraAngles[w]);
}

}  // namespace

void UpdateAuraRingEffect(int w) {
  EffectSlot& s = g_EffectSlots[kHeroAuraSlot + w];
  if (!s.elements) return;  // permanent: built with the game's resources
  float& t = s.elements[0].t;
  const bool charging = w == 0 && (g_HoldR > 10 || g_HoldL > 10) && s.state == 0;
  const bool enemyAura = w == 1 && s.state == 0 && IsAuraKind(1);
  if (charging || enemyAura) {
    TurnAura(w);
    // From t = 0 the ring grows, then swings between about 0.8 and 1.
    if (g_AuraShrinking[w] == 0) {
      t = t + 0.025f;
      if (t > 1.0f) g_AuraShrinking[w] = 1;
    } else {
      t = t - 0.025f;
      if (t < 0.8f) g_AuraShrinking[w] = 0;
    }
    if (IsAuraKind(w)) SetEffectColours(s, 0, 3, 1.0f, 0.6f, 0.6f);
    else SetEffectColours(s, 0, 3, 0.7f, 0.7f, 1.0f);
    PlaceAura(w, s, t);
    return;
  }
  if (w == 0 && s.state == 1) {  // the burst
    TurnAura(0);
    t = t + 0.1f;
    if (t > 5.0f) {
      s.state = 0;
      // Deliberate: the end tests "at least 10" while showing the ring needs "above 10".
      t = (g_HoldR >= 10 || g_HoldL >= 10) ? 0.0f : 1.0f;
    }
    SetEffectColours(s, 0, 3, 0.7f - 0.2f * t, 0.7f - 0.2f * t, 1.0f - 0.2f * t);
    PlaceAura(0, s, t);
    return;
  }
  s.state = 0;  // also clears a 100 left by a reset
  t = 0.0f;
  ParkEffectFrame(s.frame);
}
