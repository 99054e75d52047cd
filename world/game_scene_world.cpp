// The game tick's own per-tick routines: radar, physics, model shadows and the guard counter.
#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "platform/graphics_device.hpp"
#include "world/collision.hpp"
#include "world/game_scene.hpp"
#include "world/map_objects.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"
#include "world/rooms.hpp"

namespace {

using host::scene::Vec3;

constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kRadarScale = 0.015f;
constexpr int kGuardBarrierTicks = 89;
constexpr int kBarrierShown = 2;
constexpr int kBarrierBreaks = 3;

// Places `frame` at the origin of `ref` and turns it like `ref`.
void AlignWith(const host::scene::Frame& frame, const host::scene::Frame& ref) {
  frame.setPosition(ref, 0.0f, 0.0f, 0.0f);
  frame.setOrientation(ref, kForward, kUp);
}

}  // namespace

void UpdateRadar() {
  g_RadarFrame.setPosition(g_CameraFrame, 0.65f, -0.5f, 1.4f);
  g_RadarFrame.setOrientation(g_MapRoot, kForward, kUp);
  for (int slot = 0; slot < 4; ++slot) {
    Character& c = g_Characters[slot];
    if (!c.active) continue;
    c.iconFrame.setPosition(g_RadarFrame, c.pos[0] * kRadarScale, c.pos[1] * kRadarScale, c.pos[2] * kRadarScale);
    if (slot == 0) c.iconFrame.setOrientation(c.frame, kForward, kUp);
    // Clears the turn the previous tick's steering gave, before this tick's steering.
    c.frame.setRotation(c.frame, kUp, 0.0f);
  }
  if (g_Options.lightmap != 0) {
    for (const host::scene::Frame& light : g_LightMapFrames) AlignWith(light, g_MapRoot);
  }
}

void UpdateCharacterPhysics() {
  for (Character& c : g_Characters) {
    if (!c.active) continue;
    for (int i = 0; i < 3; ++i) c.prevPos[i] = c.pos[i];
    if (const auto p = c.frame.getPosition(g_SceneFrame)) {
      c.pos[0] = p->x, c.pos[1] = p->y, c.pos[2] = p->z;
    }
  }
  SeparateCharacters();
  for (Character& c : g_Characters) {
    if (c.active) CollideWithMap(&c, &g_MapFaces);
  }
  CheckRoomExit();
}

void UpdateModelShadows() {
  if (g_Options.shadowtype != 2) return;
  for (int slot = 0; slot < 4; ++slot) {
    const Character& c = g_Characters[slot];
    if (!c.active) continue;
    // A shadow that could not be made stays null; calls on it fail harmlessly.
    const ModelShadow& shadow = g_Shadows[slot];
    shadow.animSet.setTime(c.t);
    shadow.frame.setOrientation(c.frame, kForward, kUp);
    shadow.frame.addScale(host::scene::Combine::After, 1.0f, 0.0f, 1.0f);
    shadow.frame.setPosition(g_SceneFrame, c.pos[0], c.floorPoint[1] + 0.01f, c.pos[2]);
  }
}

void TickGuard(int slot) {
  if (slot < 0 || slot > 3) return;
  Character& c = g_Characters[slot];
  if (!c.active || c.guardTicks <= 0) return;
  EffectSlot& barrier = g_EffectSlots[kBarrierSlot + slot];
  // Requested on every tick of the guard's first part, so a barrier not yet running starts.
  if (c.guardTicks >= kGuardBarrierTicks) barrier.state = 1;
  if (--c.guardTicks == 0 && barrier.state == kBarrierShown) barrier.state = kBarrierBreaks;
}
