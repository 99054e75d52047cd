// The event scene: starting and releasing a cut-scene (objects, placements, music, leaks and
// failed starts), its tick, its fixed-step loop on the fake clock and its letterboxed frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/input.hpp"
#include "story/scenes.hpp"
#include "tests/story/events/event_fixture.hpp"

namespace event_test {
namespace {

using host::scene::Vec3;

void ExpectAt(const Frame& f, Vec3 p) {
  const Vec3 w = Where(f);
  EXPECT_NEAR(w.x, p.x, 1e-4f);
  EXPECT_NEAR(w.y, p.y, 1e-3f);
  EXPECT_NEAR(w.z, p.z, 1e-4f);
}

struct LiveObjects {
  int frames = host::test::liveCount("scene.frame");
  int sets = host::test::liveCount("scene.animationSet");
  int meshes = host::test::liveCount("scene.meshBuilder");
  bool operator==(const LiveObjects&) const = default;
};

bool ParentIs(const Frame& f, const Frame& parent) {
  Frame p = f.parent();
  const bool same = p == parent;
  host::scene::release(p);
  return same;
}

// The main set's root frame of event n ("E03_Root").
std::string EventRootName(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "E%02d_Root", n);
  return buf;
}

using EventScene = EventStage;

TEST_F(EventScene, StartLoadsBothSetsStagesTheSceneAndStartsTheMusic) {
  const char* cameras[kEventCount] = {"Frame42_camera", "Frame56_camera", "Frame14_camera", "Frame13_camera",
                                      "Frame13_camera", "Frame13_camera", "Frame13_camera", "Frame13_camera",
                                      "Frame0_camera",  "Frame13_camera", "Frame14_camera"};
  const int music[kEventCount] = {13, 14, 15, 16, -1, 17, 18, -1, -1, 19, 20};
  for (int n = 0; n < kEventCount; ++n) {
    SCOPED_TRACE("event " + std::to_string(n));
    for (HudQuad& q : g_HudQuads) q.visible = 1;
    g_Scene = 1;
    g_EventCounter[n] = 230;
    host::test::clearTrace();
    const LiveObjects before;

    EXPECT_TRUE(StartEvent(n));
    EXPECT_EQ(g_Scene, 2);
    EXPECT_EQ(g_EventNo, n);
    EXPECT_EQ(g_EventCounter[n], 0);
    for (int q = 0; q < 19; ++q) EXPECT_EQ(g_HudQuads[q].visible, 0) << q;
    ExpectAt(g_Characters[0].frame, {0, 100, 0});
    ExpectAt(g_RadarFrame, {0, 100, 0});
    ExpectAt(g_MapRoot, {0, -100, 0});
    // The main set keeps its names; the camera is the named frame inside it.
    ASSERT_TRUE(g_EventFrame && g_EventAnim && g_EventSFrame && g_EventSAnim);
    ExpectAt(g_EventFrame, {0, -100, 0});
    EXPECT_EQ(g_CameraTarget.name(), cameras[n]);
    Frame root = g_D3DRM.findNamed(EventRootName(n));
    EXPECT_TRUE(ParentIs(root, g_EventFrame));
    host::scene::release(root);
    // The flattened set: its own file, squashed to a plane far below the stage.
    std::vector<Frame> flat = g_EventSFrame.children();
    EXPECT_FALSE(flat.empty());
    for (Frame& f : flat) host::scene::release(f);
    EXPECT_EQ(Where(g_EventSFrame).y, -999.995f);
    EXPECT_EQ(g_EventSFrame.local()->row(1), (Vec3{0, 0, 0}));
    ExpectAt(g_CameraFrame, Where(g_CameraTarget));

    std::vector<std::string> expected;
    if (music[n] >= 0) {
      expected.push_back("PlayMusic " + std::to_string(music[n]));
    } else {
      for (int i = 0; i < 21; ++i) expected.push_back("StopMusic " + std::to_string(i));
    }
    EXPECT_EQ(RecordedCalls(), expected);

    ReleaseEvent();
    EXPECT_FALSE(g_EventFrame || g_EventAnim || g_EventSFrame || g_EventSAnim);
    // Four objects of the event released, the old camera target gone, a new one made.
    EXPECT_EQ(LiveObjects{}, before);
    EXPECT_TRUE(ParentIs(g_CameraTarget, g_SceneFrame));
    ExpectAt(g_MapRoot, {0, 0, 0});
    ExpectAt(g_CameraTarget, {0, 102, 0});
    ExpectAt(g_CameraFrame, {0, 102, 10});
    EXPECT_NEAR(g_CameraFrame.transform(g_SceneFrame)->row(2).z, -1.0f, 1e-5f);
  }
}

TEST_F(EventScene, EventTenSharesTheFlattenedSetOfEventNine) {
  EXPECT_STREQ(EventSNames[9], "obj/event/event_s_10");
  EXPECT_STREQ(EventSNames[10], "obj/event/event_s_10");
  EXPECT_STREQ(Event2Names[10], "obj/event/event2_11");
}

TEST_F(EventScene, ReleaseTwiceAndWithoutAnEventIsHarmless) {
  const LiveObjects before;
  ReleaseEvent();
  ReleaseEvent();
  EXPECT_EQ(LiveObjects{}, before);
  StartEvent(3);
  ReleaseEvent();
  ReleaseEvent();
  EXPECT_EQ(LiveObjects{}, before);
}

struct FailureCase {
  const char* operation;
  int nth;
  bool musicStarted;
};

// A start that fails part-way keeps the scene and the event number, leaks nothing once
// released, and the event's own script runs on what exists.
TEST_F(EventScene, AFailedStartStillRunsItsOwnScriptAndLeaksNothing) {
  const FailureCase cases[] = {
      {"scene.frame.create", 1, false},     {"scene.anim.create", 1, false},
      {"scene.anim.load", 1, false},        {"scene.frame.setPosition", 4, false},
      {"scene.frame.create", 2, false},     {"scene.anim.create", 2, false},
      {"scene.anim.load", 2, false},        {"scene.frame.setPosition", 5, false},
      {"scene.frame.setOrientation", 1, false}, {"scene.frame.setPosition", 6, false},
      {"scene.findNamed", 1, true},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " #" + std::to_string(c.nth));
    g_EventNo = 3;  // a stale number from an earlier event or door
    g_EventStep[5] = 0;
    g_Scene = 1;
    host::test::clearTrace();
    const LiveObjects before;
    host::test::injectFailure(c.operation, host::test::When::Nth, c.nth);
    EXPECT_EQ(StartEvent(5), c.musicStarted);
    host::test::clearFailures();
    EXPECT_EQ(g_Scene, 2);
    EXPECT_EQ(g_EventNo, 5);
    EXPECT_EQ(CountCalls("PlayMusic 17"), c.musicStarted ? 1 : 0);
    g_Characters[0].keys[0] = kInputX;  // event 5 can be skipped: the script runs to its end
    for (int i = 0; i < 100 && g_Scene == 2; ++i) TickEvent(g_EventNo);
    EXPECT_EQ(g_Scene, 1);
    EXPECT_EQ(g_Rooms[35].storyState, 1);
    EXPECT_EQ(g_Rooms[3].storyState, 0);
    EXPECT_EQ(LiveObjects{}, before);
    EXPECT_TRUE(g_CameraTarget);
    g_Rooms[35].storyState = 0;
  }
}

