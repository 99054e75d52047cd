// One game frame composed on the GL renderer from the generated data tree: the gauge picture
// over the 3D scene, the HUD, the fade quad darkening all of it, the dynamic frames back under
// the world frame afterwards, and the view where the follow camera ends up near room 2's walls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fighters/character.hpp"
#include "host/display/display.hpp"
#include "host/system/backend.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "platform/scene_table.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/make-data-tree/generate.hpp"
#include "world/hud_quads.hpp"
#include "world/options.hpp"
#include "world/pickups.hpp"
#include "world/resources.hpp"
#include "world/camera.hpp"
#include "world/room_map.hpp"
#include "world/ring_menu.hpp"

namespace {

class GameFrame : public testing::Test {
 protected:
  GameFrame() {
    host::StartOptions o;
    o.headlessRenderer = true;
    host::test::restart(host::Backend::Headless, o);
    const datatree::Tree tree = datatree::buildTree();
    std::string error;
    EXPECT_TRUE(datatree::writeTree(tree, dir.path(), datatree::requiredFolders(), error)) << error;
    g_Options = {};
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    g_AnimationFrameCounter = 0;
    ResetGraphicsState();
    EXPECT_TRUE(InitGraphics(host::Window{}));
    EXPECT_TRUE(InitScene());
    EXPECT_TRUE(CreateGameResources());
    g_Scene = 1;
  }
  ~GameFrame() override {
    g_Scene = 0;
    g_FadeActive = g_FadeLevel = 0;
    ShutdownProgram();
    ResetCharacters();
  }
  static uint16_t Shown(int x, int y) { return host::test::lastPresented().at(x, y); }
  static bool UnderWorld(const host::scene::Frame& f) {
    host::scene::Frame p = f.parent();
    const bool under = p == g_WorldFrame;
    host::scene::release(p);
    return under;
  }

  support::TempDir dir;
};

TEST_F(GameFrame, GaugePictureIsShownAndTheFadeDarkensEverything) {
  const int presents = host::test::presentCount();
  ASSERT_TRUE(RenderGameFrame());
  EXPECT_EQ(host::test::presentCount(), presents + 1);
  // The top line of the right hold gauge's panel in "pic/gauge": sprite row 2 lands on screen row 10.
  const uint16_t outline = ConvertBmpColor(200, 200, 210, g_PixelFormat);
  EXPECT_EQ(Shown(200, 10), outline);
  // No enemy is active: the "complete" mark is up.
  EXPECT_EQ(g_HudQuads[13].visible, 1);
  EXPECT_EQ(g_HudQuads[4].visible, 1);  // the heroine's bar

  while (Fade(1, 64) != 100) {
  }
  ASSERT_TRUE(RenderGameFrame());
  EXPECT_EQ(Shown(200, 10), 0);
  EXPECT_EQ(Shown(160, 120), 0);
}

TEST_F(GameFrame, NothingIsDrawnOutsideTheGameScene) {
  g_Scene = 2;
  const int presents = host::test::presentCount();
  EXPECT_TRUE(RenderGameFrame());
  EXPECT_EQ(host::test::presentCount(), presents);
}

TEST_F(GameFrame, DynamicFramesReturnUnderTheWorldFrame) {
  g_Characters[0].guardTicks = 5;
  g_RingKind = 1;
  g_Pickups.kind[0] = 2;
  g_Pickups.state[0] = 0;
  g_CameraFrame.setPosition(g_SceneFrame, 0, 3, -8);
  AttachDynamicFrames();
  EXPECT_FALSE(UnderWorld(g_Characters[0].frame));
  EXPECT_FALSE(UnderWorld(g_RingFrame));
  EXPECT_FALSE(UnderWorld(g_Pickups.frame[0]));
  EXPECT_TRUE(UnderWorld(g_Pickups.frame[1]));
  DetachDynamicFrames();
  EXPECT_TRUE(UnderWorld(g_Characters[0].frame));
  EXPECT_TRUE(UnderWorld(g_RingFrame));
  EXPECT_TRUE(UnderWorld(g_Pickups.frame[0]));
  // The waiting skill pickup was turned to face away from the camera, towards the heroine.
  const host::scene::Vec3 z = g_Pickups.frame[0].world()->row(2);
  EXPECT_NEAR(z.x, 0.0f, 1e-4f);
  EXPECT_GT(z.z, 0.9f);
  g_RingKind = 0;
  g_Pickups.kind[0] = 0;
}

// Where a replay that holds DOWN in room 2 takes the follow camera: jammed into a corner 0.2 from
// two walls, 0.2 from the -x wall, and out through the -x opening. The front clipping plane (1.0)
// cuts the near wall away; below the horizon the frame must show the room and its surroundings,
// not the empty background.
TEST_F(GameFrame, NearTheWallsTheViewShowsNoEmptyBackground) {
  struct Case {
    const char* shot;
    host::scene::Vec3 hero, camera;
  };
  const Case cases[] = {
      {"corner.png", {-14.52f, 0, -12.14f}, {-14.8f, 3, -14.8f}},
      {"along.png", {-13.60f, 0, -12.13f}, {-14.8f, 3, -7.12f}},
      {"opening.png", {-14.72f, 0, -3.24f}, {-15.56f, 3, 1.85f}},
  };
  ASSERT_TRUE(LoadRoomMap(1));  // room 2
  g_Viewport.setField(0.825f);  // the field at rest
  Character& h = g_Characters[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    h.frame.setPosition(g_SceneFrame, c.hero.x, c.hero.y, c.hero.z);
    h.frame.setOrientation(g_SceneFrame, {0, 0, -1}, {0, 1, 0});
    // As the follow camera: placed, and turned to 2 above her position.
    g_CameraFrame.setPosition(g_SceneFrame, c.camera.x, c.camera.y, c.camera.z);
    g_CameraTarget.setPosition(h.frame, 0.0f, 2.0f, 0.0f);
    g_CameraFrame.lookAt(g_CameraTarget, g_SceneFrame);
    ASSERT_TRUE(RenderGameFrame());
    // VELK_SHOT_DIR keeps the frames for a look.
    if (const char* to = std::getenv("VELK_SHOT_DIR"))
      host::test::savePng(host::test::lastPresented(), std::string(to) + "/" + c.shot);
    int black = 0, all = 0;
    for (int y = 80; y < 240; ++y)
      for (int x = 0; x < 320; ++x, ++all) black += Shown(x, y) == 0;
    EXPECT_LT(black, all / 50) << black << " of " << all << " pixels below the horizon are background";
  }
}

}  // namespace
