// Elements 0-19 are the triangles of the four spikes (five each), written vertex by vertex in
// the slot frame's coordinates; 20-39 are glitter quads. Element 0's t is the stage clock,
// element 1's t the glitter clock of the growing stages.
#include "fighters/effect_spikes.hpp"

#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_frames.hpp"
#include "fighters/melee_hit.hpp"
#include "platform/graphics_device.hpp"

// Five sides around a five-cornered base of radius about 0.6. Vertex 0 of each row must stay the
// apex, since Grow treats it apart from the base corners.
const VertexPosition SpikeTriangles[5][3] = {
    {{0.0f, 3.0f, 0.0f}, {-0.57f, 0.0f, 0.19f}, {0.0f, 0.0f, 0.6f}},
    {{0.0f, 3.0f, 0.0f}, {0.57f, 0.0f, 0.19f}, {0.0f, 0.0f, 0.6f}},
    {{0.0f, 3.0f, 0.0f}, {-0.57f, 0.0f, 0.19f}, {-0.35f, 0.0f, -0.49f}},
    {{0.0f, 3.0f, 0.0f}, {0.57f, 0.0f, 0.19f}, {0.35f, 0.0f, -0.49f}},
    {{0.0f, 3.0f, 0.0f}, {-0.35f, 0.0f, -0.49f}, {0.35f, 0.0f, -0.49f}},
};
// Leaning apexes of spikes 1 to 3; spike 0 takes its upright apex from SpikeTriangles. All four
// share the same base.
const VertexPosition SpikeApexes[3] = {{0.0f, 2.0f, 1.5f}, {-1.0f, 1.0f, -0.6f}, {1.2f, 1.5f, -0.6f}};

float g_CrystalSpikeOrigin[3];
float g_IceSpikeOrigins[4][3];

