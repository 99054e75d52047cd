// Effect slots: 200 fixed slots, one per effect kind and (mostly) per fighter. Any code requests
// an effect by writing the start state 1 into its slot; the effect driver builds, animates and
// releases it. Damage-number slots hold the number to show in `state` (0 = free).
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
  EffectElement* elements;   // `count` elements; null while the slot is not built
  int32_t state;             // 0 idle, 1 start request, 2..7 running, 100 finished
  int32_t count;
};

constexpr int kEffectSlotCount = 200;
extern EffectSlot g_EffectSlots[kEffectSlotCount];

// Slot numbers the fighters request (base + fighter slot where one per fighter).
constexpr int kHitBurstSlot = 4;
constexpr int kDustRingSlot = 8;
constexpr int kHeroAuraSlot = 12;
constexpr int kDamageNumberSlot = 16;  // 16 + 4k + fighter, k = 0..4
constexpr int kChargeInSlot = 49;
constexpr int kHealSlot = 78;
constexpr int kWhirlwindSlot = 86;
constexpr int kSwordGlowSlot = 94;
