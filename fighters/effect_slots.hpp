// Effect slots: 200 fixed slots, one per effect kind and (mostly) per fighter. Any code requests
// an effect by writing the start state 1 into its slot; the effect driver builds, animates and
// releases it. Damage-number slots hold the number to show in `state` (0 = free); shadow slots
// hold 1 while the shadow is shown.
//
// Slot map (base + fighter 0..3 unless said otherwise):
//   0 shadow quad (permanent)      4 hit burst           8 dust ring
//  12 aura ring (permanent)       16 damage numbers, 16 + 4k + fighter, k = 0..4 (permanent)
//  38 barrier                     49 charge-in sparks   53 crystal spikes (heroine)
//  65 thunder shot                69 thunder wave       73 thunder storm (heroine)
//  74 green beam                  78 heal sparkle       82 ice spikes, group 0..3
//  86 whirlwind                   94 sword glow, attack point 0..3
//  98 magic shot                  36-37, 42-48, 54-64, 90-93, 102-199 not used
#pragma once

#include <cstdint>

#include "host/scene/scene.hpp"
#include "platform/effect_visual.hpp"

struct EffectElement {
  host::scene::Frame frame;  // child of the slot frame, carries the element's visual
  EffectVisual visual;
  host::Material material;  // emissive colour only; lights the element's strip
  float t;  // the animator's own clock (or speed, or phase) for this element
};

struct EffectSlot {
  host::scene::Frame frame;  // child of g_SceneFrame; null while the slot is not built
  EffectElement* elements;   // `count` zeroed elements from new[]; null while the slot is not built
  int32_t state;             // 0 idle, 1 start request, 2..7 running, 100 finished
  int32_t count;             // set by the builder, kept by a release
};

constexpr int kEffectSlotCount = 200;
extern EffectSlot g_EffectSlots[kEffectSlotCount];

// Slot numbers (base + fighter slot where one per fighter).
constexpr int kShadowSlot = 0;
constexpr int kHitBurstSlot = 4;
constexpr int kDustRingSlot = 8;
constexpr int kHeroAuraSlot = 12;
constexpr int kDamageNumberSlot = 16;  // 16 + 4k + fighter, k = 0..4
constexpr int kDamageNumbersPerFighter = 5;
constexpr int kBarrierSlot = 38;
constexpr int kChargeInSlot = 49;
constexpr int kCrystalSpikeSlot = 53;
constexpr int kThunderShotSlot = 65;
constexpr int kThunderWaveSlot = 69;
constexpr int kThunderStormSlot = 73;
constexpr int kBeamSlot = 74;
constexpr int kHealSlot = 78;
constexpr int kIceSpikeSlot = 82;
constexpr int kWhirlwindSlot = 86;
constexpr int kSwordGlowSlot = 94;
constexpr int kMagicShotSlot = 98;

// Runs every animator once in the fixed order (see effect_slots.cpp). The order decides whether
// a request written during the run is seen in the same tick or the next.
void UpdateEffects();

// Releases a built slot: state 0, elements and their objects released, slot frame detached
// from the scene and released; `count` kept. Does nothing to a slot with no frame.
void ReleaseEffectSlot(int slot);

// Builds the permanent slots (shadow, aura ring, damage numbers of each fighter); false at the
// first builder that fails, leaving what was built so far.
bool CreateEffects();

// Room reset of the effects: slots 4 to 15 and 36 to 199 get state 100, then the driver runs
// once and releases every on-request slot whose animator runs. Shadows and damage numbers are
// left alone.
void ResetEffectSlots();
