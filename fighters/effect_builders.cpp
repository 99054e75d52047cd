// The builders of the fight's common effects (shadow, hit burst, dust ring, aura ring, damage
// numbers, barrier, charge-in sparks) and the steps every builder shares.
#include "fighters/effect_builders.hpp"

#include <new>

#include "fighters/effect_animators.hpp"
#include "platform/effect_visual.hpp"
#include "platform/graphics_device.hpp"

using host::scene::Frame;

namespace {

constexpr EffectLook kWhite{1.0f, 1.0f, 1.0f};
constexpr EffectLook kBlue{0.7f, 0.7f, 1.0f};

// Fills one element in dependency order: its frame hangs under the slot frame, and its visual is
// attached to its own frame. A false return cleans up nothing here; BuildEffectSlot then abandons
// the whole slot, including the elements already finished.
bool BuildElement(int slot, int e, const EffectElementRange& range, const EffectLook& look) {
  EffectSlot& s = g_EffectSlots[slot];
  EffectElement& element = s.elements[e];
  element.material = g_Direct3D.createMaterial();
  if (!element.material) return false;  // every colour write and draw needs it
  host::MaterialDesc desc;
  desc.emissive = {look.r, look.g, look.b, 0.0f};
  element.material.set(desc);
  element.frame = g_D3DRM.createFrame(s.frame);
  if (!element.frame) return false;
  return AttachEffectVisual(element.frame, &element.visual, slot, e, range.vertices, range.vertexCount, range.texture,
                            look.blend, look.zEnable);
}

}  // namespace

// Handles both stages at which a build can stop. With a slot frame the normal release applies;
// without one, no element has been built yet and only the bare array has to be freed. The constant
// false lets callers write "return AbandonEffectSlot(slot)".
bool AbandonEffectSlot(int slot) {
  EffectSlot& s = g_EffectSlots[slot];
  const int32_t state = s.state;
  if (s.frame) {
    ReleaseEffectSlot(slot);
  } else {
    delete[] s.elements;
    s.elements = nullptr;
  }
  s.state = state;  // a builder leaves the state to its animator
  return false;
}

// The slot is released only when the status is not Ok. After false its elements are gone, so the
// caller has to return at once without touching them.
bool EffectBuildStep(int slot, host::Status status) {
  return status == host::Status::Ok || AbandonEffectSlot(slot);
}

// Expects an empty slot, because the elements pointer is overwritten without freeing an earlier
// array. The last range has to end at `count`, otherwise the remaining elements stay zeroed,
// without material, frame or visual.
bool BuildEffectSlot(int slot, int count, std::initializer_list<EffectElementRange> ranges, const EffectLook& look) {
  EffectSlot& s = g_EffectSlots[slot];
  // The trailing () zeroes the elements, so every age t starts at 0. A failed allocation gives
  // null instead of throwing, and nothing needs releasing yet.
  s.elements = new (std::nothrow) EffectElement[count]();
  if (!s.elements) return false;
  s.count = count;
  s.frame = g_D3DRM.createFrame(g_SceneFrame);
  if (!s.frame) return AbandonEffectSlot(slot);
  int e = 0;
  for (const EffectElementRange& range : ranges) {
    // The index carries over between ranges: with ends 3 and 43, elements 0 to 2 use the first
    // template and 3 to 42 the second. The test against `count` keeps a too large end inside the
    // array.
    for (; e < range.end && e < count; ++e)
      if (!BuildElement(slot, e, range, look)) return AbandonEffectSlot(slot);
  }
  return true;
}

bool ParkEffectSlot(int slot, const Frame& ref, bool orient) {
  const Frame& f = g_EffectSlots[slot].frame;
  if (!EffectBuildStep(slot, f.setPosition(ref, 0.0f, 100.0f, 0.0f))) return false;
  return !orient || EffectBuildStep(slot, f.setOrientation(ref, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}));
}

// `quarter` must be 0 to 3 and is not checked. Quarters 0 and 1 are diagonal opposites: quarter 1
// starts at (0.5, 0.5), so its four vertices span 0.5 to 1 in both u and v.
void SetQuarterTexture(EffectElement& element, int quarter) {
  static constexpr float kCorner[4][2] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}};
  EffectVertex* v = element.visual.vertices;
  if (!v || element.visual.count < 4) return;
  const float a = kCorner[quarter][0], b = kCorner[quarter][1];
  v[0].u = a, v[0].v = b;
  v[1].u = a, v[1].v = b + 0.5f;
  v[2].u = a + 0.5f, v[2].v = b;
  v[3].u = a + 0.5f, v[3].v = b + 0.5f;
}

bool BuildShadowEffect(int n) {
  const int slot = kShadowSlot + n;
  EffectLook look = kWhite;
  look.blend = kBlendMultiply;
  if (!BuildEffectSlot(slot, 1, {{1, SquareVerts10, 4, kTexShadow}}, look)) return false;
  if (!ParkEffectSlot(slot, g_SceneFrame, true)) return false;
  const EffectSlot& s = g_EffectSlots[slot];
  // Turned to face up, the quad lies flat on the ground plane of its slot frame.
  return EffectBuildStep(slot, s.elements[0].frame.setOrientation(s.frame, {0, 1, 0}, {0, 0, 1}));
}

