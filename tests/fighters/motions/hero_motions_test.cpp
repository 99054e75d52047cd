// The heroine's combo motions and burst escape: tick-exact timelines, the once-flag of the hit
// windows, the branch motion 10 and the burst escape's requests.
#include <vector>

#include "tests/fighters/fight_world.hpp"

namespace fight_test {
namespace {

class HeroMotionsTest : public FightWorld {
 protected:
  void SetUp() override {
    FightWorld::SetUp();
    AddFighter(0, {0.0f, 0.0f, 0.0f});
    AddFighter(1, {0.0f, 0.0f, -5.0f});
  }
  Character& Hero() { return g_Characters[0]; }
  Character& Victim() { return g_Characters[1]; }

  void Start(int32_t motion, float t) {
    Hero().state = 11;
    Hero().motion = motion;
    Hero().t = t;
  }

  // Keeps the victim's target point on the attack point of `motion` before the tick.
  void FollowPoint(int32_t motion) {
    const Frame& point = motion >= 5 && motion <= 9
                             ? g_HeroNamedFrames[(motion == 6 || motion == 8) ? 3 : 4]
                             : Hero().attackFrames[0];
    const Vec3 p = *point.getPosition(g_SceneFrame);
    SetPos(Victim(), {p.x, p.y - Victim().radius * 1.5f, p.z});
  }

