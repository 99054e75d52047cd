// The game tick: what runs in which order for each play mode, the fade-in's two live ticks, the
// combo choice on S, and the catch-up loop with the field of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/scene/render_backend.hpp"
#include "host/system/clock.hpp"
#include "platform/input.hpp"
#include "tests/world/game_world.hpp"

namespace {

using Calls = std::vector<std::string>;
using world_test::TracedCalls;

// Builds an expected call list from the blocks Head, Controls and World, so a case states which
// parts of the tick run and in which order.
Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A world with a hero and one enemy whose tick steps are written to the trace log. Tests set the
// mode, keys and fade through globals, run a tick and compare the logged names with the blocks
// below.
class Tick : public world_test::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    LoadCollision(55);
    PlaceHero({0, 0, 0});
    PlaceEnemy();
    host::test::trace(true, {"tick"});
  }
  // An enemy in slot 2 shows where the enemies' work falls in the tick (again after a room
  // change released it).
  void PlaceEnemy() {
    Character& enemy = g_Characters[2];
    // The frame is made only if it is missing, so repeated calls reuse it and the next case after
    // a room change gets a new one.
    if (!enemy.frame) enemy.frame = g_D3DRM.createFrame(g_WorldFrame);
    enemy.active = 1;
    enemy.radius = 0.4f;
    enemy.hp = enemy.maxHp = 50;
    enemy.frame.setPosition(g_SceneFrame, 5, 0, 5);
    // Index 1 is the height and stays 0; x and z are 5. The three arrays agree with the frame, so
    // the enemy starts at rest on the floor.
    for (int i = 0; i < 3; ++i) enemy.pos[i] = enemy.prevPos[i] = enemy.floorPoint[i] = (i == 1 ? 0.0f : 5.0f);
  }
  Calls TickAndTrace() {
    host::test::clearTrace();
    TickGame();
    return TracedCalls("tick");
  }
  // Sets the current and the previous key word. A press is a bit in `now` that is missing from
  // `before`; the same bit in both means the key is held.
  void Keys(uint32_t now, uint32_t before = 0) {
    g_Characters[0].keys[0] = now;
    g_Characters[0].keys[1] = before;
  }

  static Calls Head(bool practice) {
    return practice ? Calls{"PlayRecordedCombo", "RecordCombo", "UpdateCamera", "UpdateRadar"}
                    : Calls{"PlayRecordedCombo", "UpdateCamera", "UpdateRadar"};
  }
  static Calls Controls() { return {"ReadAttackButtons", "MoveHero"}; }
  static Calls World() {
    // Slots 0 and 2 are active and have state and guard steps, while the shadow effect runs for
    // all four slots. The enemy thinks before any state step, so its decision can take effect in
    // the same tick.
    return {"ThinkEnemy 2",         "UpdateShadowEffect 0", "state 0",      "TickGuard 0",
            "UpdateShadowEffect 1", "UpdateShadowEffect 2", "state 2",      "TickGuard 2",
            "UpdateShadowEffect 3", "UpdateModelShadows",   "UpdateEffects", "UpdateCharacterPhysics",
            "UpdatePickups"};
  }
};

