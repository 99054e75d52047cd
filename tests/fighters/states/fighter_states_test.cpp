// Action states: how long each state lasts, its sounds and dust rings, the burst escape, item
// use, and what happens to a defeated fighter.
#include <vector>

#include "tests/fighters/fight_world.hpp"

namespace fight_test {
namespace {

using StatesTest = FightWorld;

// One row holds the values a fighter starts with and what its run must yield. reactionStep is set
// only for states 3 and 4 and stunTicks only for state 9; the other rows leave them at 0.
struct Timeline {
  const char* name;
  int slot;
  int32_t state;
  float t;
  float reactionStep;
  int32_t stunTicks;
  int exitTick;               // the tick on which the state is left for idle
  int32_t guardAfter;         // guardTicks when it ends
  std::vector<int> downTicks; // ticks with sound 3 and a dust ring
};

// Tick counts follow from single-precision steps on `t` and inclusive windows.
TEST_F(StatesTest, EachReactionLastsItsTicksAndEndsIdle) {
  // The stagger row shows how a count comes about: from 30.0, 22 steps of 0.09 reach 31.98 and the
  // 23rd reaches 32.07, the first value past 32. For the flinch, 25 steps of 0.078 from 45.0 give
  // 46.95 and the 26th gives 47.03.
  const Timeline cases[] = {
      {"stagger at step 0.09", 1, 3, 30.0f, 0.09f, 0, 23, 0, {}},
      {"flinch at step 0.078", 1, 4, 45.0f, 0.078f, 0, 26, 0, {}},
      {"knock-down", 1, 5, 32.0f, 0.0f, 0, 100, 90, {47}},
      {"fall", 1, 6, 47.0f, 0.0f, 0, 143, 90, {73, 74}},
      {"knock-back", 1, 7, 32.0f, 0.0f, 0, 131, 90, {61, 62}},
      {"airborne on the ground", 1, 8, 32.0f, 0.0f, 0, 134, 90, {}},
      {"stun", 1, 9, 6.0f, 0.0f, 400, 401, 0, {}},
      {"heroine stunned", 0, 9, 6.0f, 0.0f, 400, 401, 0, {}},
  };
  for (const Timeline& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFighterGlobals();
    Character& f = AddFighter(c.slot, {0.0f, 0.0f, 0.0f});
    f.state = c.state;
    f.t = c.t;
    f.reactionStep = c.reactionStep;
    f.stunTicks = c.stunTicks;
    // The queue and the charge code start non-zero, so the zeros expected at the end can only come
    // from the state's own exit.
    f.comboQueue[0] = kQueuedR;
    f.chargeCode = 5;
    std::vector<int> downTicks;
    int exitTick = 0;
    for (int tick = 1; tick <= 1000 && exitTick == 0; ++tick) {
      // Clearing the trace before each tick makes the count below cover this tick alone.
      host::test::clearTrace();
      Run(f);
      const bool sound = CountCalls("PlaySoundEffect 3") == 1;
      const bool dust = g_EffectSlots[kDustRingSlot + c.slot].state == 1;
      // Sound and dust must come on the same tick, or both stay away. Two sounds in one tick would
      // also count as no sound here and fail against the ring.
      EXPECT_EQ(sound, dust) << "tick " << tick;
      if (sound) downTicks.push_back(tick);
      // The test takes the ring request back itself, so a 1 on the next tick is a new request and
      // not a leftover.
      g_EffectSlots[kDustRingSlot + c.slot].state = 0;
      if (f.state != c.state) exitTick = tick;
    }
    // exitTick is still 0 if the state outlasts 1000 ticks, so a reaction that does not end fails
    // here instead of looping on.
    EXPECT_EQ(exitTick, c.exitTick);
    EXPECT_EQ(f.state, 0);
    EXPECT_EQ(f.t, 1.0f);
    EXPECT_EQ(f.guardTicks, c.guardAfter);
    EXPECT_EQ(downTicks, c.downTicks);
    // The end of every hit reaction clears the queue and the charge code.
    EXPECT_EQ(f.comboQueue[0], 0);
    EXPECT_EQ(f.chargeCode, 0);
  }
}

TEST_F(StatesTest, StaggerAndKnockBackPushTheBodyBackward) {
  Character& f = AddFighter(1, {0.0f, 0.0f, 0.0f});
  f.state = 3;
  f.t = 30.0f;
  // A step of 0.5 adds without rounding, so t lands exactly on 31.0 and the inclusive end of the
  // moving window is tested on its edge.
  f.reactionStep = 0.5f;
  Run(f, 2);  // 30.5 and 31.0 move, 31.5 does not
  EXPECT_FLOAT_EQ(f.frame.getPosition(g_SceneFrame)->z, 0.05f);
  Run(f);
  EXPECT_FLOAT_EQ(f.frame.getPosition(g_SceneFrame)->z, 0.05f);
}

// now goes into keys[0] and before into keys[1], the buttons of this tick and of the one before
// it. A button counts as newly pressed when it is in now but not in before.
struct Escape {
  const char* name;
  int slot;
  int32_t state;
  float t;
  int32_t hp;
  uint32_t now, before;
  bool escapes;
};

TEST_F(StatesTest, BurstEscapeNeedsBothButtonsNewlyPressedAndElevenHitPoints) {
  const uint32_t both = kButtonL | kButtonR;
  // Several rows sit in pairs on either side of a limit: 11 and 10 hit points, t at 34.0 and 34.1,
  // t at 48.0 and 48.1. The limit itself still allows the escape.
  const Escape cases[] = {
      {"stagger", 0, 3, 30.0f, 11, both, 0, true},
      {"ten hit points", 0, 3, 30.0f, 10, both, 0, false},
      {"flinch", 0, 4, 46.9f, 50, both, 0, true},
      {"knock-down at 34", 0, 5, 34.0f, 50, both, 0, true},
      {"knock-down after 34", 0, 5, 34.1f, 50, both, 0, false},
      {"fall at 48", 0, 6, 48.0f, 50, both, 0, true},
      {"fall after 48", 0, 6, 48.1f, 50, both, 0, false},
      {"knock-back", 0, 7, 32.0f, 50, both, 0, false},
      {"airborne", 0, 8, 32.0f, 50, both, 0, false},
      {"stun", 0, 9, 6.0f, 50, both, 0, false},
      {"held since the last tick", 0, 3, 30.0f, 50, both, both, false},
      {"one button held before", 0, 3, 30.0f, 50, both, kButtonL, false},
      {"one button only", 0, 3, 30.0f, 50, kButtonR, 0, false},
      {"an enemy", 1, 3, 30.0f, 50, both, 0, false},
  };
  for (const Escape& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFighterGlobals();
    Character& f = AddFighter(c.slot, {0.0f, 0.0f, 0.0f});
    f.state = c.state;
    f.t = c.t;
    f.hp = c.hp;
    // The small step keeps the reaction running through the single tick: 30.0 becomes 30.05 and
    // 46.9 becomes 46.95, short of where stagger and flinch end.
    f.reactionStep = 0.05f;
    // Ten ticks of stun are left, so the stun row is refused while the stun still runs.
    f.stunTicks = 10;
    f.keys[0] = c.now;
    f.keys[1] = c.before;
    Run(f);
    if (c.escapes) {
      EXPECT_EQ(f.state, 11);
      EXPECT_EQ(f.motion, 26);
      EXPECT_EQ(f.t, 60.0f);
      // The escape costs 10 hit points, so the lowest allowed value, 11, leaves the heroine with
      // 1.
      EXPECT_EQ(f.hp, c.hp - 10);
      EXPECT_EQ(f.guardTicks, 90);
    } else {
      // A refused escape must cost nothing and must not start motion 26. The state is not checked
      // for these rows.
      EXPECT_EQ(f.hp, c.hp);
      EXPECT_NE(f.motion, 26);
    }
  }
}

TEST_F(StatesTest, ItemUseRequestsOnFourTicksAppliesOnceAndEndsAfter89) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  // From 40 of 100, the herb's 30 points fit below the maximum, so a second application would show
  // as well.
  hero.maxHp = 100;
  hero.hp = 40;
  g_ItemData.pendingItem = 1;
  hero.comboQueue[0] = kQueuedL;
  hero.keys[0] = 0x01;  // a direction held does not keep her from using the item
  // This tick only enters state 10 and sets t to 60. The ticks counted below start with the next
  // one.
  Run(hero);
  ASSERT_EQ(hero.state, 10);
  ASSERT_EQ(hero.t, 60.0f);
  std::vector<int> requestTicks;
  int endTick = 0;
  for (int tick = 1; tick <= 200 && endTick == 0; ++tick) {
    Run(hero);
    if (g_EffectSlots[kHeroAuraSlot].state == 1) {
      EXPECT_EQ(g_EffectSlots[kChargeInSlot].state, 1);
      requestTicks.push_back(tick);
    }
    // Both slots are reset after each tick, so requestTicks lists every tick that asks for the
    // effects and not just the first.
    g_EffectSlots[kHeroAuraSlot].state = g_EffectSlots[kChargeInSlot].state = 0;
    if (hero.state != 10) endTick = tick;
  }
  EXPECT_EQ(requestTicks, (std::vector<int>{21, 22, 23, 24}));
  EXPECT_EQ(endTick, 89);
  EXPECT_EQ(hero.state, 0);
  EXPECT_EQ(hero.t, 1.0f);
  EXPECT_EQ(hero.hp, 70);  // the green herb applied once
  // The trace is not cleared in this test, so the count of one spans the whole item use.
  EXPECT_EQ(CountCalls("PlaySoundEffect 15"), 1);
  EXPECT_EQ(hero.comboQueue[0], kQueuedL);  // item use does not clear the queue
}

TEST_F(StatesTest, IdleAndWalkFollowTheDirectionKeys) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  hero.t = 1.0f;
  hero.keys[0] = 0x04;
  // With the menu open the held direction is ignored; the same key starts the walk as soon as
  // g_PlayState is back to 0.
  g_PlayState = 1;  // ring menu open
  Run(hero);
  EXPECT_EQ(hero.state, 0);
  g_PlayState = 0;
  Run(hero);
  EXPECT_EQ(hero.state, 1);
  Run(hero);
  EXPECT_EQ(hero.t, 10.0f);  // a walk begun from idle jumps to the cycle
  hero.keys[0] = 0;
  Run(hero);
  EXPECT_EQ(hero.state, 0);
  EXPECT_EQ(hero.t, 1.0f);
  // State 2 with no direction held falls back to idle on the next tick, just as the walk does.
  hero.state = 2;
  hero.t = 24.0f;
  Run(hero);
  EXPECT_EQ(hero.state, 0);
  EXPECT_EQ(hero.t, 1.0f);
}

