// Aura rings and damage numbers: showing, pulsing, bursting and hiding the rings; digits, life,
// colour and rise of the numbers, and what happens when their fighter leaves.
#include <gtest/gtest.h>

#include "tests/fighters/effect_fight/fight_effects.hpp"

namespace {

using namespace effect_test;

// Calls the ring and number updates by hand, one call per tick, and reads the result from the
// slots. Input goes in through globals: the hold counters and the fighter's kind steer the rings,
// while a slot's state starts a ring's burst or holds the value a number shows. Element 0's t is
// the clock of a slot, from which the expected size, colour and height are derived. CreateEffects
// must have built the slots before the first update, and the fighter is added before it can be
// followed.
class AuraAndNumbers : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    // These globals outlive a test. The angles and directions of fighters 0 and 1 are cleared
    // because the tests count calls from a ring at rest.
    for (int w = 0; w < 2; ++w) g_AuraAngles[w] = g_AuraShrinking[w] = 0;
    ASSERT_TRUE(CreateEffects());
  }
  static float RingT(int w) { return g_EffectSlots[12 + w].elements[0].t; }
};

TEST_F(AuraAndNumbers, HeroRingGrowsWhileAButtonIsHeldThenPulsesAndHidesOnRelease) {
  AddFighter(0, {1, 0, 2});
  const EffectSlot& s = g_EffectSlots[12];
  // The boundary: at 10 the ring stays parked, at 11 the button counts as held.
  g_HoldR = 10;
  UpdateAuraRingEffect(0);
  ExpectNear(WorldPos(s.frame), {0, 100, 0});
  g_HoldR = 11;
  int grew = 0;
  // Stops in the call that turns growth into shrinking; the limit of 200 keeps a ring that never
  // turns from looping forever.
  for (int call = 1; call <= 200 && !grew; ++call) {
    UpdateAuraRingEffect(0);
    if (g_AuraShrinking[0] == 1) grew = call;
  }
  EXPECT_EQ(grew, 41);
  // Both start outside the range of the pulse, so the first sample replaces them.
  float low = 2, high = 0;
  for (int call = 0; call < 100; ++call) {
    UpdateAuraRingEffect(0);
    low = std::min(low, RingT(0)), high = std::max(high, RingT(0));
  }
  EXPECT_NEAR(low, 0.8f, 0.03f);
  EXPECT_NEAR(high, 1.0f, 0.03f);
  const float t = RingT(0);
  ExpectNear(WorldPos(s.frame), {1, 0, 2});
  // The length of an axis is the scale along it, so the ring's width follows t with an offset of
  // 0.9.
  EXPECT_NEAR(Length(Axis(s.frame, g_SceneFrame, 0)), t + 0.9f, 1e-4f);
  ExpectColour(s.elements[2], 0.7f, 0.7f, 1.0f);
  // The scene's move turns the ring by its angle about its own y axis.
  const int angle = g_AuraAngles[0];
  EXPECT_EQ(angle, 340) << "141 turns of 5: up to 360, then 0 on the 73rd, then 68 more";
  g_SceneFrame.move(1.0f);
  const float a = static_cast<float>(angle) * 3.14159265f / 180.0f;
  // A turn by a about y sends the forward axis to (sin a, 0, cos a); for 340 degrees that is about
  // (-0.34, 0, 0.94). Unit takes out the ring's scale first.
  ExpectNear(Unit(Axis(s.frame, g_SceneFrame, 2)), {std::sin(a), 0, std::cos(a)}, 1e-3f);
  g_HoldR = 10;
  // A single call after the release is enough to hide the ring and reset its size, and no burst is
  // started.
  UpdateAuraRingEffect(0);
  EXPECT_EQ(RingT(0), 0.0f);
  EXPECT_EQ(s.state, 0);
  ExpectNear(WorldPos(s.frame), {0, 100, 0});
}

