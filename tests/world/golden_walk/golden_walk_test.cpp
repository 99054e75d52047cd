// The golden walk: the game scene runs headless on the fake clock in the generated practice
// room while scripted keys reach the game through its key table. The heroine falls and lands,
// walks, runs on a second press and slides along the room's wall. Her positions every 10th tick
// are compared with tests/data/world/golden_walk.txt (VELK_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/system/clock.hpp"
#include "host/window/window.hpp"
#include "platform/fixed_step.hpp"
#include "platform/win_main.hpp"
#include "tests/world/game_world.hpp"
#include "tools/make-data-tree/generate.hpp"

namespace {

using host::MessageType;

struct Sample {
  int tick;
  int state;
  float x, y, z;
};

std::vector<Sample> g_Samples;

void RecordTick() {
  const Character& hero = g_Characters[0];
  g_Samples.push_back({static_cast<int>(g_Samples.size()) + 1, hero.state, hero.pos[0], hero.pos[1], hero.pos[2]});
}

std::string GoldenPath() { return std::string(std::getenv("HOST_TEST_DATA")) + "/world/golden_walk.txt"; }

class GoldenWalk : public world_test::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    std::string error;
    ASSERT_TRUE(datatree::writeTree(datatree::buildTree(), ".", datatree::requiredFolders(), error)) << error;
    ASSERT_TRUE(CreateMapFrames());
    ASSERT_TRUE(LoadRoomMap(54));
    device = g_D3DRM.createDevice({{}, {}, 320, 240});
    g_Viewport = g_D3DRM.createViewport(device, g_CameraFrame, 0, 0, 320, 240);
    RegisterWindowClass(WindowProc, "Velk");
    g_hWnd = host::createWindow("Velk", "Lets Play Game!", 0, 0, 640, 480);
  }
  void TearDown() override {
    g_TickObserver = nullptr;
    host::destroyWindow(g_hWnd);
    FreeFaceList(&g_MapFaces);
    FreeFaceList(&g_CameraFaces);
    host::scene::release(device);
    for (auto* m : {&g_RoomMesh, &g_RadarMesh, &g_OverlayMesh}) host::scene::release(*m);
    for (auto* f : {&g_MapRoot, &g_RadarFrame, &g_OverlayFrame}) host::scene::release(*f);
    GameWorld::TearDown();
  }
  host::scene::SceneDevice device;
};

TEST_F(GoldenWalk, LandingWalkingRunningAndSlidingAlongAWall) {
  // In the air 5 above the floor, facing the +x +z corner, the camera settled behind her.
  PlaceHero({-4, 5, 0}, {0.70710678f, 0, 0.70710678f});
  SettleCamera();
  g_PlayState = 0;
  g_Scene = 1;

  // Up pressed at 1 s (she walks a few steps), released and pressed again within 20 ticks of the
  // first press (she runs), then held to the end.
  host::test::scriptInput({{1000, MessageType::KeyDown, host::vk::Up},
                           {1150, MessageType::KeyUp, host::vk::Up},
                           {1250, MessageType::KeyDown, host::vk::Up}});
  g_Samples.clear();
  g_TickObserver = RecordTick;
  host::test::setClock(0);
  g_LastTick = 0.0;
  for (uint32_t ms = 1; ms <= 5000; ++ms) {
    host::test::setClock(ms);
    host::Message m;
    while (host::peekMessage(m)) host::dispatchMessage(m);
    RunGameScene();
  }
  ASSERT_EQ(g_Samples.size(), 300u);

  // What the walk must show, whatever the golden file says.
  const Character& hero = g_Characters[0];
  int landed = 0;
  bool ran = false;
  float maxZ = -100;
  for (const Sample& s : g_Samples) {
    if (!landed && s.y == 0.0f) landed = s.tick;
    ran = ran || s.state == 2;
    maxZ = std::max(maxZ, s.z);
  }
  EXPECT_GT(landed, 40);
  EXPECT_LT(landed, 60);
  EXPECT_TRUE(ran);
  EXPECT_LE(maxZ, 15.0f - hero.radius + 1e-4f) << "held off the +z wall";
  EXPECT_NEAR(hero.pos[2], 15.0f - hero.radius, 1e-3f) << "ends against the wall";
  EXPECT_GT(hero.pos[0], 12.0f) << "slid along it towards +x";

  std::ostringstream out;
  out << "# tick state x y z (every 10th tick)\n";
  for (const Sample& s : g_Samples) {
    if (s.tick % 10 != 0) continue;
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %.4f %.4f %.4f\n", s.tick, s.state, s.x, s.y, s.z);
    out << line;
  }
  if (const char* update = std::getenv("VELK_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(GoldenPath()) << out.str();
    GTEST_SKIP() << "golden file rewritten";
  }
  std::ifstream in(GoldenPath());
  ASSERT_TRUE(in) << "no golden file " << GoldenPath();
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(out.str(), golden.str());
}

}  // namespace