TEST_F(EventScene, AMissingSetFileStopsTheStartBeforeTheMusic) {
  std::remove("obj/event/event2_05");
  EXPECT_FALSE(StartEvent(4));
  EXPECT_EQ(g_EventNo, 4);
  EXPECT_TRUE(g_EventSFrame && g_EventFrame);
  EXPECT_TRUE(RecordedCalls().empty());
  g_Scene = 2;
  for (int i = 0; i < 5; ++i) TickEvent(4);
  ReleaseEvent();
}

TEST_F(EventScene, TickRunsOnlyInTheEventSceneAndShowsThePoseOfThePreviousTick) {
  g_Viewport = g_D3DRM.createViewport(g_D3DRM.createDevice({{}, {}, 640, 480}), g_CameraFrame, 0, 0, 640, 480);
  StartEvent(9);
  g_EventStep[9] = 12;  // a step that only advances the time
  g_EventTime = 30.0f;
  TickEvent(9);
  EXPECT_FLOAT_EQ(g_EventTime, 30.09f);
  EXPECT_EQ(g_Viewport.field(), 0.5f);
  const Vec3 shown = Where(g_CameraTarget);
  g_EventAnim.setTime(30.0f);
  const Vec3 at30 = Where(g_CameraTarget);
  EXPECT_NEAR(shown.x, at30.x, 1e-5f);
  EXPECT_NEAR(shown.z, at30.z, 1e-5f);
  // The camera rides a quarter unit in front of the named frame, looking the same way.
  const auto rel = g_CameraFrame.transform(g_CameraTarget);
  EXPECT_NEAR(rel->translationPart().z, 0.25f, 1e-5f);
  EXPECT_NEAR(rel->row(2).z, 1.0f, 1e-5f);

  g_Scene = 1;
  TickEvent(9);
  EXPECT_FLOAT_EQ(g_EventTime, 30.09f);
  host::scene::release(g_Viewport);
}

