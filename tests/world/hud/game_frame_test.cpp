// One game frame composed on the GL renderer from the generated data tree: the gauge picture
// over the 3D scene, the HUD, the fade quad darkening all of it, and the dynamic frames back
// under the world frame afterwards.
#include <gtest/gtest.h>

#include <string>

#include "fighters/character.hpp"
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
  // The outline of the left hold gauge in "pic/gauge": sprite row 8 lands on screen row 16.
  const uint16_t outline = ConvertBmpColor(200, 200, 210, g_PixelFormat);
  EXPECT_EQ(Shown(41, 16), outline);
  // No enemy is active: the "complete" mark is up.
  EXPECT_EQ(g_HudQuads[13].visible, 1);
  EXPECT_EQ(g_HudQuads[4].visible, 1);  // the heroine's bar

  while (Fade(1, 64) != 100) {
  }
  ASSERT_TRUE(RenderGameFrame());
  EXPECT_EQ(Shown(41, 16), 0);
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

}  // namespace
