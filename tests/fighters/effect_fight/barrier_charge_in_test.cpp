// Barrier and charge-in sparks: a whole guard through the request protocol, the barrier's size
// and height for the heroine and an enemy, its break, and the sparks' gathering; both stay
// frozen in the driver while their fighter is inactive.
#include <gtest/gtest.h>

#include "tests/fighters/effect_fight/fight_effects.hpp"

namespace {

using namespace effect_test;

class BarrierAndChargeIn : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    for (int32_t& a : g_BarrierAngles) a = 0;
  }
};

TEST_F(BarrierAndChargeIn, AGuardRaisesSpinsAndBreaksTheBarrierWhichIsReleasedAfterTwentySteps) {
  struct Case {
    int fighter;
    float radius;
    float standScale, height, breakBase;
  };
  const Case cases[] = {{0, 0.4f, 3.52f, 0.8f, 2.56f}, {2, 1.5f, 6.6f, 1.5f, 4.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fighter);
    Character& f = AddFighter(c.fighter, {1, 0, -1});
    f.radius = c.radius;
    Rebase();
    EffectSlot& s = g_EffectSlots[38 + c.fighter];
    // The guard's requests: 1 while 89 or more ticks are left, 3 when it runs out while standing.
    for (int guard = 90; guard >= 0; --guard) {
      if (guard >= 89) s.state = 1;
      if (guard == 0 && s.state == 2) s.state = 3;
      UpdateBarrierEffect(c.fighter);
      if (guard == 50) {
        EXPECT_EQ(s.state, 2);
        EXPECT_EQ(g_BarrierAngles[c.fighter], 4 * 41);
        ExpectColour(s.elements[3], 0.6f, 0.6f, 1.0f);
        EXPECT_NEAR(Length(Axis(s.frame, g_SceneFrame, 0)), c.standScale, 1e-4f);
        ExpectNear(WorldPos(s.frame), {1, c.height, -1});
        g_SceneFrame.move(1.0f);  // drawn turned by the barrier's angle
        const float a = 164.0f * 3.14159265f / 180.0f;
        ExpectNear(Unit(Axis(s.frame, g_SceneFrame, 2)), {std::sin(a), 0, std::cos(a)}, 1e-3f);
      }
    }
    EXPECT_EQ(s.state, 4);
    const float t = s.elements[0].t;
    EXPECT_FLOAT_EQ(t, 0.05f);
    ExpectColour(s.elements[0], 0.6f - t, 0.6f - t, 1.0f - t);
    EXPECT_NEAR(Length(Axis(s.frame, g_SceneFrame, 1)), c.breakBase + 3.0f * t, 1e-4f);
    EXPECT_EQ(CallsUntilState(UpdateBarrierEffect, c.fighter, 38 + c.fighter, 100), 19);
    UpdateBarrierEffect(c.fighter);
    EXPECT_FALSE(s.frame);
    EXPECT_EQ(g_BarrierAngles[c.fighter], 0) << "the next barrier starts unturned";
    EXPECT_EQ(Frames(), 0);
  }
}

TEST_F(BarrierAndChargeIn, ARequestDuringTheBreakStandsTheBarrierAgain) {
  AddFighter(1, {0, 0, 0});
  EffectSlot& s = g_EffectSlots[39];
  s.state = 1;
  UpdateBarrierEffect(1);
  s.state = 3;
  for (int i = 0; i < 5; ++i) UpdateBarrierEffect(1);
  const int angle = g_BarrierAngles[1];
  s.state = 1;
  UpdateBarrierEffect(1);
  EXPECT_EQ(s.state, 2);
  ExpectColour(s.elements[1], 0.6f, 0.6f, 1.0f);
  EXPECT_EQ(g_BarrierAngles[1], angle + 4) << "the angle is kept while the barrier exists";
  g_Characters[1].active = 0;  // called directly for an inactive fighter it ends
  UpdateBarrierEffect(1);
  EXPECT_EQ(s.state, 100);
}

TEST_F(BarrierAndChargeIn, SparksGatherThroughTheCentreAndEndAtHalfDistanceBeyondIt) {
  AddFighter(0, {0, 0, 0});
  AddFighter(3, {4, 0, 4}, 90.0f);
  g_EffectSlots[49].state = 1;
  g_EffectSlots[52].state = 1;
  UpdateEffects();
  const EffectSlot& s = g_EffectSlots[52];
  ExpectNear(WorldPos(s.frame), {4, 1, 4});
  ExpectNear(Axis(s.frame, g_SceneFrame, 2), {1, 0, 0});
  EXPECT_FLOAT_EQ(s.elements[0].t, 0.025f);
  for (int k = 0; k < 40; ++k) {
    const Vec3 d = g_ChargeInOffsets[k];
    EXPECT_TRUE(d.x >= -3.0f && d.x <= 2.991f && d.y >= -3.0f && d.y <= 2.991f && d.z >= -3.0f && d.z <= 2.991f);
    ExpectNear(s.elements[k].frame.getPosition(s.frame).value(), d * 0.975f);
  }
  // Both started in the same pass from one table: from the next step on, the same pattern.
  UpdateEffects();
  for (int k = 0; k < 40; ++k)
    ExpectNear(g_EffectSlots[49].elements[k].frame.getPosition(g_EffectSlots[49].frame).value(),
               g_ChargeInOffsets[k] * 0.95f);
  for (int call = 3; call <= 60; ++call) UpdateChargeInEffect(3);
  const float t = s.elements[0].t;
  EXPECT_NEAR(t, 1.5f, 1e-4f);
  ExpectColour(s.elements[17], 1.2f - t, 1.2f - t, 1.5f - t);
  ExpectNear(s.elements[9].frame.getPosition(s.frame).value(), g_ChargeInOffsets[9] * (1.0f - t));
  EXPECT_TRUE(FacesCamera(s.elements[9].frame));
  UpdateChargeInEffect(3);
  EXPECT_EQ(s.state, 100);
}

TEST_F(BarrierAndChargeIn, AnInactiveFightersBarrierAndSparksStayFrozenInTheDriver) {
  Character& c = AddFighter(2, {0, 0, 0});
  g_EffectSlots[40].state = 1;
  g_EffectSlots[51].state = 1;
  UpdateEffects();
  UpdateEffects();
  c.active = 0;  // an enemy released with both running
  const float sparks = g_EffectSlots[51].elements[0].t;
  const int angle = g_BarrierAngles[2];
  for (int tick = 0; tick < 100; ++tick) UpdateEffects();
  ResetEffectSlots();
  EXPECT_TRUE(g_EffectSlots[40].frame && g_EffectSlots[51].frame);
  EXPECT_EQ(g_EffectSlots[51].elements[0].t, sparks);
  EXPECT_EQ(g_BarrierAngles[2], angle);
  c.active = 1;  // a new enemy in the slot: the reset's 100 releases both
  UpdateEffects();
  EXPECT_FALSE(g_EffectSlots[40].frame || g_EffectSlots[51].frame);
}

}  // namespace
