// The door scene: its start, the timeline of its steps on the fixed-step clock, the sound, the
// return to play (door 4 into event 6) with the camera behind the heroine, no input read, and
// nothing drawn before its first step.
#include "story/door.hpp"
#include "story/scenes.hpp"
#include "tests/story/events/event_fixture.hpp"
#include "tools/make-data-tree/events.hpp"

namespace event_test {
namespace {

struct DoorScene : EventStage {
  void SetUp() override {
    EventStage::SetUp();
    datatree::Tree doors;
    datatree::addDoorSets(doors);
    std::string error;
    ASSERT_TRUE(datatree::writeTree(doors, ".", {}, error)) << error;
    g_DoorStep = 0;
    g_DoorActive = 0;
  }
  // Runs fixed steps until `done`; the number of steps, -1 past the limit.
  template <class Done>
  static int TicksUntil(Done done, int limit = 1000) {
    for (int n = 1; n <= limit; ++n) {
      UpdateDoorScene(g_EventNo);
      if (done()) return n;
    }
    return -1;
  }
  static std::vector<std::string> Sounds() { return support::TracedCalls("sound"); }
};

TEST_F(DoorScene, StartLoadsTheDoorAndLooksThroughItsCameraFrame) {
  g_HudQuads[19].visible = 1;
  EXPECT_TRUE(StartDoorScene(2));
  EXPECT_EQ(g_Scene, 6);
  EXPECT_EQ(g_EventNo, 2);
  EXPECT_EQ(g_HudQuads[19].visible, 0);
  EXPECT_TRUE(g_EventFrame);
  EXPECT_TRUE(g_CameraTarget);
  const host::scene::Vec3 door = Where(g_EventFrame);
  EXPECT_FLOAT_EQ(door.y, -100.0f);
  EXPECT_EQ(g_DoorActive, 0) << "set by the first step";
}

TEST_F(DoorScene, AMissingDoorModelStillRunsTheSequenceToItsEnd) {
  std::filesystem::remove_all("obj/event");
  EXPECT_FALSE(StartDoorScene(1));
  EXPECT_EQ(g_Scene, 6);
  EXPECT_GT(TicksUntil([] { return g_Scene != 6; }), 0);
  EXPECT_EQ(g_Scene, 1);
}

TEST_F(DoorScene, StepsFadeInSoundOpenAndFadeOutThenPlayResumes) {
  ASSERT_TRUE(StartDoorScene(0));
  EXPECT_EQ(TicksUntil([] { return g_DoorStep == 1; }), 65);  // the fade-in
  EXPECT_EQ(g_DoorActive, 1);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(TicksUntil([] { return g_DoorStep == 2; }), 1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PlaySoundEffect 14"});
  // The door opens by 0.08 a tick until its time passes 4.
  int opening = 0;
  for (float t = 0.0f; t <= 4.0f; t += 0.08f) ++opening;
  EXPECT_EQ(TicksUntil([] { return g_DoorStep == 3; }), opening);
  host::test::setClock(777);
  const int closing = TicksUntil([] { return g_Scene != 6; });
  EXPECT_EQ(closing, 65);  // the fade-out
  EXPECT_FLOAT_EQ(g_EventTime, 0.0f);
  EXPECT_EQ(g_Scene, 1);
  EXPECT_EQ(g_PlayState, 3);
  EXPECT_EQ(g_DoorStep, 0);
  EXPECT_EQ(g_LastTick, 777.0);
  EXPECT_FALSE(g_EventFrame) << "the door set is released";
  // The camera body starts where the camera was put behind the heroine and has settled.
  EXPECT_EQ(g_CameraBody.pos[0], g_CameraBody.prevPos[0]);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PlaySoundEffect 14"});
}

TEST_F(DoorScene, TheTimeStopsAtEightWhileTheScreenFadesOut) {
  ASSERT_TRUE(StartDoorScene(0));
  TicksUntil([] { return g_DoorStep == 3; });
  float last = 0;
  TicksUntil([&] {
    if (g_Scene == 6) last = g_EventTime;
    return g_Scene != 6;
  });
  EXPECT_FLOAT_EQ(last, 8.0f);
}

TEST_F(DoorScene, DoorFourLeadsIntoEventSix) {
  ASSERT_TRUE(StartDoorScene(4));
  EXPECT_GT(TicksUntil([] { return g_Scene != 6; }), 0);
  EXPECT_EQ(g_Scene, 2);
  EXPECT_EQ(g_EventNo, 6);
}

TEST_F(DoorScene, ReadsNoInputAndDrawsNothingBeforeItsFirstStep) {
  ASSERT_TRUE(StartDoorScene(0));
  g_Characters[0].keys[0] = 0x10;
  g_Characters[0].keys[1] = 0x20;
  g_BackBuffer.fill(std::nullopt, 0xFFFF);
  RenderDoorScene();
  EXPECT_EQ(host::test::pixels(g_BackBuffer).at(0, 0), 0xFFFF) << "not active yet: nothing drawn";
  host::test::setClock(1000);
  g_LastTick = 1000 - 5 * kTickStep - 1;
  RunDoorScene();
  EXPECT_EQ(g_Characters[0].keys[0], 0x10u);
  EXPECT_EQ(g_Characters[0].keys[1], 0x20u);
  EXPECT_EQ(g_DoorActive, 1);
  EXPECT_EQ(host::test::pixels(g_BackBuffer).at(0, 0), 0) << "the black band on top";
}

}  // namespace
}  // namespace event_test