TEST_F(AuraAndNumbers, BurstRunsFromTheRingsCurrentSizeAndEndsByTheHoldCounters) {
  AddFighter(0, {0, 0, 0});
  struct Case {
    int hold;
    float startT;
    int calls;
    float endT;
  };
  // A burst from size 0 takes 51 calls and one from full size 41. With the counter at 0 the ring
  // is left at t 1, with 10 it goes back to 0.
  const Case cases[] = {{0, 0.0f, 51, 1.0f}, {10, 0.0f, 51, 0.0f}, {0, 1.0f, 41, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hold " << c.hold << " from " << c.startT);
    g_EffectSlots[12].elements[0].t = c.startT;
    g_EffectSlots[12].state = 1;
    g_HoldL = c.hold;
    EXPECT_EQ(CallsUntilState(UpdateAuraRingEffect, 0, 12, 0), c.calls);
    EXPECT_EQ(RingT(0), c.endT);
    // The colour loses 0.2 per unit of t: it ends at (0.5, 0.5, 0.8) for t 1 and at the full (0.7,
    // 0.7, 1) for t 0.
    ExpectColour(g_EffectSlots[12].elements[0], 0.7f - 0.2f * c.endT, 0.7f - 0.2f * c.endT, 1.0f - 0.2f * c.endT);
    ExpectNear(WorldPos(g_EffectSlots[12].frame), {0, 0, 0});  // still drawn in the last call
    UpdateAuraRingEffect(0);
    ExpectNear(WorldPos(g_EffectSlots[12].frame), {0, 100, 0});
  }
}

TEST_F(AuraAndNumbers, EnemyRingShowsOnlyForAnActiveEnemyOfKindFourOrSeven) {
  Character& c = AddFighter(1, {3, 0, 0});
  const EffectSlot& s = g_EffectSlots[13];
  // Kind 5 comes between the two that show a ring, so a ring already shown must also be hidden
  // again.
  for (int kind : {0, 3, 4, 5, 7}) {
    SCOPED_TRACE(kind);
    c.kind = kind;
    g_EffectSlots[13].state = 100;  // a reset's mark goes back to 0 either way
    UpdateAuraRingEffect(1);
    UpdateAuraRingEffect(1);
    EXPECT_EQ(s.state, 0);
    const bool shown = kind == 4 || kind == 7;
    ExpectNear(WorldPos(s.frame), shown ? Vec3{3, 0, 0} : Vec3{0, 100, 0});
    if (!shown) continue;
    ExpectColour(s.elements[0], 1.0f, 0.6f, 0.6f);
    const float t = RingT(1);
    EXPECT_NEAR(Length(Axis(s.frame, g_SceneFrame, 0)), t + 2.0f, 1e-4f);
    EXPECT_NEAR(Length(Axis(s.frame, g_SceneFrame, 1)), t + 1.0f, 1e-4f);
  }
  // The kind is still 7 here, so the ring disappears for inactivity alone.
  c.active = 0;
  UpdateAuraRingEffect(1);
  ExpectNear(WorldPos(s.frame), {0, 100, 0});
}

// u of each digit's four vertices: the first two the +x edge.
void ExpectDigit(const EffectElement& e, int d) {
  const EffectVertex* v = e.visual.vertices;
  // The digits lie side by side, each a tenth of the texture wide: 4 spans u 0.4 to 0.5. A
  // negative d stands for a blank place, where both edges are 0 and the quad has no width in the
  // texture.
  const float left = d < 0 ? 0.0f : static_cast<float>(d) * 0.1f;
  const float right = d < 0 ? 0.0f : static_cast<float>(d + 1) * 0.1f;
  EXPECT_EQ(v[0].u, left);
  EXPECT_EQ(v[1].u, left);
  EXPECT_EQ(v[2].u, right);
  EXPECT_EQ(v[3].u, right);
  EXPECT_EQ(v[0].v, SquareVerts02[0].v) << "v stays as built";
}

TEST_F(AuraAndNumbers, NumbersShowTheirLastThreeDigitsOnesFirst) {
  AddFighter(2, {0, 0, 0});
  struct Case {
    int value, ones, tens, hundreds;
  };
  // Leading places are blank, but zeros inside a number are drawn, as in 100 and 10; 1234 loses
  // its thousands and shows 234.
  const Case cases[] = {{7, 7, -1, -1}, {42, 2, 4, -1}, {100, 0, 0, 1}, {1234, 4, 3, 2}, {10, 0, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The state is the value itself. From the second row on, the previous number is still running,
    // so the digits must be rewritten on the next update.
    g_EffectSlots[18].state = c.value;
    UpdateDamageNumberEffects(2);
    const EffectSlot& s = g_EffectSlots[18];
    ExpectDigit(s.elements[0], c.ones);
    ExpectDigit(s.elements[1], c.tens);
    ExpectDigit(s.elements[2], c.hundreds);
  }
}

TEST_F(AuraAndNumbers, ANumberRisesFromAboveTheFighterSinksAndIsFreedInItsTwentyFifthCall) {
  Character& c = AddFighter(1, {2, 0, 5});
  g_CameraFrame.setPosition(g_SceneFrame, 2, 1, -15);
  EffectSlot& s = g_EffectSlots[21];  // fighter 1's second number
  s.state = 35;
  g_EffectSlots[17].state = 8;
  UpdateDamageNumberEffects(1);
  EXPECT_FLOAT_EQ(s.elements[0].t, 0.06f);
  // Faced to the camera (no roll), then risen a little along its own y.
  EXPECT_NEAR(Axis(s.frame, g_SceneFrame, 0).y, 0.0f, 1e-5f);
  const Vec3 toCamera = Unit(WorldPos(g_CameraFrame) - WorldPos(s.frame));
  // Above 0.99 allows about 8 degrees, since the number moves up after it was turned to the
  // camera.
  EXPECT_GT(host::scene::dot(Unit(Axis(s.frame, g_SceneFrame, 2)), toCamera), 0.99f);
  c.frame.setPosition(g_SceneFrame, -3, 0, 0);  // the number no longer follows
  float y = WorldPos(s.frame).y;
  EXPECT_GT(y, 1.0f);
  for (int call = 2; call <= 24; ++call) {
    UpdateDamageNumberEffects(1);
    const float t = s.elements[0].t;
    const float now = WorldPos(s.frame).y;
    // Between 0.6 and 0.7 the number passes its highest point, so neither direction is demanded
    // there.
    if (t < 0.6f) {
      EXPECT_GT(now, y) << call;
    } else if (t > 0.7f) {
      EXPECT_LT(now, y) << call;
    }
    y = now;
    EXPECT_NEAR(WorldPos(s.frame).x, 2.0f, 0.01f);
  }
  const float t = s.elements[0].t;
  ExpectColour(s.elements[1], 2.0f - 2.0f * t, 1.5f - 1.5f * t, 1.5f - 3.0f * t);
  // After 24 calls the value is still in place; the next call clears it and parks the slot.
  EXPECT_EQ(s.state, 35);
  UpdateDamageNumberEffects(1);
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(s.elements[0].t, 0.0f);
  // Parked 100 above the fighter's new place, not above the spot where the number rose.
  ExpectNear(WorldPos(s.frame), {-3, 100, 0});
  EXPECT_EQ(g_EffectSlots[17].state, 0) << "both numbers started in the same call";

  // A fighter who leaves drops its number at once; one without a frame parks it in the scene.
  s.state = 12;
  UpdateDamageNumberEffects(1);
  c.active = 0;
  UpdateDamageNumberEffects(1);
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(s.elements[0].t, 0.0f);
  ExpectNear(WorldPos(s.frame), {-3, 100, 0});
  s.state = 12;
  // The frame is taken out of the world before its handle is released, leaving the fighter with no
  // frame to park the number on.
  g_WorldFrame.deleteChild(c.frame);
  host::scene::release(c.frame);
  UpdateDamageNumberEffects(1);
  ExpectNear(WorldPos(s.frame), {0, 100, 0});
}

}  // namespace
