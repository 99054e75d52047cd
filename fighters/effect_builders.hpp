// Shared steps of the effect builders (the builders themselves are declared in
// effect_animators.hpp): a slot is begun with its zeroed element array and frame, each element
// gets a material, a frame and a visual, and the slot frame is parked. Every step that fails
// releases what the slot holds so far and returns false, so no half-built slot is left behind.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "fighters/effect_slots.hpp"
#include "host/scene/scene.hpp"
#include "host/system/status.hpp"
#include "platform/vertex_templates.hpp"

// Texture numbers of the effects in g_Textures.
enum EffectTexture : int {
  kTexShadow = 0,
  kTexAttack = 1,
  kTexLight = 2,
  kTexImpact = 3,
  kTexSmoke = 4,
  kTexPower = 5,
  kTexFigure = 7,
  kTexIce = 9,
  kTexShine = 10,
  kTexFire = 16,
  kTexThunder = 17,
  kTexWind = 18,
  kTexThunderball = 32,
  kTexFire2 = 33,
  kTexHoly = 34,
  kTexIce2 = 35,
};

// Blend modes of EffectVisual.
constexpr int kBlendAdditive = 1;
constexpr int kBlendMultiply = 2;

// Elements from the previous range's end up to `end` (exclusive) use this template and texture.
struct EffectElementRange {
  int end;
  const Vertex* vertices;
  int vertexCount;
  int texture;
};

struct EffectLook {
  float r, g, b;  // emissive at build
  int blend = kBlendAdditive;
  uint8_t zEnable = 1;
};

// Allocates `count` zeroed elements, creates the slot frame under g_SceneFrame and builds every
// element with its material, frame and visual.
bool BuildEffectSlot(int slot, int count, std::initializer_list<EffectElementRange> ranges, const EffectLook& look);

// Parks the slot frame at (0, 100, 0) relative to `ref` and, if asked, orients it along
// (0, 0, 1) with up (0, 1, 0) relative to `ref`.
bool ParkEffectSlot(int slot, const host::scene::Frame& ref, bool orient);

// Ends a build: true when `status` is Ok, else the slot is released and false.
bool EffectBuildStep(int slot, host::Status status);

// Releases whatever a failed build left in the slot, keeping its state; returns false.
bool AbandonEffectSlot(int slot);

// Texture coordinates of element `element`'s quad showing one quarter of its texture.
void SetQuarterTexture(EffectElement& element, int quarter);
