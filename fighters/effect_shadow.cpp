// The simple shadow: a dark quad on the floor under each fighter, moved by the game tick.
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_common.hpp"
#include "platform/graphics_device.hpp"

void UpdateShadowEffect(int i) {
  const EffectSlot& s = g_EffectSlots[kShadowSlot + i];
  if (s.state != 1 || !s.frame) return;
  const Character& c = g_Characters[i];
  if (!c.active) {
    ParkEffectFrame(s.frame);
    return;
  }
  s.frame.setOrientation(EffectFighterFrame(i), {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
  // On the floor under the fighter, also while it is in the air.
  s.frame.setPosition(g_SceneFrame, c.pos[0], c.floorPoint[1] + 0.01f, c.pos[2]);
}
