// Thunder shot (65 + fighter), thunder wave (69 + fighter) and thunder storm (73): N lightning
// bolts (elements 0..N-1, 22-vertex ribbons whose middle wanders every tick) with a glow quad
// at each foot (element N + b for bolt b). Element 0's t is the effect's clock.
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_frames.hpp"
#include "fighters/melee_hit.hpp"
#include "platform/graphics_device.hpp"
#include "platform/sound.hpp"
#include "platform/vertex_templates.hpp"

namespace {

using host::scene::Vec3;

constexpr int kThunderSound = kSoundThunder;
constexpr int kThunderElement = 2;
constexpr int kBoltVertices = 22;

struct ThunderMember {
  int base;
  int bolts;
  float startY, startZ;  // slot frame relative to the caster's body frame
  int spread;            // bolt offsets (rand() mod spread) × 0.01 − half
  float half;
  float reach, power;
  bool endsBeforeDrawing;  // wave and storm end right after the clock advances
  bool travels;            // the wave moves forward
};

void ResetBolt(EffectElement& bolt) {
  if (!bolt.visual.vertices) return;
  const int n = bolt.visual.count < kBoltVertices ? bolt.visual.count : kBoltVertices;
  for (int v = 0; v < n; ++v) {
    bolt.visual.vertices[v].x = RibbonPositions[v].x;
    bolt.visual.vertices[v].y = RibbonPositions[v].y;
    bolt.visual.vertices[v].z = RibbonPositions[v].z;
  }
}

// The middle pairs wander, the more the higher; the bottom and the top pair stay.
void JitterBolt(EffectElement& bolt) {
  for (int v = 2; v <= 19; ++v) {
    const float fv = static_cast<float>(v);
    const float dx = RandomSpread(20 * v, 0.001f, 0.01f * fv);
    const float dy = RandomSpread(5 * v, 0.001f, 0.0025f * fv);
    const float dz = RandomSpread(20 * v, 0.001f, 0.01f * fv);
    if (!bolt.visual.vertices || v >= bolt.visual.count) continue;
    bolt.visual.vertices[v].x += dx;
    bolt.visual.vertices[v].y += dy;
    bolt.visual.vertices[v].z += dz;
  }
}

void Start(const ThunderMember& m, int c) {
  EffectSlot& s = g_EffectSlots[m.base + c];
  PlaySoundEffect(kThunderSound);
  s.elements[0].t = 0.0f;
  const host::scene::Frame& hero = EffectFighterFrame(0);
  const Vec3 camera = g_CameraFrame.getPosition(hero).value_or(Vec3{});
  const host::scene::Frame& body = EffectFighterFrame(c);
  s.frame.setPosition(body, 0.0f, m.startY, m.startZ);
  s.frame.setOrientation(body, Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 1.0f, 0.0f});
  // Every element stands across the line from the camera to the heroine as it is now; with the
  // camera straight above her there is no such line and the elements keep their orientation.
  const Vec3 across{-camera.x, 0.0f, -camera.z};
  const bool turn = across.x != 0.0f || across.z != 0.0f;
  for (int i = 0; i < 2 * m.bolts; ++i) {
    EffectElement& e = s.elements[i];
    if (i < m.bolts) {
      ResetBolt(e);
      const float z = RandomSpread(m.spread, 0.01f, m.half);
      const float x = RandomSpread(m.spread, 0.01f, m.half);
      e.frame.setPosition(s.frame, x, 0.0f, z);
    } else {
      e.frame.setPosition(s.elements[i - m.bolts].frame, 0.0f, 0.0f, 0.0f);
    }
    if (turn) e.frame.setOrientation(hero, across, Vec3{0.0f, 1.0f, 0.0f});
  }
  s.state = 2;
}

// One call of stage 2.
void Step(const ThunderMember& m, int c) {
  EffectSlot& s = g_EffectSlots[m.base + c];
  s.elements[0].t += 0.01f;
  if (m.endsBeforeDrawing && s.elements[0].t > 1.0f) {
    s.state = 100;
    return;
  }
  const float t0 = s.elements[0].t;
  for (int i = 0; i < 2 * m.bolts; ++i) {
    EffectElement& e = s.elements[i];
    if (i < m.bolts) {
      SetEffectColour(e, 0.8f - t0, 0.8f - t0, 1.0f - t0);
      JitterBolt(e);
      const float z = RandomSpread(100, 0.001f, 0.05f);
      const float x = RandomSpread(100, 0.001f, 0.05f);
      MoveEffectFrame(e.frame, x, 0.0f, z);
    } else {
      SetEffectColour(e, 1.0f - t0, 0.9f - t0, 0.8f - t0);
      FaceEffectCamera(e.frame);
      e.frame.setPosition(s.elements[i - m.bolts].frame, 0.0f, 0.0f, 0.0f);
    }
  }
  if (t0 < 0.9f && static_cast<int>(t0 * 10.0f) % 4 == 0) {
    if (!ApplyMeleeHit(s.frame, c, m.reach, m.power, 0.06f, kThunderElement, 2)) s.elements[0].t += 0.2f;
  }
  if (!m.endsBeforeDrawing && s.elements[0].t > 1.0f) {
    s.state = 100;
    return;
  }
  if (m.travels) MoveEffectFrame(s.frame, 0.0f, 0.0f, -0.05f);
}

// The effect that ends sets 100 and returns; the slot goes in the next call.
void Run(const ThunderMember& m, int c, bool (*build)(int)) {
  const int slot = m.base + c;
  EffectSlot& s = g_EffectSlots[slot];
  if (s.state == 100) {
    ReleaseEffectSlot(slot);
    return;
  }
  if (s.state == 1) {
    if (!g_Characters[c].active || !build(c) || !EffectSlotBuilt(slot, 2 * m.bolts)) {
      s.state = 100;
      return;
    }
    Start(m, c);
  }
  if (s.state == 2) {
    if (EffectSlotBuilt(slot, 2 * m.bolts)) {
      Step(m, c);
    } else {
      s.state = 100;
    }
  }
}

}  // namespace

void UpdateThunderShotEffect(int fighter) {
  static const ThunderMember kShot{kThunderShotSlot, 10, 0.3f, -1.5f, 60, 0.3f, 1.5f, 8.0f, false, false};
  Run(kShot, fighter, BuildThunderShotEffect);
}

void UpdateThunderWaveEffect(int fighter) {
  static const ThunderMember kWave{kThunderWaveSlot, 10, 0.3f, -1.5f, 60, 0.3f, 1.5f, 6.0f, true, true};
  Run(kWave, fighter, BuildThunderWaveEffect);
}

void UpdateThunderStormEffect(int fighter) {
  static const ThunderMember kStorm{kThunderStormSlot, 40, 0.5f, 0.0f, 1000, 5.0f, 5.0f, 25.0f, true, false};
  Run(kStorm, fighter, BuildThunderStormEffect);
}