TEST_F(Tick, EachPlayModeRunsItsStepsInOrder) {
  struct Case {
    const char* name;
    int mode, practice, heroState, hp;
    uint32_t keys, before;
    int fadeActive, fadeLevel;
    Calls calls;
    int modeAfter, sceneAfter;
  };
  // Opening a menu ends the tick after Head, and the menu itself first runs on the next one. At
  // the end of a fade-out, zero hp leads to scene 3 even in practice; otherwise practice goes to
  // scene 0 and the story enters the next room in mode 3. A fade-in starting from level 100 runs
  // neither controls nor world, from 124 it runs both, and from 255 the world alone. A modeAfter
  // of -1 skips the mode check.
  const Case cases[] = {
      {"play", 0, 0, 0, 100, 0, 0, 0, 0, Join({Head(false), Controls(), World()}), 0, 1},
      {"C held while idle opens the ring", 0, 0, 0, 100, kInputC, kInputC, 0, 0, Head(false), 1, 1},
      {"C held while walking does nothing", 0, 0, 1, 100, kInputC, kInputC, 0, 0, Join({Head(false), Controls(), World()}), 0, 1},
      {"S held in practice opens the menu", 0, 1, 0, 100, kInputS, kInputS, 0, 0, Head(true), 4, 1},
      {"S held in the story", 0, 0, 0, 100, kInputS, kInputS, 0, 0, Join({Head(false), Controls(), World()}), 0, 1},
      // The ring menu decides itself when it closes: its mode afterwards is not checked here.
      {"ring menu", 1, 0, 0, 100, 0, 0, 0, 0, Join({Head(false), {"RunRingMenu"}, World()}), -1, 1},
      {"practice menu", 4, 1, 0, 100, 0, 0, 0, 0, Join({Head(true), {"RunPracticeMenu"}, World()}), 4, 1},
      {"fade-out running", 2, 0, 0, 100, 0, 0, 1, 100, Join({Head(false), {"Fade 1"}}), 2, 1},
      {"fade-out done after her death", 2, 0, 0, 0, 0, 0, 1, 0, Join({Head(false), {"Fade 1"}}), 2, 3},
      {"fade-out done after her death in practice", 2, 1, 0, 0, 0, 0, 1, 0, Join({Head(true), {"Fade 1"}}), 2, 3},
      {"fade-out done in practice", 2, 1, 0, 100, 0, 0, 1, 0, Join({Head(true), {"Fade 1"}}), 2, 0},
      {"fade-out done: next room", 2, 0, 0, 100, 0, 0, 1, 0, Join({Head(false), {"Fade 1", "EnterRoom", "state 0"}}), 3, 1},
      {"fade-in running", 3, 0, 0, 100, 0, 0, 1, 100, Join({Head(false), {"Fade 0"}}), 3, 1},
      {"fade-in at half level", 3, 0, 0, 100, 0, 0, 1, 124, Join({Head(false), {"Fade 0"}, Controls(), World()}), 3, 1},
      {"fade-in done", 3, 0, 0, 100, 0, 0, 1, 255, Join({Head(false), {"Fade 0"}, World()}), 0, 1},
      {"unknown mode", 7, 0, 0, 100, 0, 0, 0, 0, Join({Head(false), World()}), 7, 1},
  };
  for (const Case& c : cases) {
    PlaceEnemy();
    g_PlayState = c.mode;
    g_PracticeMode = c.practice;
    // A page other than 0 makes it visible that opening the practice menu goes back to the first
    // page.
    g_PracticeMenuPage = 3;
    g_Scene = 1;
    Character& hero = g_Characters[0];
    hero.state = c.heroState;
    hero.t = c.heroState == 1 ? 10.0f : 1.0f;
    hero.hp = c.hp;
    g_FadeActive = c.fadeActive;
    g_FadeLevel = c.fadeLevel;
    Keys(c.keys, c.before);
    // The clock and the last tick are set far apart, so a last tick of 5000 afterwards can only
    // come from the restart at the room change.
    host::test::setClock(5000);
    g_LastTick = 0.0;
    EXPECT_EQ(TickAndTrace(), c.calls) << c.name;
    if (c.modeAfter >= 0) {
      EXPECT_EQ(g_PlayState, c.modeAfter) << c.name;
    }
    EXPECT_EQ(g_Scene, c.sceneAfter) << c.name;
    if (c.mode == 0 && c.modeAfter == 4) {
      EXPECT_EQ(g_PracticeMenuPage, 0) << c.name;
    }
    // Picks out the case that enters the next room, the one way from mode 2 to mode 3 in the
    // table.
    if (c.modeAfter == 3 && c.mode == 2) {
      EXPECT_EQ(g_LastTick, 5000.0) << "the clock restarts after the room change";
    }
  }
}

