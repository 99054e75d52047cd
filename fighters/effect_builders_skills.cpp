// The builders of the skill and item effects: spikes, thunder, beam, heal sparkles, whirlwind,
// sword glow and magic shot.
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_builders.hpp"
#include "platform/effect_visual.hpp"
#include "platform/graphics_device.hpp"
#include "platform/sound.hpp"
#include "world/item_data.hpp"

namespace {

constexpr EffectLook kWhite{1.0f, 1.0f, 1.0f};

// Crystal and ice spikes: twenty triangles of ice and twenty smoke quads parked inside the slot.
bool BuildSpikes(int slot) {
  const EffectSlot& s = g_EffectSlots[slot];
  if (s.frame) return true;
  if (!BuildEffectSlot(slot, 40, {{20, TriangleVerts, 3, kTexIce}, {40, SquareVerts10, 4, kTexSmoke}},
                       {0.7f, 0.7f, 0.6f}))
    return false;
  if (!ParkEffectSlot(slot, g_SceneFrame, false)) return false;
  for (int e = 20; e < 40; ++e)
    if (!EffectBuildStep(slot, s.elements[e].frame.setPosition(s.frame, 0.0f, 100.0f, 0.0f))) return false;
  // Every third triangle shows the whole texture's apex rather than the template's mapping.
  for (int e = 0; e < 20; e += 3) {
    EffectVertex* v = s.elements[e].visual.vertices;
    if (!v) continue;
    v[0].u = 0.5f, v[0].v = 0.01f;
    v[1].u = 0.01f, v[1].v = 0.99f;
    v[2].u = 0.99f, v[2].v = 0.99f;
  }
  return true;
}

// Thunder: `bolts` ribbons and as many glow quads, every element at the slot's origin.
bool BuildThunder(int slot, int bolts) {
  const EffectSlot& s = g_EffectSlots[slot];
  if (s.frame) return true;
  if (!BuildEffectSlot(slot, 2 * bolts,
                       {{bolts, RibbonBandVerts, 22, kTexThunder}, {2 * bolts, SquareVerts07, 4, kTexLight}}, kWhite))
    return false;
  if (!ParkEffectSlot(slot, g_SceneFrame, true)) return false;
  for (int e = 0; e < 2 * bolts; ++e)
    if (!EffectBuildStep(slot, s.elements[e].frame.setPosition(s.frame, 0.0f, 0.0f, 0.0f))) return false;
  return true;
}

// Beam and heal sparkles: quads one unit in front of the slot, greys rising by 0.05 per element.
bool BuildGreyRamp(int slot, int count, int texture) {
  const EffectSlot& s = g_EffectSlots[slot];
  if (s.frame) return true;
  if (!BuildEffectSlot(slot, count, {{count, SquareVerts07, 4, texture}}, kWhite)) return false;
  for (int e = 0; e < count; ++e) {
    const float grey = 0.05f * static_cast<float>(e);
    host::MaterialDesc desc;
    desc.emissive = {grey, grey, grey, 0.0f};
    s.elements[e].material.set(desc);
  }
  if (!ParkEffectSlot(slot, g_SceneFrame, true)) return false;
  for (int e = 0; e < count; ++e)
    if (!EffectBuildStep(slot, s.elements[e].frame.setPosition(s.frame, 0.0f, 0.0f, -1.0f))) return false;
  return true;
}

// Sword glow and magic shot: quads each showing one quarter of a 2x2 texture.
bool BuildQuarters(int slot, int count, const Vertex* vertices, int texture) {
  if (!BuildEffectSlot(slot, count, {{count, vertices, 4, texture}}, kWhite)) return false;
  if (!ParkEffectSlot(slot, g_SceneFrame, true)) return false;
  const EffectSlot& s = g_EffectSlots[slot];
  for (int e = 0; e < count; ++e) SetQuarterTexture(s.elements[e], e % 4);
  return true;
}

// Textures of the skills 0..4; any other skill shows the holy texture.
int SkillTexture(int skill) {
  static constexpr int kTextures[5] = {kTexFire, kTexFire2, kTexThunderball, kTexIce2, kTexHoly};
  return skill >= 0 && skill < 5 ? kTextures[skill] : kTexHoly;
}

}  // namespace

bool BuildCrystalSpikeEffect(int n) { return BuildSpikes(kCrystalSpikeSlot + n); }
bool BuildIceSpikeEffect(int group) { return BuildSpikes(kIceSpikeSlot + group); }
bool BuildThunderShotEffect(int n) { return BuildThunder(kThunderShotSlot + n, 10); }
bool BuildThunderWaveEffect(int n) { return BuildThunder(kThunderWaveSlot + n, 10); }
bool BuildThunderStormEffect(int n) { return BuildThunder(kThunderStormSlot + n, 40); }
bool BuildBeamEffect(int n) { return BuildGreyRamp(kBeamSlot + n, 40, kTexSmoke); }
bool BuildHealSparkleEffect(int n) { return BuildGreyRamp(kHealSlot + n, 20, kTexLight); }

bool BuildWhirlwindEffect(int n) {
  const int slot = kWhirlwindSlot + n;
  if (g_EffectSlots[slot].frame) return true;
  if (!BuildEffectSlot(slot, 10, {{10, GroundQuadVerts, 4, kTexWind}}, {0.7f, 0.7f, 1.0f})) return false;
  return ParkEffectSlot(slot, g_SceneFrame, true);
}

bool BuildSwordGlowEffect(int point) {
  const int slot = kSwordGlowSlot + point;
  if (g_EffectSlots[slot].frame) return true;
  return BuildQuarters(slot, 30, SquareVerts04, SkillTexture(g_ItemData.selectedSkill));
}

bool BuildMagicShotEffect(int n) {
  const int slot = kMagicShotSlot + n;
  if (g_EffectSlots[slot].frame) return true;
  int texture = kTexHoly;
  const Vertex* vertices = SquareVerts15;
  if (n == 0) {
    const int skill = g_ItemData.selectedSkill;
    texture = SkillTexture(skill);
    vertices = skill == 4 ? SquareVerts15 : SquareVerts07;
    if (skill == 0 || skill == 1) PlaySoundEffect(kSoundFire);
    if (skill == 2) PlaySoundEffect(kSoundThunder);
  } else {
    const int kind = n > 0 && n < 4 ? g_Characters[n].kind : 0;
    if (kind == 3) texture = kTexFire2;
    if (kind == 7) vertices = SquareVerts07;
  }
  return BuildQuarters(slot, 20, vertices, texture);
}
