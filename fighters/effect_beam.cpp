// Green beam (74 + fighter) and heal sparkles (78 + fighter): a chain of quads that light up
// pair by pair, rise and fade. Each element's t is its age; 0 means not lit (black).
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_frames.hpp"
#include "fighters/melee_hit.hpp"

namespace {

using host::scene::Vec3;

struct ChainMember {
  int base;
  int elements;
  int litAtStart;      // elements 0..litAtStart-1 start lit
  float startAge;
  float threshold;     // lit while the age is above it
  float step;          // ageing per call
  float chainAge;      // a lit element lights the next pair above this age
  int chainLimit;      // ... when its index is below this
  float chainBound;    // ... and the next element's age is below this
  float chainNewAge;
  int endElement;      // the effect ends when this one's age passes 1
  float slotY, slotZ;  // slot frame relative to the caster's body frame
  bool beam;
};

const ChainMember kBeam{kBeamSlot, 40, 1, 0.1f, 0.09f, 0.025f, 0.15f, 19, 0.09f, 0.1f, 19, 1.1f, -1.0f, true};
const ChainMember kHeal{kHealSlot, 20, 5, 0.05f, 0.02f, 0.01f, 0.07f, 18, 0.02f, 0.03f, 18, 0.2f, 0.0f, false};

Vec3 StartPosition(const ChainMember& m, int i) {
  if (m.beam) {
    // Drawn per element: the beam scatters wider the farther it reaches.
    const float a = RandomSpread(1000, 0.001f, 0.5f);
    const float b = RandomSpread(200, 0.001f, 0.1f);
    const float d = 0.1f * static_cast<float>(i);
    return {d * a, d * b, -d};
  }
  const float x = RandomSpread(120, 0.01f, 0.6f);
  const float y = RandomSpread(150, 0.01f, 0.0f);
  const float z = RandomSpread(120, 0.01f, 0.6f);
  return {x, y, z};
}

void Light(const ChainMember& m, EffectElement& e) {
  const float age = e.t;
  if (m.beam) {
    SetEffectColour(e, 0.9f - age, 1.0f - age, 0.8f - age);
  } else {
    SetEffectColour(e, 0.5f - age, 0.7f - age, 1.0f - age);
  }
  FaceEffectCamera(e.frame);
  const float rise = m.beam ? 0.01f : RandomSpread(150, 0.001f, 0.0f);
  MoveEffectFrame(e.frame, 0.0f, rise, 0.0f);
}

void Start(const ChainMember& m, int c) {
  EffectSlot& s = g_EffectSlots[m.base + c];
  for (int i = 0; i < m.elements; ++i) {
    EffectElement& e = s.elements[i];
    SetEffectColour(e, 0.0f, 0.0f, 0.0f);
    e.t = 0.0f;
    const Vec3 p = StartPosition(m, i);
    e.frame.setPosition(s.frame, p.x, p.y, p.z);
  }
  for (int i = 0; i < m.litAtStart; ++i) s.elements[i].t = m.startAge;
  s.state = 2;
  const host::scene::Frame& body = EffectFighterFrame(c);
  s.frame.setPosition(body, 0.0f, m.slotY, m.slotZ);
  s.frame.setOrientation(body, Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 1.0f, 0.0f});
}

void Step(const ChainMember& m, int c) {
  EffectSlot& s = g_EffectSlots[m.base + c];
  EffectElement* e = s.elements;
  for (int i = 0; i < m.elements; ++i) {
    if (e[i].t > m.threshold) {
      e[i].t += m.step;
      Light(m, e[i]);
    }
    if (e[i].t > m.chainAge && i < m.chainLimit && e[i + 1].t < m.chainBound) {
      e[i + 1].t = m.chainNewAge;
      e[i + 2].t = m.chainNewAge;
      break;  // the newly lit pair and everything after it wait for the next call
    }
    if (e[m.endElement].t > 1.0f) s.state = 100;
  }
  if (m.beam && static_cast<int>(e[0].t * 10.0f) % 4 == 0) {
    // The hit point is element 15's frame; only age 0 is pushed on by a hit.
    if (!ApplyMeleeHit(e[15].frame, c, 1.0f, 2.0f, 0.08f, 0, 3)) g_EffectSlots[m.base + c].elements[0].t += 0.2f;
  }
}

void Run(const ChainMember& m, int c, bool (*build)(int)) {
  const int slot = m.base + c;
  EffectSlot& s = g_EffectSlots[slot];
  if (s.state == 1) {
    if (!g_Characters[c].active || !build(c) || !EffectSlotBuilt(slot, m.elements)) {
      s.state = 100;
      return;
    }
    Start(m, c);
  }
  if (s.state == 2) {
    if (EffectSlotBuilt(slot, m.elements)) {
      Step(m, c);
    } else {
      s.state = 100;
    }
  }
  if (s.state == 100) ReleaseEffectSlot(slot);
}

}  // namespace

void UpdateBeamEffect(int fighter) { Run(kBeam, fighter, BuildBeamEffect); }

void UpdateHealSparkleEffect(int fighter) { Run(kHeal, fighter, BuildHealSparkleEffect); }