namespace {

constexpr int kElements = 40;
constexpr int kTriangles = 20;
constexpr int kGlitterFirst = 20;
constexpr int kIceElement = 3;
constexpr float kReach = 1.5f;

// What sets one spike effect apart from another; Start and Grow share the rest. `origin` points to
// storage that outlives the call, because Grow reads it in later calls.
struct SpikeMember {
  int slot;
  float* origin;
  float placement[3];  // relative to the heroine's body frame
  int attacker;
  float power;
  float step;
  int reaction;
};

void SetVertex(EffectElement& e, int v, float x, float y, float z) {
  if (!e.visual.vertices || v >= e.visual.count) return;
  e.visual.vertices[v].x = x;
  e.visual.vertices[v].y = y;
  e.visual.vertices[v].z = z;
}

// Moves the vertices themselves 100 up, since the triangles are shaped in slot coordinates; a
// spike stays out of view until its stage writes it.
void HideTriangles(EffectSlot& s) {
  for (int e = 0; e < kTriangles; ++e)
    for (int v = 0; v < 3; ++v) SetVertex(s.elements[e], v, 0.0f, 100.0f, 0.0f);
}

// Scatters the glitter around the slot frame: x and z in [−half, half), y from −0.5.
void ScatterGlitter(EffectSlot& s, int spanXZ, float half, int spanY) {
  // `spanXZ` must be 200 times `half` to keep the spread centred: 300 with 1.5 gives -1.5 to 1.49.
  for (int e = kGlitterFirst; e < kElements; ++e) {
    const float x = RandomSpread(spanXZ, 0.01f, half);
    const float y = RandomSpread(spanY, 0.01f, 0.5f);
    const float z = RandomSpread(spanXZ, 0.01f, half);
    s.elements[e].frame.setPosition(s.frame, x, y, z);
  }
}

void DriftGlitter(EffectSlot& s, float clock, float rise) {
  for (int e = kGlitterFirst; e < kElements; ++e) {
    EffectElement& g = s.elements[e];
    SetEffectColour(g, 0.8f - clock, 0.8f - clock, 1.0f - clock);
    MoveEffectFrame(g.frame, 0.0f, rise, 0.0f);
    FaceEffectCamera(g.frame);
  }
}

void Start(const SpikeMember& m) {
  EffectSlot& s = g_EffectSlots[m.slot];
  s.frame.setPosition(EffectFighterFrame(0), m.placement[0], m.placement[1], m.placement[2]);
  // Remembers the scene position so that Grow can set the slot there on each call, wherever the
  // heroine goes. If no position is returned, the earlier origin stays.
  if (auto o = s.frame.getPosition(g_SceneFrame)) {
    m.origin[0] = o->x;
    m.origin[1] = o->y;
    m.origin[2] = o->z;
  }
  s.elements[0].t = 0.0f;
  s.elements[1].t = 0.0f;
  s.state = 2;
  HideTriangles(s);
  ScatterGlitter(s, 300, 1.5f, 100);
}

// One call of a growing stage (states 2 to 5): the spike of the stage grows by 0.05.
void Grow(const SpikeMember& m) {
  EffectSlot& s = g_EffectSlots[m.slot];
  float& tg = s.elements[1].t;
  tg += 0.01f;
  DriftGlitter(s, tg, 0.01f);

  // Tries a hit only while the tenths of the clock are 0, 4 or 8, so about two calls in each of
  // three spells per stage. ApplyMeleeHit returning false counts as the hit.
  if (static_cast<int>(s.elements[0].t * 10.0f) % 4 == 0) {
    if (!ApplyMeleeHit(s.frame, m.attacker, kReach, m.power, m.step, kIceElement, m.reaction))
      s.elements[0].t += 0.5f;  // a hit pushes the growing spike half its growth ahead
  }

  float& tc = s.elements[0].t;
  tc += 0.05f;
  // The stage ends without drawing, so the spike keeps its last shape while the next one grows. A
  // hit at 0.8 takes the clock to 1.35 and ends the stage at once. Element 1's clock is not reset,
  // so the glitter keeps dimming through all four stages.
  if (tc > 1.0f) {
    tc = 0.0f;
    s.state += 1;
    return;
  }
  s.frame.setPosition(g_SceneFrame, 0.0f, 0.0f, 0.0f);
  s.frame.setPosition(g_SceneFrame, m.origin[0], m.origin[1], m.origin[2]);

  // The base starts at about half width and ends at full width. For spike 0 at tc = 0.5, the base
  // is at 0.75 of its width and the apex at height 1.5.
  const float widen = (tc + 1.0f) / 2.0f;
  const int spike = s.state - 2;
  for (int j = 0; j < 5; ++j) {
    EffectElement& e = s.elements[spike * 5 + j];
    for (int v = 0; v < 3; ++v) {
      const VertexPosition& p = SpikeTriangles[j][v];
      if (spike == 0) {
        SetVertex(e, v, widen * p.x, tc * p.y, widen * p.z);
      } else if (v == 0) {
        // Spikes 1 to 3 have their apex at full height from the first call; only the base widens.
        const VertexPosition& apex = SpikeApexes[spike - 1];
        SetVertex(e, v, apex.x, apex.y, apex.z);
      } else {
        SetVertex(e, v, widen * p.x, 0.0f, widen * p.z);
      }
    }
  }
}

// A request that builds goes through Start and the first Grow in the same call. A failed build
// returns early, so its 100 is handled in the next call.
void Run(const SpikeMember& m, bool (*build)(int), int buildArgument) {
  EffectSlot& s = g_EffectSlots[m.slot];
  if (s.state == 1) {
    if (!build(buildArgument) || !EffectSlotBuilt(m.slot, kElements)) {
      s.state = 100;
      return;
    }
    Start(m);
  }
  if (s.state >= 2 && s.state <= 5 && EffectSlotBuilt(m.slot, kElements)) {
    Grow(m);
  } else if ((s.state == 6 || s.state == 7) && EffectSlotBuilt(m.slot, kElements)) {
    // State 6 lasts for part of one call: it clears the spikes, scatters the glitter anew over a
    // narrower, taller space (y from -0.5 to 1.99) and falls into the first step of state 7.
    if (s.state == 6) {
      s.elements[0].t = 0.0f;
      s.elements[1].t = 0.0f;
      s.state = 7;
      HideTriangles(s);
      ScatterGlitter(s, 160, 0.8f, 250);
    }
    float& tc = s.elements[0].t;
    tc += 0.02f;
    if (tc > 1.0f) {
      s.state = 100;
    } else {
      DriftGlitter(s, tc, 0.02f);
    }
  } else if (s.state >= 2 && s.state <= 7) {
    s.state = 100;  // running without its elements: end it
  }
  // Reached in the same call that sets 100 above, unlike the effects run by RunEffectStages.
  if (s.state == 100) ReleaseEffectSlot(m.slot);
}

}  // namespace

void UpdateCrystalSpikeEffect(int fighter) {
  const SpikeMember m{kCrystalSpikeSlot, g_CrystalSpikeOrigin, {0.0f, 0.0f, -2.0f}, fighter, 12.0f, 0.06f, 2};
  Run(m, BuildCrystalSpikeEffect, fighter);
}

void UpdateIceSpikeEffect(int group) {
  // Four places in an arc before the heroine, who looks along -z; `group` indexes the row
  // unchecked and must be 0 to 3.
  static const float kPlacements[4][3] = {{1.5f, 0.0f, -1.0f}, {0.5f, 0.0f, -2.0f}, {-0.5f, 0.0f, -2.0f}, {-1.5f, 0.0f, -1.0f}};
  const float* p = kPlacements[group];
  const SpikeMember m{kIceSpikeSlot + group, g_IceSpikeOrigins[group], {p[0], p[1], p[2]}, 0, 10.0f, 0.08f, 3};
  Run(m, BuildIceSpikeEffect, group);
}
