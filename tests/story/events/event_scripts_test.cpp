// The eleven event scripts: where each ends and what it leads to, the captions it shows and
// when, skipping, and the steps that run on their own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/input.hpp"
#include "story/event_script.hpp"
#include "tests/story/events/event_fixture.hpp"

namespace event_test {
namespace {

struct Tick {
  int step;     // the step the tick ran
  int counter;  // the frame counter after it
  int message;  // the caption it chose
  float time;   // the animation time after it
};

class EventScripts : public EventStage {
 protected:
  void SetUp() override {
    EventStage::SetUp();
    host::test::setClock(5000);
  }
  // Starts event n and ticks it while it runs (the scene is 2 and the event is still n).
  std::vector<Tick> Play(int n, uint32_t keys = 0, int limit = 20000) {
    StartEvent(n);
    return Continue(n, keys, limit);
  }
  std::vector<Tick> Continue(int n, uint32_t keys = 0, int limit = 20000) {
    std::vector<Tick> ticks;
    while (g_Scene == 2 && g_EventNo == n && static_cast<int>(ticks.size()) < limit) {
      const int step = g_EventStep[n];
      g_Characters[0].keys[0] = keys;
      host::test::clearTrace();  // what the last tick called stays for the test
      TickEvent(n);
      ticks.push_back({step, g_EventCounter[n], g_EventMessage, g_EventTime});
    }
    return ticks;
  }
  // The last tick's sound, music and room map calls.
  static std::vector<std::string> EndCalls() { return RecordedCalls(); }
};

std::vector<int> CaptionsShown(const std::vector<Tick>& ticks) {
  std::vector<int> shown;
  for (const Tick& t : ticks)
    if (t.message != 0 && (shown.empty() || shown.back() != t.message)) shown.push_back(t.message);
  return shown;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> r;
  for (int i = from; i <= to; ++i) r.push_back(i);
  return r;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// True when `expected` appears in `calls` in this order, other calls between them allowed.
bool CalledInOrder(const std::vector<std::string>& expected, const std::vector<std::string>& calls) {
  auto at = calls.begin();
  for (const std::string& e : expected) {
    at = std::find(at, calls.end(), e);
    if (at == calls.end()) return false;
    ++at;
  }
  return true;
}

bool EntersARoom(const std::vector<std::string>& calls) {
  return std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("LoadRoomMap", 0) == 0; });
}

struct Ending {
  int event;
  std::vector<int> captions;
  int scene;  // the scene after the end
  int nextEvent;  // the event running after it (scene 2), else -1
  std::vector<std::string> calls;
  int room, storyState;
  int cell;   // g_CurrentCell and g_PreviousCell after the end; 78 untouched
  bool clockReset;
  bool effectsReset;
};

// Each event played through without input: the captions in order, then its end.
TEST_F(EventScripts, EachEventShowsItsCaptionsAndEndsWhereItLeads) {
  // A room entered afresh shows in the load of its map (room id - 1); the entry also resets
  // the room's effects.
  const Ending endings[] = {
      {0, Join({{2, 8}, Range(14, 26)}), 2, 1, {"LoadRoomMap 1", "PlayMusic 14", "PlaySoundEffect 14"}, 1, 1, 78,
       false, false},
      {1, {27, 28, 29, 17}, 1, -1, {"LoadRoomMap 1", "PlayMusicTransition 5"}, 2, 0, 100, true, true},
      {2, Join({{30, 31, 78}, Range(32, 40), {78}, Range(41, 43), Range(138, 150), {44, 45}}), 1, -1,
       {"PlayMusicTransition 5"}, 11, 1, 78, true, false},
      {3, Range(46, 65), 1, -1, {"LoadRoomMap 31", "PlayMusicTransition 9"}, 32, 1, 42, true, true},
      {4, Range(66, 69), 1, -1, {"PlayMusicTransition 5"}, 32, 2, 78, true, true},
      {5, Range(70, 91), 1, -1, {"LoadRoomMap 34", "PlayMusicTransition 6"}, 35, 1, 17, true, true},
      {6, Range(92, 105), 1, -1, {"PlayMusicTransition 10"}, 15, 1, 55, true, false},
      {7, Range(106, 108), 1, -1, {"LoadRoomMap 14", "PlayMusicTransition 11"}, 15, 2, 55, true, true},
      {8, Range(110, 112), 2, 9, {"PlayMusic 19"}, 15, 2, 78, true, false},
      {9, Join({Range(114, 116), Range(118, 131)}), 4, -1, {}, 1, 0, 78, true, false},
      {10, Range(132, 137), 1, -1, {"PlayMusicTransition 5"}, 4, 1, 78, true, false},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE("event " + std::to_string(e.event));
    ResetEventGlobals();
    g_EffectSlots[4].state = 3;
    g_EffectSlots[16].state = 7;
    const std::vector<Tick> ticks = Play(e.event);
    ASSERT_LT(ticks.size(), 20000u);
    // (Event 8's last caption shows while its slow fade-out runs.)
    EXPECT_EQ(CaptionsShown(ticks), e.captions);
    EXPECT_EQ(g_Scene, e.scene);
    EXPECT_EQ(g_EventNo, e.nextEvent >= 0 ? e.nextEvent : e.event);
    const std::vector<std::string> calls = EndCalls();
    EXPECT_TRUE(CalledInOrder(e.calls, calls)) << testing::PrintToString(calls);
    EXPECT_EQ(EntersARoom(calls), !e.calls.empty() && e.calls.front().rfind("LoadRoomMap", 0) == 0);
    // The music of the end wins over any the room entry chose.
    if (e.scene == 1) {
      EXPECT_EQ(calls.back(), e.calls.back());
    }
    EXPECT_EQ(g_Rooms[e.room].storyState, e.storyState);
    EXPECT_EQ(g_CurrentCell, e.cell);
    EXPECT_EQ(g_PreviousCell, e.cell);
    EXPECT_EQ(g_LastTick != 0, e.clockReset);
    EXPECT_EQ(g_EffectSlots[4].state, e.effectsReset ? 100 : 3);
    EXPECT_EQ(g_EffectSlots[16].state, 7);
    EXPECT_EQ(g_Rooms[15].visits, e.event == 7 ? 1 : 0);
    // The script is back at rest and the cut-scene is released (or the next one loaded).
    EXPECT_EQ(g_EventStep[e.event], 0);
    EXPECT_EQ(ticks.back().time, 0.0f);
    EXPECT_EQ(static_cast<bool>(g_EventFrame), e.nextEvent >= 0);
    if (e.scene == 1) {
      EXPECT_EQ(g_PlayState, 3);
    }
    ReleaseEvent();
  }
}

TEST_F(EventScripts, EndsThatPlaceTheHeroineOrTheCamera) {
  struct Case { int event; float x, y, z; };
  const Case cases[] = {{2, 4.5f, 16, 0}, {6, 5, 5, 0}, {10, 4.5f, 17, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("event " + std::to_string(c.event));
    ResetEventGlobals();
    g_CameraBody.pos[1] = 7.0f;
    Play(c.event);
    const Character& hero = g_Characters[0];
    EXPECT_EQ(hero.pos[0], c.x);
    EXPECT_EQ(hero.pos[1], c.y);
    EXPECT_EQ(hero.prevPos[1], c.y);
    const auto at = Where(hero.frame);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
    const auto cam = Where(g_CameraFrame);
    if (c.event == 2) {
      EXPECT_NEAR(cam.y, c.y + 2, 1e-4f);
      EXPECT_NEAR(cam.z, 8.0f, 1e-4f);
    }
    if (c.event == 10) {
      // The camera body starts where the release put the camera: behind the parked heroine.
      EXPECT_EQ(g_CameraBody.prevPos[1], 7.0f);
      EXPECT_NEAR(g_CameraBody.pos[1], 102.0f, 1e-3f);
      EXPECT_NEAR(g_CameraBody.pos[2], 10.0f, 1e-3f);
    }
  }
}

// A held X or Z jumps to the last step, which ends at once because the start left the fade
// black; events 4, 7, 8 and 9 cannot be skipped.
TEST_F(EventScripts, HeldSkipKeysEndTheSkippableEventsInTheirFirstTick) {
  for (int n = 0; n < kEventCount; ++n) {
    for (uint32_t key : {kInputX, kInputZ}) {
      SCOPED_TRACE("event " + std::to_string(n) + " key " + std::to_string(key));
      ResetEventGlobals();
      const std::vector<Tick> ticks = Play(n, key | kInputV, 1);
      const bool skippable = EventForms[n].skippable;
      EXPECT_EQ(g_EventStep[n] == 0 && (g_Scene != 2 || g_EventNo != n), skippable);
      if (!skippable) {
        EXPECT_LE(g_EventStep[n], 1);
      }
      ReleaseEvent();
    }
  }
}

TEST_F(EventScripts, SkippingTheOpeningGoesOnIntoEventOneAndThenToPlay) {
  Play(0, kInputZ, 1);
  EXPECT_EQ(g_EventNo, 1);
  EXPECT_EQ(g_Scene, 2);
  Continue(1, kInputZ, 1);
  EXPECT_EQ(g_Scene, 1);
  EXPECT_EQ(g_CurrentCell, 100);
  EXPECT_TRUE(CalledInOrder({"LoadRoomMap 1", "PlayMusicTransition 5"}, EndCalls()));
}

// A skipped event that is played again starts its captions from the first frame.
TEST_F(EventScripts, AnEventPlayedAgainAfterASkipCountsFromTheStart) {
  StartEvent(2);
  g_EventStep[2] = 20;
  g_EventCounter[2] = 230;
  Continue(2, kInputX, 1);
  ASSERT_EQ(g_Scene, 1);
  ReleaseEvent();
  const std::vector<Tick> ticks = Play(2);
  std::vector<Tick> step1;
  for (const Tick& t : ticks)
    if (t.step == 1) step1.push_back(t);
  ASSERT_EQ(step1.size(), 201u);
  EXPECT_EQ(step1[39].message, 0);
  EXPECT_EQ(step1[40].message, 30);
}

int Count(const std::string& call, const std::vector<std::string>& calls) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class EventSounds : public EventScripts {
 protected:
  // Plays event n through and collects every call of every tick.
  std::vector<std::string> PlayAll(int n) {
    StartEvent(n);
    std::vector<std::string> all;
    while (g_Scene == 2 && g_EventNo == n) {
      host::test::clearTrace();
      TickEvent(n);
      for (const std::string& c : RecordedCalls()) all.push_back(c);
    }
    return all;
  }
};

TEST_F(EventSounds, SoundsRestartThroughTheirTimeWindows) {
  const auto e0 = PlayAll(0);
  // Sound 3 restarts on every tick of a window that the time crosses at 0.01 per tick.
  EXPECT_GE(Count("PlaySoundEffect 3", e0), 8);
  EXPECT_LE(Count("PlaySoundEffect 3", e0), 12);
  EXPECT_EQ(Count("PlaySoundEffect 2", e0), 1);
  ReleaseEvent();
  ResetEventGlobals();
  const auto e7 = PlayAll(7);
  EXPECT_GE(Count("PlaySoundEffect 11", e7), 4);
  EXPECT_LE(Count("PlaySoundEffect 11", e7), 6);
  EXPECT_EQ(Count("PlayMusic 12", e7), 1);
  ReleaseEvent();
  ResetEventGlobals();
  const auto e9 = PlayAll(9);
  EXPECT_EQ(Count("PlaySoundEffect 14", e9), 1);
  EXPECT_EQ(Count("PlaySoundEffect 1", e9), 1);
  ReleaseEvent();
  ResetEventGlobals();
  const auto e8 = PlayAll(8);
  EXPECT_EQ(Count("PlaySoundEffect 12", e8), 1);
}

TEST_F(EventScripts, EventOneNeverShowsATimeBetweenSeventeenAndEighteen) {
  const std::vector<Tick> ticks = Play(1);
  int inStep5 = 0;
  for (const Tick& t : ticks) {
    EXPECT_FALSE(t.time > 17 && t.time < 18) << t.time;
    inStep5 += t.step == 5;
  }
  EXPECT_GT(inStep5, 50);
}

TEST_F(EventScripts, EventThreeCutsToBlackHoldingFifteenThenSeventeen) {
  const std::vector<Tick> ticks = Play(3);
  std::vector<float> step8;
  for (const Tick& t : ticks)
    if (t.step == 8) step8.push_back(t.time);
  ASSERT_GE(step8.size(), 181u);
  EXPECT_EQ(*std::max_element(step8.begin(), step8.begin() + 180), 15.0f);
  EXPECT_EQ(step8.back(), 17.0f);
  // Out in 33 calls from frame 181, in again in 33, the first of them in the same tick.
  EXPECT_EQ(step8.size(), 180u + 33 + 32);
  // Step 9 starts from 17 and holds there.
  for (const Tick& t : ticks)
    if (t.step == 9) {
      EXPECT_EQ(t.time, 17.0f);
    }
}

TEST_F(EventScripts, EventEightWaitsPastFrame181ForTheLoopToPass2Point5) {
  const std::vector<Tick> ticks = Play(8);
  int length = 0;
  float lastTime = 0;
  for (size_t i = 0; i < ticks.size(); ++i) {
    if (ticks[i].step != 2) continue;
    ++length;
    if (ticks[i].counter == 0) lastTime = ticks[i].time;
  }
  EXPECT_GE(length, 181);
  EXPECT_GT(lastTime, 2.5f);
}

TEST_F(EventScripts, EventNineHasAPauseOf121FramesAndNoCaption117) {
  const std::vector<Tick> ticks = Play(9);
  int pause = 0;
  for (const Tick& t : ticks) {
    pause += t.step == 7;
    EXPECT_NE(t.message, 117);
    if (t.step == 7) {
      EXPECT_EQ(t.message, 0);
    }
  }
  EXPECT_EQ(pause, 121);
}

TEST_F(EventScripts, EventFiveHoldsItsNextPoseFromTheFirstTickOfAStep) {
  const std::vector<Tick> ticks = Play(5);
  const auto first16 = std::find_if(ticks.begin(), ticks.end(), [](const Tick& t) { return t.step == 16; });
  ASSERT_NE(first16, ticks.end());
  // Step 15 ends at 22, which the first frame of step 16 still shows; that tick holds at 13.
  EXPECT_EQ(std::prev(first16)->time, 22.0f);
  EXPECT_EQ(first16->time, 13.0f);
}

}  // namespace
}  // namespace event_test
