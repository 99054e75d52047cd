// The heroine's steering: turns relative to the camera, the step forward, walk and run by the
// run counter, and the first-person tank controls.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input.hpp"
#include "tests/world/game_world.hpp"

namespace {

using host::scene::Vec3;

class Steering : public world_test::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    PlaceHero({0, 0, 0});
    DrainRunCounter();
  }
  // Calls with no key held until the run counter rests at 100.
  void DrainRunCounter() {
    Character& hero = g_Characters[0];
    hero.keys[0] = hero.keys[1] = 0;
    for (int i = 0; i < 100; ++i) MoveHero();
    hero.state = 0;
  }
  // One call with `keys` held this tick (the previous word is the last call's).
  void Tick(uint32_t keys) {
    Character& hero = g_Characters[0];
    hero.keys[1] = hero.keys[0];
    hero.keys[0] = keys;
    MoveHero();
  }
  // Her turn in degrees once the frame tree has moved (positive: towards her right).
  float TurnAfterMove() {
    g_SceneFrame.move(1.0f);
    const Vec3 z = g_Characters[0].frame.world()->row(2);
    return std::atan2(z.x, z.z) * 180.0f / 3.14159265f;
  }
};

TEST_F(Steering, ThirdPersonTurnsFollowTheCameraTable) {
  struct Case {
    uint32_t keys;
    float x, z;  // the camera in her frame
    float turn;  // degrees
  };
  const Case cases[] = {
      {kInputUp, 0, 3, 0},                      // camera straight behind: no turn
      {kInputUp, 1, 3, 1},                      // X
      {kInputUp, 0, -3, -2},                    // camera in front: 2(X - 1)
      {kInputDown, 1, -3, -1},                  // -X
      {kInputDown, 0.2f, 3, 2 * (-0.2f - 1)},   // camera on the wrong side
      {kInputLeft, -1, 2, 2 * (-2 - 1)},        // X < -0.5
      {kInputLeft, 0, 2, -4},                   // -2Z
      {kInputRight, 1, 2, 2 * (2 - 1)},         // X > 0.5
      {kInputRight, 0, 2, 4},                   // 2Z
      {kInputUp | kInputLeft, 1, 2, 2 * (1 - 2)},
      {kInputUp | kInputLeft, 2, 0, 2 * (2 - 0 - 1)},
      {kInputUp | kInputRight, 0, 3, 2 * (0 + 3 - 1)},
      {kInputDown | kInputLeft, -2, 0, 2 * (2 - 0 - 1)},
      {kInputDown | kInputRight, 0.2f, 1, 2 * (1 - 0.2f - 1)},
      {kInputUp | kInputDown, 1, -3, 0},        // no row: no turn
  };
  for (const Case& c : cases) {
    PlaceHero({0, 0, 0});
    DrainRunCounter();
    g_CameraFrame.setPosition(g_Characters[0].frame, c.x, 1.0f, c.z);
    Tick(c.keys);
    EXPECT_NEAR(TurnAfterMove(), c.turn, 1e-3f) << "keys " << c.keys << " camera " << c.x << ", " << c.z;
    // Whatever the keys, she steps forward by her walking speed.
    EXPECT_NEAR(g_Characters[0].frame.getPosition(g_SceneFrame)->z, -0.06f, 1e-6f) << "keys " << c.keys;
    g_Characters[0].frame.setRotation(g_Characters[0].frame, {0, 1, 0}, 0.0f);
  }
}

TEST_F(Steering, ASecondPressWithinTwentyCallsRuns) {
  struct Case {
    int gap;  // calls from the walking press to the next press
    int state;
  };
  for (const Case c : {Case{2, 2}, Case{10, 2}, Case{19, 2}, Case{20, 1}, Case{25, 1}}) {
    DrainRunCounter();
    Character& hero = g_Characters[0];
    Tick(kInputUp);
    ASSERT_EQ(hero.state, 1);
    EXPECT_FLOAT_EQ(hero.t, 10.0f);
    Tick(0);
    EXPECT_EQ(hero.state, 0) << "a release stops her";
    for (int i = 2; i < c.gap; ++i) Tick(0);
    Tick(kInputUp);
    EXPECT_EQ(hero.state, c.state) << "gap " << c.gap;
    EXPECT_FLOAT_EQ(hero.t, c.state == 2 ? 20.0f : 10.0f);
  }
}

TEST_F(Steering, RunningStepsTwiceAsFarAndOtherStatesAreLeftAlone) {
  Character& hero = g_Characters[0];
  g_CameraFrame.setPosition(hero.frame, 0, 1, 3);
  Tick(kInputUp);
  Tick(0);
  Tick(kInputUp);
  ASSERT_EQ(hero.state, 2);
  EXPECT_NEAR(hero.frame.getPosition(g_SceneFrame)->z, -0.06f - 0.12f, 1e-6f);

  PlaceHero({0, 0, 0});
  hero.state = 11;  // a motion script runs: no steering
  Tick(0);
  Tick(kInputUp);
  EXPECT_EQ(hero.state, 11);
  EXPECT_NEAR(hero.frame.getPosition(g_SceneFrame)->z, 0.0f, 1e-6f);
}

TEST_F(Steering, FirstPersonIsTankControls) {
  g_FirstPersonView = 1;
  struct Case {
    uint32_t keys;
    float turn;
    float z;  // position along world z after the step (she faces -z)
  };
  const Case cases[] = {
      {kInputLeft, -1, 0},
      {kInputRight, 1, 0},
      {kInputUp, 0, -0.06f},
      {kInputDown, 0, 0.03f},
      {kInputUp | kInputLeft, -1, -0.06f},
      {kInputDown | kInputRight, 1, 0.03f},
      {kInputLeft | kInputRight, 0, 0},
  };
  for (const Case& c : cases) {
    PlaceHero({0, 0, 0});
    g_Characters[0].keys[0] = g_Characters[0].keys[1] = c.keys;  // held, not a fresh press
    Tick(c.keys);
    const float z = g_Characters[0].frame.getPosition(g_SceneFrame)->z;
    EXPECT_NEAR(TurnAfterMove(), c.turn, 1e-3f) << "keys " << c.keys;
    EXPECT_NEAR(z, c.z, 1e-6f) << "keys " << c.keys;
    g_Characters[0].frame.setRotation(g_Characters[0].frame, {0, 1, 0}, 0.0f);
  }
}

}  // namespace
