/*
 * Holds the slot table, runs the animators over it once per update and frees what finished effects
 * built. Requests and endings both travel through a slot's state: an animator that finds 100 there
 * hands the slot to ReleaseEffectSlot. CreateEffects builds the permanent slots, and
 * ResetEffectSlots ends the others by writing 100 and running the animators.
 */
#include "fighters/effect_slots.hpp"

#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "host/render/render.hpp"
#include "platform/graphics_device.hpp"

EffectSlot g_EffectSlots[kEffectSlotCount];

void UpdateEffects() {
  for (int i = 0; i < 4; ++i) {
    UpdateHitBurstEffect(i);
    UpdateDustRingEffect(i);
    UpdateThunderShotEffect(i);
    UpdateThunderWaveEffect(i);
    UpdateBeamEffect(i);
    UpdateHealSparkleEffect(i);
    UpdateIceSpikeEffect(i);
    UpdateWhirlwindEffect(i);
    UpdateDamageNumberEffects(i);
    // Deliberate: an inactive fighter's barrier and charge-in stay frozen as they are until an
    // active fighter takes the slot again.
    if (g_Characters[i].active) {
      UpdateBarrierEffect(i);
      UpdateChargeInEffect(i);
    }
  }
  for (int k = 0; k < 4; ++k) {
    UpdateSwordGlowEffect(k);
    UpdateMagicShotEffect(k);
  }
  UpdateAuraRingEffect(0);
  UpdateAuraRingEffect(1);
  UpdateCrystalSpikeEffect(0);
  UpdateThunderStormEffect(0);
}

void ReleaseEffectSlot(int slot) {
  if (slot < 0 || slot >= kEffectSlotCount) return;
  EffectSlot& s = g_EffectSlots[slot];
  // An unbuilt slot leaves before its state is cleared, so a 100 written into it stays there after
  // this call.
  if (!s.frame) return;
  s.state = 0;
  if (s.elements) {
    for (int e = 0; e < s.count; ++e) {
      EffectElement& element = s.elements[e];
      if (element.material) host::release(element.material);
      if (element.frame) {
        // Children are detached and released while the slot frame still exists; the slot frame
        // goes last.
        s.frame.deleteChild(element.frame);
        host::scene::release(element.frame);
      }
    }
  }
  delete[] s.elements;
  s.elements = nullptr;
  g_SceneFrame.deleteChild(s.frame);
  host::scene::release(s.frame);
}

bool CreateEffects() {
  for (int c = 0; c < 4; ++c) {
    if (!BuildShadowEffect(c)) return false;
    if (!BuildAuraRingEffect(c)) return false;
    if (!BuildDamageNumberEffects(c)) return false;
  }
  return true;
}

void ResetEffectSlots() {
  // The two loops step around the damage numbers, slots 16 to 35, because their state is the value
  // shown and 100 would appear as a number.
  for (int s = kHitBurstSlot; s < kDamageNumberSlot; ++s) g_EffectSlots[s].state = 100;
  for (int s = kDamageNumberSlot + 4 * kDamageNumbersPerFighter; s < kEffectSlotCount; ++s)
    g_EffectSlots[s].state = 100;
  UpdateEffects();
}