// The fixed-step loop: how many ticks a call runs, whether it draws, and where the clock ends.
class EventLoop : public EventStage {
 protected:
  void SetUp() override {
    EventStage::SetUp();
    host::test::setAutoAdvance(0);
    host::test::setClock(10000);
    g_TickObserver = [] { ++ticks; };
    ticks = 0;
  }
  void TearDown() override {
    g_TickObserver = nullptr;
    EventStage::TearDown();
  }
  // Runs one call; true when it presented a frame.
  bool Call() {
    g_PrimarySurface.fill(std::nullopt, 0x1234);
    RunEventScene();
    return host::test::pixels(g_PrimarySurface).at(0, 0) != 0x1234;
  }
  static inline int ticks = 0;
};

TEST_F(EventLoop, RunsEveryWholeStepDueThenDrawsOnce) {
  StartEvent(2);
  g_EventStep[2] = 5;
  g_EventActive = 1;
  g_LastTick = 10000 - 16.0;
  EXPECT_FALSE(Call());
  EXPECT_EQ(ticks, 0);

  g_LastTick = 10000 - 60.0;
  g_Characters[0].keys[0] = kInputV;
  EXPECT_TRUE(Call());
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(g_Characters[0].keys[3], kInputV);  // input read before each tick
  EXPECT_DOUBLE_EQ(g_LastTick, 10000 - 60.0 + 3 * 16.66);

  // A clock behind the last step pulls it back.
  g_LastTick = 20000;
  EXPECT_FALSE(Call());
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(g_LastTick, 10000);
}

TEST_F(EventLoop, AScriptThatHandsBackLetsTheRemainingRoundsRunWithoutTheScript) {
  StartEvent(1);
  g_EventStep[1] = 6;  // the last step: the fade is at its end already
  g_EventActive = 1;
  g_LastTick = 10000 - 3 * 16.66 - 1;
  g_Characters[0].keys[0] = kInputV;
  EXPECT_FALSE(Call());
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(g_Scene, 1);
  EXPECT_EQ(g_Characters[0].keys[3], kInputV);
  EXPECT_EQ(CountCalls("LoadRoomMap 1"), 1);  // room 2 entered
  // The end set the clock to now; its own round and the two after it still advanced it.
  EXPECT_DOUBLE_EQ(g_LastTick, 10000 + 3 * 16.66);
}

TEST_F(EventLoop, TheFrameAfterEventZeroHandsOverToEventOneIsNotDrawn) {
  StartEvent(0);
  g_EventStep[0] = 14;
  g_EventActive = 1;
  g_LastTick = 10000 - 17.0;
  EXPECT_FALSE(Call());
  EXPECT_EQ(g_Scene, 2);
  EXPECT_EQ(g_EventNo, 1);
  EXPECT_EQ(g_EventStep[1], 0);
  EXPECT_EQ(g_Rooms[1].storyState, 1);
  EXPECT_EQ(RecordedCalls(), (std::vector<std::string>{"PlayMusic 13", "LoadRoomMap 1", "PlayMusic 14",
                                                        "PlaySoundEffect 14"}));
  // Event 1's first tick runs in the next call and is drawn.
  host::test::advanceClock(17);
  EXPECT_TRUE(Call());
  EXPECT_EQ(g_EventActive, 1);
}

int HandleUserVisual(host::scene::UserVisual, void*, host::scene::Reason, host::Device3DRef,
                     host::scene::Viewport) {
  g_BackBuffer.fill(std::nullopt, 0xFFFF);
  return 1;
}