TEST_F(Tick, FadeInRunsTheWorldOnItsHalfAndLastTickAndTheControlsOnlyOnTheHalf) {
  g_PlayState = 3;
  std::vector<int> world, controls;
  for (int tick = 1; tick <= 70; ++tick) {
    const Calls calls = TickAndTrace();
    auto has = [&](const char* step) { return std::find(calls.begin(), calls.end(), step) != calls.end(); };
    if (has("UpdateEffects")) world.push_back(tick);
    if (has("MoveHero")) controls.push_back(tick);
    // The mode returns to play during tick 65 itself, but the controls wait for tick 66 because
    // that tick was still begun as a fade-in.
    if (tick == 65) {
      EXPECT_EQ(g_PlayState, 0);
    }
  }
  // Between ticks 32 and 65 the world stands still: the half-way tick is a single live one, not
  // the start of continuous play.
  EXPECT_EQ(world, (std::vector<int>{32, 65, 66, 67, 68, 69, 70}));
  EXPECT_EQ(controls, (std::vector<int>{32, 66, 67, 68, 69, 70}));
}

TEST_F(Tick, APressOfSCyclesTheStoredCombosOutsidePractice) {
  g_Characters[0].state = 1;  // walking: S never opens the practice menu here
  struct Step {
    uint32_t keys;
    int selected;
  };
  // The second entry keeps S held and must not advance the choice. The third separate press goes
  // from 2 back to 0, so the choice cycles through three values.
  const Step steps[] = {{kInputS, 1}, {kInputS, 1}, {0, 1}, {kInputS, 2}, {0, 2}, {kInputS, 0}, {0, 0}, {kInputS, 1}};
  uint32_t before = 0;
  for (const Step& s : steps) {
    Keys(s.keys, before);
    before = s.keys;
    TickGame();
    EXPECT_EQ(g_SelectedCombo, s.selected);
    EXPECT_EQ(g_ItemData.selectedCombo, s.selected);
  }
  g_PracticeMode = 1;
  // A tick with no keys comes first, so that the S that follows is a fresh press. Outside practice
  // it would move the choice from 1 to 2.
  Keys(0, 0);
  TickGame();
  Keys(kInputS, 0);
  TickGame();
  EXPECT_EQ(g_SelectedCombo, 1) << "practice never cycles the combo";
}

TEST_F(Tick, TheGuardRequestsItsBarrierTwiceAndBreaksItAtZero) {
  Character& hero = g_Characters[0];
  hero.guardTicks = 90;
  int requests = 0;
  for (int i = 0; i < 90; ++i) {
    // The slot is emptied before each call, so a state of 1 afterwards is a new request. Left
    // alone, one request would be counted again on later ticks.
    g_EffectSlots[kBarrierSlot].state = 0;
    TickGuard(0);
    requests += g_EffectSlots[kBarrierSlot].state == 1;
  }
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(hero.guardTicks, 0);

  struct Case {
    int before, after;
  };
  // The counter goes from 1 to 0 in this call, the moment the barrier breaks. A barrier in state 2
  // moves on to 3, while an empty slot at 0 and one already at 4 are left as they are.
  for (const Case c : {Case{2, 3}, Case{0, 0}, Case{4, 4}}) {
    hero.guardTicks = 1;
    g_EffectSlots[kBarrierSlot].state = c.before;
    TickGuard(0);
    EXPECT_EQ(g_EffectSlots[kBarrierSlot].state, c.after) << "barrier state " << c.before;
  }
  hero.guardTicks = 90;
  hero.active = 0;
  TickGuard(0);
  EXPECT_EQ(hero.guardTicks, 90) << "an inactive fighter keeps its counter";
}

// Adds a device and a viewport to the tick world, which the catch-up loop needs to render and the
// field of view needs as its target.
class Scene : public Tick {
 protected:
  void SetUp() override {
    Tick::SetUp();
    device = g_D3DRM.createDevice({{}, {}, 320, 240});
    g_Viewport = g_D3DRM.createViewport(device, g_CameraFrame, 0, 0, 320, 240);
    g_Viewport.setField(0.5f);
  }
  void TearDown() override {
    // The device goes first, before the base class takes down the world it was created in.
    host::scene::release(device);
    Tick::TearDown();
  }
  host::scene::SceneDevice device;
};

