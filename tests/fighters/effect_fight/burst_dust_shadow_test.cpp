// Shadow, hit burst and dust ring: life cycles call by call, placement against the fighter,
// colours and shapes at key frames, restarts, requests for inactive fighters and degenerate
// camera positions.
#include <gtest/gtest.h>

#include "tests/fighters/effect_fight/fight_effects.hpp"

namespace {

using namespace effect_test;

class FightEffects : public EffectWorld {};

TEST_F(FightEffects, OnRequestEffectsRunTheirStepsAndAreReleasedInTheCallAfter) {
  struct Case {
    const char* name;
    void (*animator)(int);
    int slot;      // of fighter 1
    int request;   // state written to start (the barrier breaks from standing)
    int steps;     // the call that sets 100, counted from the request
  };
  const Case cases[] = {{"hit burst", UpdateHitBurstEffect, 5, 1, 59},
                        {"dust ring", UpdateDustRingEffect, 9, 1, 61},
                        {"charge-in", UpdateChargeInEffect, 50, 1, 61},
                        {"barrier break", UpdateBarrierEffect, 39, 3, 20}};
  AddFighter(1, {1, 0, 1});
  Rebase();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.request == 3) g_EffectSlots[c.slot].state = 1, c.animator(1);
    g_EffectSlots[c.slot].state = c.request;
    EXPECT_EQ(CallsUntilState(c.animator, 1, c.slot, 100), c.steps);
    EXPECT_TRUE(g_EffectSlots[c.slot].frame);
    c.animator(1);
    EXPECT_FALSE(g_EffectSlots[c.slot].frame);
    EXPECT_EQ(g_EffectSlots[c.slot].state, 0);
    EXPECT_EQ(Frames(), 0);
    EXPECT_EQ(Materials(), 0);
  }
}

TEST_F(FightEffects, RequestsForAnInactiveFighterEndWithNothingBuilt) {
  for (int slot : {5, 9}) g_EffectSlots[slot].state = 1;
  for (int call = 0; call < 3; ++call) UpdateHitBurstEffect(1), UpdateDustRingEffect(1);
  for (int slot : {5, 9}) {
    EXPECT_EQ(g_EffectSlots[slot].state, 100) << slot;
    EXPECT_FALSE(g_EffectSlots[slot].frame) << slot;
  }
  // A build that fails ends the request the same way.
  AddFighter(1, {0, 0, 0});
  Rebase();
  g_EffectSlots[5].state = 1;
  host::test::injectFailure("render.material", host::test::When::Nth, 7);
  UpdateHitBurstEffect(1);
  EXPECT_EQ(g_EffectSlots[5].state, 100);
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(Materials(), 0);
}

TEST_F(FightEffects, HitBurstFliesOutInFrontOfTheFighterAndFades) {
  AddFighter(2, {3, 0, 2}, 90.0f);  // looks along -x
  g_EffectSlots[6].state = 1;
  UpdateHitBurstEffect(2);
  EffectSlot& s = g_EffectSlots[6];
  ExpectNear(WorldPos(s.frame), {2.7f, 1.0f, 2.0f});
  ExpectNear(Axis(s.frame, g_SceneFrame, 2), {1, 0, 0});
  for (int call = 1; call < 20; ++call) UpdateHitBurstEffect(2);
  const float t = s.elements[0].t;
  EXPECT_FLOAT_EQ(s.elements[1].t, 0.02f - 20 * 0.0001f);
  ExpectColour(s.elements[1], 2.0f - 7.0f * t, 2.0f - 7.0f * t, 2.0f - 5.0f * t);
  ExpectColour(s.elements[40], 1.0f - t, 1.0f - 1.5f * t, 1.0f - 3.0f * t);
  EXPECT_LT(Emissive(s.elements[0]).x, 0.0f) << "the core's colour is written below 0 once faded";
  for (int k = 0; k < 40; ++k) {
    ExpectNear(s.elements[3 + k].frame.getPosition(s.frame).value(), g_HitBurstDirections[k] * t);
    EXPECT_TRUE(FacesCamera(s.elements[3 + k].frame)) << k;
    EXPECT_LE(g_HitBurstDirections[k].z, 0.951f);
    EXPECT_GE(g_HitBurstDirections[k].z, -4.0f);
  }
  const float scale = (2.0f - t) * t * 10.0f;
  for (int e = 0; e < 3; ++e) EXPECT_NEAR(Length(Axis(s.elements[e].frame, s.frame, 0)), scale, 1e-4f);
  ExpectNear(Unit(Axis(s.elements[1].frame, s.frame, 2)), {0, 1, 0});
  ExpectNear(Unit(Axis(s.elements[2].frame, s.frame, 2)), {1, 0, 0});

  // A second request restarts on the same elements with new directions, from the new position.
  const Frame spark = s.elements[10].frame;
  const Vec3 before = g_HitBurstDirections[7];
  g_Characters[2].frame.setPosition(g_SceneFrame, -4, 0, 0);
  s.state = 1;
  UpdateHitBurstEffect(2);
  EXPECT_EQ(s.elements[10].frame, spark);
  EXPECT_NE(g_HitBurstDirections[7], before);
  EXPECT_FLOAT_EQ(s.elements[0].t, 0.0199f);
  ExpectNear(WorldPos(s.frame), {-4.3f, 1.0f, 0.0f});
}