bool BuildHitBurstEffect(int n) {
  const int slot = kHitBurstSlot + n;
  const EffectSlot& s = g_EffectSlots[slot];
  // A failed step releases the slot, so an existing frame means a finished build that can be
  // reused.
  if (s.frame) return true;
  if (!BuildEffectSlot(slot, 43, {{3, CrossVerts04, 16, kTexAttack}, {43, SquareVerts005, 4, kTexShine}}, kWhite))
    return false;
  if (!ParkEffectSlot(slot, g_SceneFrame, true)) return false;
  // The core: facing along z, flat, facing along x.
  const host::scene::Vec3 turns[3][2] = {{{0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}}};
  for (int e = 0; e < 3; ++e)
    if (!EffectBuildStep(slot, s.elements[e].frame.setOrientation(s.frame, turns[e][0], turns[e][1]))) return false;
  return true;
}

bool BuildDustRingEffect(int n) {
  const int slot = kDustRingSlot + n;
  const EffectSlot& s = g_EffectSlots[slot];
  if (s.frame) return true;
  if (!BuildEffectSlot(slot, 21, {{1, CrossVerts04, 16, kTexImpact}, {21, SquareVerts07, 4, kTexSmoke}}, kWhite))
    return false;
  if (!ParkEffectSlot(slot, g_SceneFrame, true)) return false;
  return EffectBuildStep(slot, s.elements[0].frame.setOrientation(s.frame, {0, 1, 0}, {0, 0, 1}));
}

bool BuildAuraRingEffect(int n) {
  const int slot = kHeroAuraSlot + n;
  if (!BuildEffectSlot(slot, 3, {{3, ConeVerts, 26, kTexPower}}, kBlue)) return false;
  if (!ParkEffectSlot(slot, g_SceneFrame, true)) return false;
  // Three nested rings of different widths and heights.
  static constexpr float kScales[3][3] = {{0.7f, 1.0f, 0.7f}, {0.85f, 0.7f, 0.85f}, {1.0f, 0.5f, 1.0f}};
  // The narrowest ring is the tallest. The animator rescales only the slot frame, so these
  // proportions last for as long as the slot does.
  const EffectSlot& s = g_EffectSlots[slot];
  for (int e = 0; e < 3; ++e)
    s.elements[e].frame.addScale(host::scene::Combine::Replace, kScales[e][0], kScales[e][1], kScales[e][2]);
  return true;
}

bool BuildDamageNumberEffects(int n) {
  EffectLook look = kWhite;
  look.zEnable = 0;  // numbers stay visible through walls and fighters
  for (int k = 0; k < kDamageNumbersPerFighter; ++k) {
    // A fighter's slots lie four apart, interleaved with those of the other fighters: fighter 2
    // uses offsets 2, 6, 10 and so on. A failure releases only the slot being built; those
    // finished in earlier rounds stay.
    const int slot = kDamageNumberSlot + 4 * k + n;
    if (!BuildEffectSlot(slot, 3, {{3, SquareVerts02, 4, kTexFigure}}, look)) return false;
    if (!ParkEffectSlot(slot, g_SceneFrame, true)) return false;
    const EffectSlot& s = g_EffectSlots[slot];
    // Three quads side by side at x = -0.2, 0 and 0.2, centred on the slot frame.
    for (int j = 0; j < 3; ++j)
      if (!EffectBuildStep(slot, s.elements[j].frame.setPosition(s.frame, 0.2f * static_cast<float>(j) - 0.2f, 0, 0)))
        return false;
  }
  return true;
}

bool BuildBarrierEffect(int n) {
  const int slot = kBarrierSlot + n;
  const EffectSlot& s = g_EffectSlots[slot];
  if (s.frame) return true;
  if (!BuildEffectSlot(slot, 4, {{4, CrossVerts04, 16, kTexImpact}}, kBlue)) return false;
  // Parked relative to g_WorldFrame, although the slot frame itself is still created under
  // g_SceneFrame.
  if (!ParkEffectSlot(slot, g_WorldFrame, true)) return false;
  // Four discs standing at different headings around the vertical axis.
  const host::scene::Vec3 headings[4] = {{0, 0, 1}, {1, 0, 0}, {1, 0, -1}, {1, 0, 1}};
  // The two diagonal headings fill the gaps between the first two, so the planes of the discs
  // stand 45 degrees apart.
  for (int e = 0; e < 4; ++e)
    if (!EffectBuildStep(slot, s.elements[e].frame.setOrientation(s.frame, headings[e], {0, 1, 0}))) return false;
  return true;
}

bool BuildChargeInEffect(int n) {
  const int slot = kChargeInSlot + n;
  if (g_EffectSlots[slot].frame) return true;
  if (!BuildEffectSlot(slot, 40, {{40, SquareVerts005, 4, kTexShine}}, kWhite)) return false;
  return ParkEffectSlot(slot, g_SceneFrame, true);
}
