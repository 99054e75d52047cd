// The skill effects inside the driver: a boss killed by the heroine's thunder shot is released in
// the middle of the pass, and the effects of that enemy and the later animators go on without
// touching it until every slot has ended and been released.
#include "platform/scene_table.hpp"
#include "story/event.hpp"
#include "tests/fighters/spell_effects/spell_world.hpp"

namespace spell_test {
namespace {

using DriverPass = SpellWorld;

TEST_F(DriverPass, ABossKilledMidPassLeavesTheOtherEffectsRunningSafely) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  hero.guardTicks = 1000;  // the boss's effects cannot touch her (her glow keeps running)
  Character& boss = Enemy(1, {0.0f, 0.0f, -1.5f}, 3);
  boss.frame.setOrientation(g_SceneFrame, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});  // faces her
  g_CurrentCell = 3 * 11 + 9;  // room 32, its boss fight running
  g_Rooms[32].storyState = 1;

  // The boss's wave, beam and shot and the heroine's glow start in one tick.
  for (int slot : {kThunderWaveSlot + 1, kBeamSlot + 1, kMagicShotSlot + 1, kSwordGlowSlot + 1})
    g_EffectSlots[slot].state = 1;
  UpdateEffects();
  for (int slot : {kThunderWaveSlot + 1, kBeamSlot + 1, kMagicShotSlot + 1, kSwordGlowSlot + 1})
    EXPECT_TRUE(g_EffectSlots[slot].frame) << slot;

  boss.hp = 1;
  boss.guardTicks = 0;
  g_EffectSlots[kThunderShotSlot].state = 1;
  host::test::clearTrace();
  g_Scene = 1;
  g_EventNo = -1;
  UpdateEffects();  // the shot runs first in the pass and fells the boss
  EXPECT_FALSE(boss.active);
  EXPECT_FALSE(boss.frame);
  EXPECT_EQ(g_Scene, 2);
  EXPECT_EQ(g_EventNo, 4);
  for (int slot : {kThunderWaveSlot + 1, kBeamSlot + 1, kMagicShotSlot + 1, kSwordGlowSlot + 1})
    EXPECT_EQ(g_EffectSlots[slot].state, 2) << slot;

  for (int tick = 0; tick < 300; ++tick) {
    if (tick == 100) g_EffectSlots[kSwordGlowSlot + 1].state = 3;
    UpdateEffects();
  }
  for (int slot : {kThunderShotSlot, kThunderWaveSlot + 1, kBeamSlot + 1, kMagicShotSlot + 1, kSwordGlowSlot + 1}) {
    EXPECT_FALSE(g_EffectSlots[slot].frame) << slot;
    EXPECT_EQ(g_EffectSlots[slot].state, 0) << slot;
  }
  ReleaseEvent();
}

// A hit burst requested by the thunder shot (run for the heroine, before enemy 2's turn) is
// animated in the same pass; one requested by the magic shot (run after every burst) waits.
TEST_F(DriverPass, AThunderShotHitBurstsInTheSameTickAMagicShotHitInTheNext) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& enemy = Enemy(2, {0.0f, 0.0f, -1.4f});
  g_ItemData.selectedSkill = 4;
  for (int slot : {kThunderShotSlot, kMagicShotSlot}) {
    SCOPED_TRACE(slot);
    Stand(enemy);
    ReleaseEffectSlot(kHitBurstSlot + 2);
    g_EffectSlots[slot].state = 1;
    for (int tick = 0; tick < 8 && enemy.hp == enemy.maxHp; ++tick) UpdateEffects();
    ASSERT_NE(enemy.hp, enemy.maxHp);
    const EffectSlot& burst = g_EffectSlots[kHitBurstSlot + 2];
    EXPECT_EQ(static_cast<bool>(burst.frame), slot == kThunderShotSlot);
    EXPECT_EQ(burst.state, slot == kThunderShotSlot ? 2 : 1);
    ReleaseEffectSlot(slot);
  }
}

}  // namespace
}  // namespace spell_test