TEST_F(Scene, ACallRunsEveryWholeStepDueThenRendersOnce) {
  host::test::setClock(1000);
  g_LastTick = 1000.0;
  host::test::clearTrace();
  RunGameScene();
  EXPECT_TRUE(TracedCalls("tick").empty()) << "less than one step due: no tick";
  EXPECT_EQ(host::scene::test::clearCount(), 0) << "and no frame";

  // A step is 16.66 ms. The 40 ms since the last tick hold two whole steps, and the remaining 6.68
  // ms stay in the backlog while the last tick moves to 1033.32.
  host::test::setClock(1040);
  RunGameScene();
  const Calls calls = TracedCalls("tick");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "PlayRecordedCombo"), 2);
  EXPECT_EQ(host::scene::test::clearCount(), 1) << "one frame for both ticks";
  EXPECT_NEAR(g_TickBacklog, 40.0 - 2 * 16.66, 1e-9);
  EXPECT_NEAR(g_LastTick, 1000.0 + 2 * 16.66, 1e-9);
}

TEST_F(Scene, TicksAfterTheRoomChangeStillRunAndTheNextCallPullsTheClockBack) {
  // The fade-out ends on the first of three ticks: the room is entered and the clock restarts
  // at now, but the remaining two ticks of the call still run the tick (now fading in).
  g_PlayState = 2;
  g_FadeActive = 1;
  g_FadeLevel = 0;
  // 50 ms is just enough for three steps of 16.66, which take 49.98.
  host::test::setClock(1050);
  g_LastTick = 1000.0;
  host::test::clearTrace();
  RunGameScene();
  const Calls calls = TracedCalls("tick");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "PlayRecordedCombo"), 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Fade 0"), 2);
  // The first tick sets the last tick to 1050 and the loop still adds its three steps, which
  // leaves it at 1099.98, ahead of the clock. The next call therefore finds negative time and sets
  // it back to 1050 without a tick.
  EXPECT_NEAR(g_LastTick, 1050.0 + 3 * 16.66, 1e-9) << "restarted at now by the first tick";
  host::test::clearTrace();
  RunGameScene();
  EXPECT_DOUBLE_EQ(g_LastTick, 1050.0) << "a clock behind the last step pulls it back";
  EXPECT_TRUE(TracedCalls("tick").empty());
}

TEST_F(Scene, TheViewWidensBackAndRestsAlternatingAt0825) {
  g_FieldOfView = 0.8f;
  StepFieldOfView();
  EXPECT_FLOAT_EQ(g_Viewport.field(), 0.825f);
  EXPECT_FLOAT_EQ(g_FieldOfView, 0.825f);
  // The 0.5 is a marker: it would be overwritten if this step wrote to the viewport. The stored
  // value falls back from 0.825 to 0.8, and the step after that raises it again.
  g_Viewport.setField(0.5f);
  StepFieldOfView();
  EXPECT_FLOAT_EQ(g_FieldOfView, 0.8f);
  EXPECT_FLOAT_EQ(g_Viewport.field(), 0.5f) << "the stored 0.8 is not given to the viewport";
  StepFieldOfView();
  EXPECT_FLOAT_EQ(g_Viewport.field(), 0.825f);

  // A narrowed view comes back by 0.025 per tick.
  g_FieldOfView = 0.3f;
  // Twenty steps of 0.025 lead from 0.3 to 0.8, so the loop ends just before the view reaches
  // 0.825 and starts to alternate.
  float last = 0.3f;
  for (int i = 0; i < 20; ++i) {
    StepFieldOfView();
    EXPECT_NEAR(g_Viewport.field() - last, 0.025f, 1e-5f) << "tick " << i;
    last = g_Viewport.field();
  }
}

}  // namespace