  // Runs the motion until she is idle again; the victim can be hit only on `hittableTick`.
  // Returns the tick of the end.
  int RunMotion(int32_t motion, float t, int hittableTick, std::vector<int>* sounds = nullptr,
                int* jumpTick = nullptr, float jumpTarget = 0.0f, int* hitTick = nullptr) {
    Start(motion, t);
    for (int tick = 1; tick <= 300; ++tick) {
      host::test::clearTrace();
      FollowPoint(Hero().motion);
      Victim().guardTicks = tick == hittableTick ? 0 : 1;
      const int32_t hitsBefore = g_ComboHits;
      FighterStateTable[Hero().state](&Hero());
      if (sounds != nullptr && CountCalls("PlaySoundEffect 2") == 1) sounds->push_back(tick);
      if (jumpTick != nullptr && Hero().t == jumpTarget && *jumpTick == 0) *jumpTick = tick;
      if (hitTick != nullptr && g_ComboHits != hitsBefore) *hitTick = tick;
      if (Hero().state == 0) return tick;
    }
    return 0;
  }
};

struct MotionTimeline {
  int32_t motion;
  float start;
  int endTick;
  std::vector<int> soundTicks;
  int firstHitTick, lastHitTick;  // the ticks of the hit part
  int jumpTick;                   // 0: no recovery jump
  float jumpTarget;
};

// Derived from each motion's steps, speed changes and windows in single precision.
const MotionTimeline kTimelines[] = {
    {0, 80.0f, 23, {5, 6}, 5, 10, 14, 101.0f},
    {1, 83.0f, 20, {1, 2}, 1, 6, 11, 103.0f},
    {2, 85.0f, 29, {1, 2, 3}, 8, 14, 21, 105.0f},
    {3, 88.0f, 37, {1, 2, 3}, 12, 16, 25, 107.0f},
    {4, 91.0f, 54, {12, 13}, 14, 20, 0, 0.0f},
    {4, 92.0f, 49, {6, 7, 8}, 9, 15, 0, 0.0f},
    {5, 110.0f, 34, {7, 8, 9}, 10, 12, 15, 129.0f},
    {6, 113.0f, 36, {15, 16, 17}, 18, 25, 28, 133.0f},
    {7, 117.0f, 47, {19, 20, 21, 22}, 23, 28, 37, 135.0f},
    {8, 121.0f, 50, {22, 23, 24, 25}, 20, 25, 0, 0.0f},
    {9, 140.0f, 45, {10, 11}, 10, 12, 0, 0.0f},
};

TEST_F(HeroMotionsTest, ComboMotionTimelines) {
  for (const MotionTimeline& m : kTimelines) {
    SCOPED_TRACE(testing::Message() << "motion " << m.motion << " from " << m.start);
    std::vector<int> sounds;
    int jumpTick = 0;
    const int end = RunMotion(m.motion, m.start, 0, &sounds, &jumpTick, m.jumpTarget);
    EXPECT_EQ(end, m.endTick);
    EXPECT_EQ(sounds, m.soundTicks);
    EXPECT_EQ(jumpTick, m.jumpTick);
    EXPECT_EQ(Hero().t, 1.0f);
    // The hit part: a victim that can be hit on one tick only is hit exactly on its ticks.
    std::vector<int> hitTicks;
    for (int k = 1; k <= m.endTick; ++k) {
      g_ComboHits = 0;
      Victim().state = 0;
      Victim().t = 0.0f;
      int hitTick = 0;
      RunMotion(m.motion, m.start, k, nullptr, nullptr, 0.0f, &hitTick);
      if (hitTick != 0) {
        EXPECT_EQ(hitTick, k);
        hitTicks.push_back(k);
      }
    }
    ASSERT_FALSE(hitTicks.empty());
    EXPECT_EQ(hitTicks.front(), m.firstHitTick);
    EXPECT_EQ(hitTicks.back(), m.lastHitTick);
    EXPECT_EQ(static_cast<int>(hitTicks.size()), m.lastHitTick - m.firstHitTick + 1);
  }
}

TEST_F(HeroMotionsTest, MissedBlowRetriesAndHitsOnlyOnce) {
  Start(0, 80.0f);
  int hits = 0;
  for (int tick = 1; tick <= 23; ++tick) {
    FollowPoint(0);
    Victim().guardTicks = tick == 5 ? 1 : 0;  // a miss on the first tick of the blow
    Victim().state = 0;
    const int32_t hp = Victim().hp;
    FighterStateTable[Hero().state](&Hero());
    if (Victim().hp != hp) {
      EXPECT_EQ(tick, 6);
      ++hits;
    }
  }
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(Victim().hp, 100 - 18);
  EXPECT_EQ(Victim().reactionStep, 0.09f);
}

TEST_F(HeroMotionsTest, RunCutOffAfterItsHitLeavesTheWindowDisarmed) {
  for (int32_t motion : {1, 0}) {
    SCOPED_TRACE(motion);
    const float start = motion == 1 ? 83.0f : 80.0f;
    Victim().hp = 100;
    Start(motion, start);
    // Hit, then cut off by a reaction before leaving the window.
    for (int tick = 1; tick <= 8 && g_ComboMotionHitFlags[motion] == 0; ++tick) {
      FollowPoint(motion);
      Victim().guardTicks = 0;
      FighterStateTable[Hero().state](&Hero());
    }
    ASSERT_EQ(g_ComboMotionHitFlags[motion], 1);
    Hero().state = 3;
    // A later run: motion 1's blow starts at its window's first frame and stays disarmed;
    // motion 0 re-arms on the ticks before its blow.
    Victim().hp = 100;
    Victim().state = 0;
    int hitTick = 0;
    g_ComboHits = 0;
    Start(motion, start);
    for (int tick = 1; tick <= 30 && Hero().state == 11; ++tick) {
      FollowPoint(motion);
      Victim().guardTicks = 0;
      Victim().state = 0;
      FighterStateTable[Hero().state](&Hero());
      if (g_ComboHits != 0 && hitTick == 0) hitTick = tick;
    }
    EXPECT_EQ(hitTick, motion == 1 ? 0 : 5);
  }
}

TEST_F(HeroMotionsTest, BranchMotion10BecomesMotion4AtFrame92) {
  Start(10, 146.0f);
  const float z0 = Hero().frame.getPosition(g_SceneFrame)->z;
  int tick = 0;
  while (Hero().motion == 10 && tick < 100) {
    ++tick;
    FighterStateTable[Hero().state](&Hero());
  }
  EXPECT_EQ(tick, 21);
  EXPECT_EQ(Hero().state, 11);
  EXPECT_EQ(Hero().motion, 4);
  EXPECT_EQ(Hero().t, 92.0f);
  EXPECT_NEAR(Hero().frame.getPosition(g_SceneFrame)->z - z0, -0.02f * 21, 1e-4f);
  EXPECT_TRUE(host::test::traceLog().empty());  // no sound, no hit
}

TEST_F(HeroMotionsTest, BurstEscapeRequestsItsEffectsOnFourTicksAndHitsNothing) {
  FollowPoint(0);
  Start(26, 60.0f);
  Hero().comboQueue[0] = kQueueConsumed;
  Hero().chargeCode = 2;
  std::vector<int> requests;
  int end = 0;
  for (int tick = 1; tick <= 200 && end == 0; ++tick) {
    FighterStateTable[Hero().state](&Hero());
    if (g_EffectSlots[kHeroAuraSlot].state == 1) {
      EXPECT_EQ(g_EffectSlots[kChargeInSlot].state, 1);
      EXPECT_EQ(g_EffectSlots[kWhirlwindSlot].state, 1);
      requests.push_back(tick);
    }
    for (int s : {kHeroAuraSlot, kChargeInSlot, kWhirlwindSlot}) g_EffectSlots[s].state = 0;
    if (Hero().state == 0) end = tick;
  }
  EXPECT_EQ(requests, (std::vector<int>{21, 22, 23, 24}));
  EXPECT_EQ(end, 89);
  EXPECT_EQ(Hero().t, 1.0f);
  EXPECT_EQ(Hero().comboQueue[0], 0);
  EXPECT_EQ(Hero().chargeCode, 2);  // a late charge starts from idle
  EXPECT_EQ(Victim().hp, 100);
}

}  // namespace
}  // namespace fight_test