TEST_F(FightEffects, DustRingStaysWhereTheFighterLandedWhileItsPuffsDrift) {
  Character& c = AddFighter(3, {1, 0.5f, -2});
  g_EffectSlots[11].state = 1;
  UpdateDustRingEffect(3);
  const EffectSlot& s = g_EffectSlots[11];
  ExpectNear(WorldPos(s.frame), {1, 0.55f, -2});
  EXPECT_FLOAT_EQ(s.elements[0].t, 0.115f);
  // The start call's step moves each fresh puff once along its own (unturned) axes.
  for (int k = 0; k < 20; ++k) {
    const Vec3 d = g_DustOffsets[3][k];
    ExpectNear(s.elements[1 + k].frame.getPosition(s.frame).value(),
               {d.x + 0.02f * d.x, d.y + 0.1f * d.y, d.z + 0.02f * d.z});
    EXPECT_TRUE(d.x >= -1.0f && d.x <= 0.99f && d.y >= 0.0f && d.y <= 0.198f && d.z >= -1.0f && d.z <= 0.99f);
  }
  c.frame.setPosition(g_SceneFrame, 5, 0, 5);
  c.pos[0] = 5;
  for (int call = 0; call < 30; ++call) UpdateDustRingEffect(3);
  ExpectNear(WorldPos(s.frame), {1, 0.55f, -2});
  const float t = s.elements[0].t;
  for (int e : {0, 7, 20}) ExpectColour(s.elements[e], 1.0f - 1.2f * t, 1.0f - 1.2f * t, 1.0f - t);
  const Frame& ring = s.elements[0].frame;
  EXPECT_NEAR(Length(Axis(ring, s.frame, 0)), (2.0f - t) * t * 5.0f, 1e-4f);
  ExpectNear(Unit(Axis(ring, s.frame, 2)), {0, 1, 0});
  ExpectNear(ring.getPosition(s.frame).value(), {0, 0.01f, 0});
  EXPECT_TRUE(FacesCamera(s.elements[5].frame));
}

TEST_F(FightEffects, ShadowFollowsAnActiveFighterOnTheFloorAndIsParkedOtherwise) {
  ASSERT_TRUE(CreateEffects());
  Character& c = AddFighter(1, {2, 3, 4}, 30.0f);
  c.floorPoint[1] = 0.5f;  // in the air above the floor
  const EffectSlot& s = g_EffectSlots[1];
  UpdateShadowEffect(1);
  ExpectNear(WorldPos(s.frame), {0, 100, 0});  // not shown unless the slot is 1
  g_EffectSlots[1].state = 1;
  UpdateShadowEffect(1);
  ExpectNear(WorldPos(s.frame), {2, 0.51f, 4});
  ExpectNear(Axis(s.frame, g_SceneFrame, 2), Axis(c.frame, g_SceneFrame, 2));
  c.active = 0;
  UpdateShadowEffect(1);
  ExpectNear(WorldPos(s.frame), {0, 100, 0});
  EXPECT_EQ(s.state, 1);
  c.active = 1;
  UpdateShadowEffect(1);
  ExpectNear(WorldPos(s.frame), {2, 0.51f, 4});
}

TEST_F(FightEffects, ACameraInsideTheEffectOrAMissingFighterFrameGivesNoNaN) {
  AddFighter(0, {0, 0, 0});
  g_CameraFrame.setPosition(g_SceneFrame, 0, 1, -0.3f);  // where the burst's sparks start
  g_EffectSlots[4].state = 1;
  g_EffectSlots[8].state = 1;
  g_EffectSlots[49].state = 1;
  g_Characters[2].active = 1;  // active without a body frame
  g_EffectSlots[51].state = 1;
  for (int call = 0; call < 3; ++call) UpdateEffects();
  for (int slot : {4, 8, 49, 51}) {
    const EffectSlot& s = g_EffectSlots[slot];
    ASSERT_TRUE(s.frame) << slot;
    EXPECT_TRUE(Finite(s.frame)) << slot;
    for (int e = 0; e < s.count; ++e) EXPECT_TRUE(Finite(s.elements[e].frame)) << slot << " " << e;
  }
  ExpectNear(WorldPos(g_EffectSlots[51].frame), {0, 1, 0});  // placed against the scene

  // The sparks pass through the centre, where the camera now stands, and a number starts there.
  g_CameraFrame.setPosition(g_SceneFrame, 0, 1, 0);
  ASSERT_TRUE(CreateEffects());
  g_EffectSlots[49].state = 1;
  g_EffectSlots[16].state = 5;
  for (int tick = 0; tick < 62; ++tick) {
    UpdateEffects();
    for (int slot : {16, 49}) {
      const EffectSlot& s = g_EffectSlots[slot];
      if (!s.frame) continue;
      ASSERT_TRUE(Finite(s.frame)) << slot << " tick " << tick;
      for (int e = 0; e < s.count; ++e) ASSERT_TRUE(Finite(s.elements[e].frame)) << slot << " tick " << tick;
    }
  }
}

}  // namespace
