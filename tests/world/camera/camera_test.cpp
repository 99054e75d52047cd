// The follow camera on a generated room: settling, walls, the minimum distance, A and D, the
// first-person eye, and a camera exactly on the heroine.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input.hpp"
#include "tests/world/game_world.hpp"

namespace {

using world_test::Finite;
using world_test::PosOf;
using host::scene::Vec3;

class Camera : public world_test::GameWorld {};

float HorizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(Camera, SettlesBehindTheHeroineAndStaysThere) {
  LoadCollision(55);
  PlaceHero({0, 0, 0});
  SettleCamera();
  const Vec3 settled = PosOf(g_CameraBody.pos);
  ASSERT_TRUE(Finite(settled));
  EXPECT_FLOAT_EQ(settled.y, 3.0f) << "held at her height + 3 above the floor";
  EXPECT_GT(settled.z, 4.0f) << "behind her (she looks along -z)";
  EXPECT_NEAR(settled.x, 0.0f, 1e-4f);
  const Vec3 inHero = CameraInHero();
  EXPECT_GT(inHero.z, 0.0f);

  // 1,000 more updates with nothing changing: no drift.
  for (int i = 0; i < 1000; ++i) UpdateCamera(&g_CameraBody, &g_CameraFaces);
  const Vec3 again = PosOf(g_CameraBody.pos);
  EXPECT_NEAR(again.x, settled.x, 1e-5f);
  EXPECT_NEAR(again.y, settled.y, 1e-5f);
  EXPECT_NEAR(again.z, settled.z, 1e-5f);
  // The frame sits on the body and looks at her head height.
  const Vec3 frame = *g_CameraFrame.getPosition(g_SceneFrame);
  EXPECT_NEAR(frame.z, again.z, 1e-5f);
}

TEST_F(Camera, BacksOffAtMostFiveStepsPerUpdateAndNeverComesCloserThanTheMinimum) {
  LoadCollision(55);
  PlaceHero({0, 0, 0});
  g_CameraBody.height = 0.0f;
  g_CameraBody.minDistance = 6.0f;
  // Camera at her feet level, 1 behind her, looking at her.
  g_CameraFrame.setPosition(g_SceneFrame, 0, 0, 1);
  g_CameraFrame.setOrientation(g_SceneFrame, {0, 0, -1}, {0, 1, 0});
  const float step = 5.0f * g_Characters[0].speed;
  float last = 1.0f;
  for (int i = 0; i < 40; ++i) {
    UpdateCamera(&g_CameraBody, &g_CameraFaces);
    const float d = HorizontalDistance(PosOf(g_CameraBody.pos), PosOf(g_Characters[0].pos));
    EXPECT_LE(d - last, step + 1e-4f) << "update " << i;
    last = d;
  }
  EXPECT_GE(last, 6.0f - 1e-3f);
}

TEST_F(Camera, NeverPassesTheRoomWallBehindHer) {
  LoadCollision(55);
  // She stands 1 from the +x wall facing -x: the follow distance would put the camera outside.
  PlaceHero({14, 0, 0}, {-1, 0, 0});
  g_CameraFrame.setPosition(g_Characters[0].frame, 0.0f, 1.5f, 1.0f);
  const Vec3 at = *g_CameraFrame.getPosition(g_SceneFrame);
  g_CameraBody.pos[0] = g_CameraBody.prevPos[0] = at.x;
  g_CameraBody.pos[1] = g_CameraBody.prevPos[1] = at.y;
  g_CameraBody.pos[2] = g_CameraBody.prevPos[2] = at.z;
  for (int i = 0; i < 1000; ++i) {
    UpdateCamera(&g_CameraBody, &g_CameraFaces);
    ASSERT_LE(g_CameraBody.pos[0], 15.0f - 0.2f + 1e-4f) << "update " << i;
  }
  EXPECT_NEAR(g_CameraBody.pos[0], 14.8f, 1e-3f) << "rests against the wall, 0.2 in front of it";
}

TEST_F(Camera, AAndDSwingItSidewaysAndCancelEachOther) {
  LoadCollision(55);
  PlaceHero({0, 0, 0});
  // The camera looks along -z at her: its own +x, where A swings it, is world -x.
  struct Case {
    uint32_t keys;
    int side;  // sign of the swing along world x
  };
  for (const Case c : {Case{kInputA, -1}, Case{kInputD, 1}, Case{kInputA | kInputD, 0}}) {
    SettleCamera();
    const Vec3 start = PosOf(g_CameraBody.pos);
    g_Characters[0].keys[0] = c.keys;
    for (int i = 0; i < 20; ++i) UpdateCamera(&g_CameraBody, &g_CameraFaces);
    g_Characters[0].keys[0] = 0;
    const float dx = g_CameraBody.pos[0] - start.x;
    if (c.side == 0) EXPECT_NEAR(dx, 0.0f, 1e-4f);
    else EXPECT_GT(dx * static_cast<float>(c.side), 0.5f) << "keys " << c.keys;
  }
}

TEST_F(Camera, ExactlyOnTheHeroineGivesNoNaN) {
  LoadCollision(55);
  PlaceHero({0, 0, 0});
  g_Characters[0].speed = 0.0f;     // no creeping: the body stays on her
  g_CameraBody.height = 2.0f;       // and the frame lands on the point it looks at
  g_CameraFrame.setPosition(g_SceneFrame, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    UpdateCamera(&g_CameraBody, &g_CameraFaces);
    ASSERT_TRUE(Finite(PosOf(g_CameraBody.pos)));
    const auto world = g_CameraFrame.world();
    ASSERT_TRUE(world.has_value());
    for (int r = 0; r < 4; ++r) ASSERT_TRUE(Finite(world->row(r))) << "row " << r;
  }
}

TEST_F(Camera, FirstPersonEyeIsTheAverageOfTheLastFourHeadHeights) {
  LoadCollision(55);
  PlaceHero({0, 0, 0});
  g_HeroNamedFrames[0] = g_D3DRM.createFrame(g_Characters[0].frame);
  g_FirstPersonView = 1;
  for (const float y : {1.0f, 1.2f, 1.4f, 1.6f}) {
    g_HeroNamedFrames[0].setPosition(g_Characters[0].frame, 0, y, 0);
    UpdateCamera(&g_CameraBody, &g_CameraFaces);
  }
  const Vec3 eye = CameraInHero();
  EXPECT_NEAR(eye.x, 0.0f, 1e-5f);
  EXPECT_NEAR(eye.y, (1.0f + 1.2f + 1.4f + 1.6f) * 0.25f + 0.1f, 1e-5f);
  EXPECT_NEAR(eye.z, 0.5f, 1e-5f);
  // The body still follows, so the third-person view resumes from it.
  EXPECT_GT(g_CameraBody.pos[2], 0.0f);
}

}  // namespace
