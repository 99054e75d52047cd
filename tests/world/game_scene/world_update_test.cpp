// The tick's own world routines: the radar, the model shadows and the physics read-back.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/game_world.hpp"

namespace {

using host::scene::Frame;
using host::scene::Vec3;

class WorldUpdate : public world_test::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    for (Frame* f : {&g_MapRoot, &g_RadarFrame, &g_LightMapFrames[0], &g_LightMapFrames[1]})
      *f = g_D3DRM.createFrame(g_WorldFrame);
    for (Frame& light : g_LightMapFrames) light.setPosition(g_SceneFrame, 3, 3, 3);
    g_Characters[0].iconFrame = g_D3DRM.createFrame(g_RadarFrame);
  }
  void TearDown() override {
    for (Frame* f : {&g_MapRoot, &g_RadarFrame, &g_LightMapFrames[0], &g_LightMapFrames[1]}) host::scene::release(*f);
    for (ModelShadow& s : g_Shadows) host::scene::release(s.frame);
    GameWorld::TearDown();
  }
};

TEST_F(WorldUpdate, RadarHangsBeforeTheCameraWithIconsAtScaledPositions) {
  PlaceHero({10, 2, -4}, {1, 0, 0});
  g_CameraFrame.setPosition(g_SceneFrame, 1, 5, 9);
  g_Characters[0].frame.setRotation(g_Characters[0].frame, {0, 1, 0}, 0.2f);
  UpdateRadar();
  const Vec3 radar = *g_RadarFrame.getPosition(g_CameraFrame);
  EXPECT_NEAR(radar.x, 0.65f, 1e-5f);
  EXPECT_NEAR(radar.y, -0.5f, 1e-5f);
  EXPECT_NEAR(radar.z, 1.4f, 1e-5f);
  const Vec3 icon = *g_Characters[0].iconFrame.getPosition(g_RadarFrame);
  EXPECT_NEAR(icon.x, 0.15f, 1e-5f);
  EXPECT_NEAR(icon.y, 0.03f, 1e-5f);
  EXPECT_NEAR(icon.z, -0.06f, 1e-5f);
  // Her icon turns with her: its +z is her +z seen from the radar (the radar is turned like the map).
  const Vec3 iconZ = g_Characters[0].iconFrame.world()->row(2);
  const Vec3 heroZ = g_Characters[0].frame.world()->row(2);
  EXPECT_NEAR(iconZ.x, heroZ.x, 1e-5f);
  EXPECT_NEAR(iconZ.z, heroZ.z, 1e-5f);
  // The previous tick's turn is cleared.
  g_SceneFrame.move(1.0f);
  EXPECT_NEAR(g_Characters[0].frame.world()->row(2).x, heroZ.x, 1e-6f);
  // Without light maps their frames are not touched.
  EXPECT_NEAR(g_LightMapFrames[0].getPosition(g_SceneFrame)->x, 3.0f, 1e-6f);
  g_Options.lightmap = 2;
  UpdateRadar();
  for (const Frame& light : g_LightMapFrames) EXPECT_NEAR(light.getPosition(g_MapRoot)->x, 0.0f, 1e-6f);
}

TEST_F(WorldUpdate, ModelShadowsLieFlatUnderTheirFightersOnlyWithModelShadows) {
  PlaceHero({2, 1.5f, 3}, {1, 0, 0});
  g_Characters[0].floorPoint[1] = 0.5f;
  g_Shadows[0].frame = g_D3DRM.createFrame(g_WorldFrame);
  g_Shadows[0].frame.setPosition(g_SceneFrame, 9, 9, 9);
  g_Characters[1].active = 1;  // an enemy whose shadow could not be made: left alone, no failure
  g_Characters[1].frame = g_D3DRM.createFrame(g_WorldFrame);

  g_Options.shadowtype = 1;
  UpdateModelShadows();
  EXPECT_NEAR(g_Shadows[0].frame.getPosition(g_SceneFrame)->x, 9.0f, 1e-6f);

  g_Options.shadowtype = 2;
  UpdateModelShadows();
  const auto world = g_Shadows[0].frame.world();
  ASSERT_TRUE(world.has_value());
  EXPECT_NEAR(world->row(1).y, 0.0f, 1e-6f) << "flattened onto the ground";
  EXPECT_NEAR(world->row(3).x, 2.0f, 1e-5f);
  EXPECT_NEAR(world->row(3).y, 0.51f, 1e-5f);
  EXPECT_NEAR(world->row(3).z, 3.0f, 1e-5f);
  EXPECT_NEAR(world->row(2).x, g_Characters[0].frame.world()->row(2).x, 1e-5f) << "turned like her";
}

TEST_F(WorldUpdate, PhysicsReadsTheMovedFrameBackAndCollides) {
  LoadCollision(55);
  PlaceHero({0, 0, 0});
  g_Characters[0].frame.setPosition(g_SceneFrame, 14.9f, 0, 0);  // moved this tick, into the +x wall
  UpdateCharacterPhysics();
  const Character& hero = g_Characters[0];
  EXPECT_FLOAT_EQ(hero.prevPos[0], 0.0f);
  EXPECT_NEAR(hero.pos[0], 15.0f - hero.radius, 1e-4f) << "pushed out of the wall";
  EXPECT_NEAR(hero.frame.getPosition(g_SceneFrame)->x, hero.pos[0], 1e-6f);
}

}  // namespace
