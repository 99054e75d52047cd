// The frame composition of the game scene: the 3D world, the gauge picture, the texts and the
// HUD quads on the back buffer, then the back buffer onto the screen.
#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "platform/graphics_device.hpp"
#include "platform/scene_table.hpp"
#include "story/game_texts.hpp"
#include "story/title.hpp"
#include "world/game_scene.hpp"
#include "world/hud_gauges.hpp"
#include "world/hud_quads.hpp"
#include "world/map_objects.hpp"
#include "world/options.hpp"
#include "world/pickups.hpp"
#include "world/resources.hpp"
#include "world/ring_menu.hpp"

namespace {

using host::scene::Frame;

constexpr int kNoEnemyQuad = 13;
constexpr int kSkillPickup = 2;

// The frame of the heroine's shadow quad, which light map 0 follows; null while not built.
Frame ShadowQuadFrame() {
  const EffectSlot& s = g_EffectSlots[kShadowSlot];
  return s.elements && s.count > 0 ? s.elements[0].frame : Frame{};
}

// Moves the dynamic frames under `to` (the scene frame around the render, the world frame
// after it). Light map 0 goes under the heroine's shadow quad instead while attached.
void MoveDynamicFrames(const Frame& to, bool attach) {
  for (const Character& c : g_Characters)
    if (c.active && c.guardTicks > 0) to.addChild(c.frame);
  if (g_Options.lightmap == 1) {
    const Frame shadow = ShadowQuadFrame();
    if (attach) {
      if (shadow) shadow.addChild(g_LightMapFrames[0]);
    } else {
      to.addChild(g_LightMapFrames[0]);
    }
    to.addChild(g_LightMapFrames[1]);
  }
  if (g_RingKind == 1) to.addChild(g_RingFrame);
  const Frame& hero = g_Characters[0].frame;
  for (int i = 0; i < 2; ++i) {
    if (g_Pickups.kind[i] != kSkillPickup) continue;
    if (attach && g_Pickups.state[i] == 0) {
      // A waiting skill pickup turns to the camera.
      const auto cam = g_CameraFrame.getPosition(hero);
      if (cam) g_Pickups.frame[i].setOrientation(hero, {-cam->x, 0, -cam->z}, {0, 1, 0});
    }
    to.addChild(g_Pickups.frame[i]);
  }
}

}  // namespace

void AttachDynamicFrames() { MoveDynamicFrames(g_SceneFrame, true); }
void DetachDynamicFrames() { MoveDynamicFrames(g_WorldFrame, false); }

bool RenderGameFrame() {
  if (g_Scene != 1) return true;
  AttachDynamicFrames();
  g_Viewport.clear();
  g_BackBuffer.fill(std::nullopt, static_cast<uint16_t>(g_ClearFx.fillColor));
  g_Viewport.render(g_SceneFrame);
  g_RMDevice.update();
  UpdateHealthBars();
  UpdateGaugeQuads();
  UpdateHitCounter();
  bool enemyActive = false;
  for (int s = 1; s <= 3; ++s) enemyActive = enemyActive || g_Characters[s].active;
  g_HudQuads[kNoEnemyQuad].visible = enemyActive ? 0 : 1;
  const Sprite& gauge = g_Sprites[1];
  if (gauge.surface)
    g_BackBuffer.blit(gauge.dst[0], gauge.surface, gauge.src[0], host::BlitKeySource | host::BlitWait);
  DrawTechniqueName();
  if (g_PlayState == 1) {
    DrawRingDescription();
    DrawRingTitle();
  }
  DrawHudQuads();
  if (g_PracticeMode == 1 && g_PlayState != 1) DrawPracticeText();
  g_PrimarySurface.blit(std::nullopt, g_BackBuffer, std::nullopt, host::BlitAsync);
  DetachDynamicFrames();
  return true;
}
