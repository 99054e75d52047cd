// The whirlwind: its 101-step life, the rings' widths and stack, the spin, the every-other-tick
// hit latch and a refused start.
#include "fighters/effect_whirlwind.hpp"
#include "tests/fighters/spell_effects/spell_world.hpp"

namespace spell_test {
namespace {

class Whirlwind : public SpellWorld {
 protected:
  void SetUp() override {
    SpellWorld::SetUp();
    g_WhirlwindHitLatch = 0;
  }
  void BuildRings() { Build(kWhirlwindSlot, {{0, 9, GroundQuadVerts, 4, 18}}); }
};

TEST_F(Whirlwind, LivesFrom05To1In101StepsFollowingAndSpinningAroundItsFighter) {
  Character& hero = AddFighter(0, {1.0f, 0.0f, 2.0f});
  const int base = Frames();
  BuildRings();
  g_EffectSlots[kWhirlwindSlot].state = 1;
  const EffectSlot& s = g_EffectSlots[kWhirlwindSlot];
  UpdateWhirlwindEffect(0);
  ExpectNear(Emissive(s.elements[0]), {0.99f, 0.89f, 0.59f});
  ExpectNear(WorldPos(s.frame), {1.0f, 0.25f, 2.0f});
  // Ring 9 is widest (4.4 × t) and stands 1.8 above the slot frame.
  const auto local = s.elements[9].frame.local();
  ASSERT_TRUE(local.has_value());
  EXPECT_NEAR(local->m[0][0], 0.505f * 4.4f, 1e-4f);
  EXPECT_NEAR(local->m[1][1], 1.0f, 1e-6f);
  EXPECT_NEAR(local->m[3][1], 1.8f, 1e-5f);

  // The scene's move turns the slot by 10° per tick, on top of what it had.
  g_SceneFrame.move(1.0f);
  hero.frame.setPosition(g_SceneFrame, -3.0f, 0.0f, 0.0f);
  UpdateWhirlwindEffect(0);
  g_SceneFrame.move(1.0f);
  ExpectNear(WorldPos(s.frame), {-3.0f, 0.25f, 0.0f});
  const Vec3 z = s.frame.transform(g_SceneFrame)->row(2);
  EXPECT_NEAR(std::atan2(z.x, z.z), 20.0f * 3.14159265f / 180.0f, 1e-4f);

  std::vector<int> states{2, 2};
  for (int call = 3; call <= 101; ++call) {
    UpdateWhirlwindEffect(0);
    states.push_back(g_EffectSlots[kWhirlwindSlot].state);
  }
  std::vector<int> want(100, 2);
  want.push_back(0);  // passes 1 on the 101st step and is released in that call
  EXPECT_EQ(states, want);
  EXPECT_EQ(Frames(), base);
}

TEST_F(Whirlwind, HitsAtMostEveryOtherTickWhileTBelow08) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& near = Enemy(1, {0.0f, 0.0f, 1.5f});
  Character& far = Enemy(2, {0.0f, 0.0f, 6.0f});
  BuildRings();
  g_EffectSlots[kWhirlwindSlot].state = 1;
  std::vector<int> hits;
  for (int call = 1; call <= 101; ++call) {
    UpdateWhirlwindEffect(0);
    if (near.hp != near.maxHp) hits.push_back(call);
    Stand(near);
  }
  std::vector<int> want;
  for (int call = 1; call <= 59; call += 2) want.push_back(call);
  EXPECT_EQ(hits, want);
  EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 1].state, 20);
  EXPECT_EQ(far.hp, far.maxHp);
}

TEST_F(Whirlwind, AnInactiveFightersWhirlwindEndsWithoutBeingBuilt) {
  const int base = Frames();
  g_EffectSlots[kWhirlwindSlot + 2].state = 1;
  UpdateWhirlwindEffect(2);
  UpdateWhirlwindEffect(2);
  EXPECT_EQ(g_EffectSlots[kWhirlwindSlot + 2].state, 100);
  EXPECT_EQ(Frames(), base);
}

}  // namespace
}  // namespace spell_test