TEST_F(EventScene, TheFrameIsLetterboxedAndDrawsOnlyWhileActive) {
  for (auto [w, h] : {std::pair{640, 480}, {320, 240}, {800, 600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    g_ScreenWidth = w;
    g_ScreenHeight = h;
    host::release(g_BackBuffer);
    host::release(g_PrimarySurface);
    g_BackBuffer = *g_DirectDraw.createOffscreen(w, h, host::MemoryHint::System);
    g_PrimarySurface = *g_DirectDraw.createOffscreen(w, h, host::MemoryHint::System);
    // The 3D render paints everything white, so the bands show up black over it.
    host::scene::SceneDevice device = g_D3DRM.createDevice({{}, {}, w, h});
    g_Viewport = g_D3DRM.createViewport(device, g_CameraFrame, 0, 0, w, h);
    host::scene::UserVisual paint = g_D3DRM.createUserVisual(HandleUserVisual, nullptr);
    g_SceneFrame.addVisual(paint);
    g_Scene = 2;

    g_EventActive = 0;
    RenderEvent();
    EXPECT_EQ(host::test::pixels(g_PrimarySurface).at(0, 0), 0);
    g_EventActive = 1;
    RenderEvent();
    const auto img = host::test::pixels(g_PrimarySurface);
    for (int y = 0; y < h; ++y) {
      const bool band = y < 5 * h / 60 || y >= 55 * h / 60;
      ASSERT_EQ(img.at(w / 3, y), band ? 0 : 0xFFFF) << y;
    }
    g_SceneFrame.deleteVisual(paint);
    host::scene::release(paint);
    host::scene::release(g_Viewport);
    host::scene::release(device);
  }
}

struct LightMapParents {
  bool onShadowQuad = false;
  bool onSceneFrame = false;
  const Frame* shadowQuad = nullptr;
};

int RecordLightMapParents(host::scene::UserVisual, void* arg, host::scene::Reason, host::Device3DRef,
                          host::scene::Viewport) {
  auto* seen = static_cast<LightMapParents*>(arg);
  seen->onShadowQuad = ParentIs(g_LightMapFrames[0], *seen->shadowQuad);
  seen->onSceneFrame = ParentIs(g_LightMapFrames[1], g_SceneFrame);
  return 1;
}

TEST_F(EventScene, LightMapsFollowTheShadowQuadOnlyWhileTheFrameIsDrawn) {
  for (Frame& f : g_LightMapFrames) f = g_D3DRM.createFrame(g_MapRoot);
  EffectElement element{};
  element.frame = g_D3DRM.createFrame(g_SceneFrame);
  g_EffectSlots[0].elements = &element;
  host::scene::SceneDevice device = g_D3DRM.createDevice({{}, {}, 640, 480});
  g_Viewport = g_D3DRM.createViewport(device, g_CameraFrame, 0, 0, 640, 480);
  LightMapParents seen;
  seen.shadowQuad = &element.frame;
  host::scene::UserVisual probe = g_D3DRM.createUserVisual(RecordLightMapParents, &seen);
  g_SceneFrame.addVisual(probe);
  g_Scene = 2;
  g_EventActive = 1;
  for (int option : {0, 2, 1}) {
    SCOPED_TRACE(option);
    g_Options.lightmap = option;
    RenderEvent();
    EXPECT_EQ(seen.onShadowQuad, option == 1);
    EXPECT_EQ(seen.onSceneFrame, option == 1);
    EXPECT_TRUE(ParentIs(g_LightMapFrames[0], g_MapRoot));
    EXPECT_TRUE(ParentIs(g_LightMapFrames[1], g_MapRoot));
  }
  // Without a built shadow quad light map 0 goes back to the map root all the same.
  g_EffectSlots[0].elements = nullptr;
  RenderEvent();
  EXPECT_TRUE(ParentIs(g_LightMapFrames[0], g_MapRoot));
  g_SceneFrame.deleteVisual(probe);
  host::scene::release(probe);
  host::scene::release(g_Viewport);
  host::scene::release(device);
  g_SceneFrame.deleteChild(element.frame);
  host::scene::release(element.frame);
}

}  // namespace
}  // namespace event_test