TEST_F(StatesTest, WalkAndRunPlayTwoFootstepsPerLoop) {
  struct Case {
    int32_t state;
    float t;
    std::vector<int> step, step2;  // ticks of sounds 16 and 17 in the first 200
  };
  // A walk loop takes 47 ticks (8, 55, 102) with the second footstep 23 ticks after the first. A
  // run loop takes 41 (7, 48, 89) with the second after 20.
  const Case cases[] = {
      {1, 12.0f, {8, 55, 102, 149, 196}, {31, 78, 125, 172}},
      {2, 22.0f, {7, 48, 89, 130, 171}, {27, 68, 109, 150, 191}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ResetFighterGlobals();
    Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
    hero.state = c.state;
    hero.t = c.t;
    // The direction stays held, since without it the state would drop to idle on the first tick.
    hero.keys[0] = 0x08;
    std::vector<int> step, step2;
    for (int tick = 1; tick <= 200; ++tick) {
      host::test::clearTrace();
      Run(hero);
      if (CountCalls("PlaySoundEffect 16") == 1) step.push_back(tick);
      if (CountCalls("PlaySoundEffect 17") == 1) step2.push_back(tick);
    }
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(step2, c.step2);
    EXPECT_EQ(hero.state, c.state);
  }
}

TEST_F(StatesTest, DefeatedEnemyLies121TicksThenCountsAKillAndIsReleased) {
  Character& enemy = AddFighter(2, {0.0f, 0.0f, 0.0f});
  enemy.hp = 0;
  enemy.state = 5;
  enemy.t = 32.0f;
  int firstAt40 = 0, releaseTick = 0;
  std::vector<int> dustTicks;
  for (int tick = 1; tick <= 400 && releaseTick == 0; ++tick) {
    host::test::clearTrace();
    Run(enemy);
    // Only the first tick at 40.0 is kept, as the start of the time spent lying down.
    if (enemy.t == 40.0f && firstAt40 == 0) firstAt40 = tick;
    if (g_EffectSlots[kDustRingSlot + 2].state == 1) dustTicks.push_back(tick);
    g_EffectSlots[kDustRingSlot + 2].state = 0;
    if (enemy.active == 0) releaseTick = tick;
  }
  EXPECT_EQ(firstAt40, 100);
  // Both end ticks count, hence the + 1: lying from tick 100 to the release on tick 220 makes 121.
  EXPECT_EQ(releaseTick - firstAt40 + 1, 121);
  // Three rings come during the fall and a last one on tick 218, two ticks before the release.
  EXPECT_EQ(dustTicks, (std::vector<int>{75, 76, 77, firstAt40 + 118}));
  EXPECT_EQ(g_KillCount, 1);
  EXPECT_EQ(g_DownTimer[2], 0);
}

struct Revive {
  int32_t difficulty;
  int32_t hp;
};

TEST_F(StatesTest, DefeatedHeroineRevivesWithTheFirstItem8ByDifficulty) {
  // An odd maximum shows the rounding: 101 in full, then 101 / 2 cut to 50 and 101 / 4 cut to 25.
  for (const Revive& c : {Revive{0, 101}, Revive{1, 50}, Revive{2, 25}}) {
    SCOPED_TRACE(c.difficulty);
    ResetFighterGlobals();
    host::test::clearTrace();
    Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
    hero.maxHp = 101;
    hero.hp = 0;
    hero.state = 5;
    hero.t = 40.0f;
    // With the timer already at 120, a single tick reaches the decision between reviving and
    // defeat.
    g_DownTimer[0] = 120;
    g_Options.difficulty = c.difficulty;
    // Item 8 lies in two places, so the checks can tell that the one with the lower index is used
    // up and the other kept.
    g_ItemData.items[2] = 8;
    g_ItemData.items[5] = 8;
    Run(hero);
    EXPECT_EQ(hero.hp, c.hp);
    EXPECT_EQ(g_ItemData.items[2], 0);
    EXPECT_EQ(g_ItemData.items[5], 8);
    EXPECT_EQ(CountCalls("PlaySoundEffect 15"), 1);
    EXPECT_EQ(g_EffectSlots[kHealSlot].state, 1);
    EXPECT_EQ(hero.state, 5);
    EXPECT_EQ(hero.t, 40.0f);
    // The value 2 would mean the game had ended, as in the test without the item.
    EXPECT_EQ(g_PlayState, 0);
    // She gets up normally from frame 40.
    EXPECT_EQ(RunUntilStateLeaves(hero, 100), 39);
    EXPECT_EQ(hero.guardTicks, 90);
  }
}

TEST_F(StatesTest, DefeatedHeroineWithoutItem8EndsTheGame) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  hero.hp = 0;
  hero.state = 5;
  hero.t = 40.0f;
  g_DownTimer[0] = 120;
  Run(hero);
  // The list is compared whole, so the music change must be the only recorded call, with no
  // healing sound beside it.
  EXPECT_EQ(RecordedCalls(), (std::vector<std::string>{"PlayMusicTransition 2"}));
  EXPECT_EQ(g_PlayState, 2);
  // The heroine's own defeat does not count as a kill.
  EXPECT_EQ(g_KillCount, 0);
}

TEST_F(StatesTest, MotionOutsideTheTablesStandsIdle) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  // State 11 takes its motion from this field for the heroine, while the enemy below is given an
  // unlisted kind instead. Both must be idle after one tick.
  hero.state = 11;
  hero.motion = 27;
  Run(hero);
  EXPECT_EQ(hero.state, 0);
  Character& enemy = AddFighter(1, {3.0f, 0.0f, 0.0f});
  enemy.state = 11;
  enemy.kind = 8;
  Run(enemy);
  EXPECT_EQ(enemy.state, 0);
}

}  // namespace
}  // namespace fight_test
