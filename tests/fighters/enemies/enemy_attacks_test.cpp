// Enemy attack scripts: every script's hit windows open and close on the ticks whose `t` enters
// and leaves them, with its power, step and reaction; effect requests; the shared once-flags.
#include <vector>

#include "fighters/enemy_attacks.hpp"
#include "tests/fighters/enemies/enemy_world.hpp"

namespace fight_test {
namespace {

class EnemyAttacksTest : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    AddFighter(0, {0.0f, 0.0f, -1.0f});
    AddEnemy(1, {0.0f, 0.0f, 0.0f});
    for (int32_t& f : g_EnemyAttackHitFlags) f = 0;
  }
  Character& AddEnemy(int slot, Vec3 pos) {
    Character& e = AddFighter(slot, pos);
    e.attackFrames[2] = api.createFrame(e.frame);
    e.attackFrames[2].setPosition(e.frame, 0.0f, 1.0f, -0.6f);
    e.attack = 10;
    return e;
  }
  Character& Hero() { return g_Characters[0]; }

  // The heroine standing on the attack point of the script, hittable when `hittable`.
  void Follow(const Character& e, int point, bool hittable) {
    const Vec3 p = *e.attackFrames[point].getPosition(g_SceneFrame);
    SetPos(Hero(), {p.x, p.y - Hero().radius * 1.5f, p.z});
    Hero().guardTicks = hittable ? 0 : 1;
    Hero().state = 0;
    Hero().t = 1.0f;
    Hero().hp = 1000;
  }

  struct Run {
    int endTick = 0;
    std::vector<float> tAfter;  // index = tick; t at the end of the tick (before the end's reset)
    std::vector<int> hitTicks;
    std::vector<int> damages;
    std::vector<int32_t> heroStates;
    std::vector<float> steps;
    std::vector<std::vector<int>> requestTicks;  // per watched slot
  };

  // Stands `e` on its position facing +z and starts attack `motion` of `kind` as the AI does.
  static void Start(Character& e, int kind, int motion) {
    static constexpr float kStart[3] = {80.0f, 90.0f, 100.0f};
    e.frame.setPosition(g_SceneFrame, e.pos[0], e.pos[1], e.pos[2]);
    e.frame.setOrientation(g_SceneFrame, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    e.kind = kind;
    e.motion = motion;
    e.state = 11;
    e.t = kStart[motion];
  }

  // Runs kind/motion from its start; the heroine can be hit on the ticks `hittable` accepts.
  template <class Hittable>
  Run Play(Character& e, int kind, int motion, int point, Hittable hittable, std::vector<int> slots = {}) {
    Start(e, kind, motion);
    Run run;
    run.tAfter.push_back(e.t);
    run.requestTicks.resize(slots.size());
    for (int tick = 1; tick <= 400; ++tick) {
      Follow(e, point, hittable(tick));
      for (int s : slots) g_EffectSlots[s].state = 0;
      const float before = e.t;
      FighterStateTable[e.state](&e);
      for (size_t i = 0; i < slots.size(); ++i) {
        if (g_EffectSlots[slots[i]].state == 1) run.requestTicks[i].push_back(tick);
      }
      if (Hero().hp != 1000) {
        run.hitTicks.push_back(tick);
        run.damages.push_back(1000 - Hero().hp);
        run.heroStates.push_back(Hero().state);
        run.steps.push_back(Hero().reactionStep);
      }
      if (e.state != 11) {
        run.endTick = tick;
        run.tAfter.push_back(before);  // the end reset t; the last window test saw more than this
        return run;
      }
      run.tAfter.push_back(e.t);
    }
    return run;
  }
};

struct Window {
  float from, to;
};
constexpr float kSpeedUpEnd = 97.1f;

struct ScriptCase {
  int kind, motion, point;
  std::vector<Window> windows;  // hit windows on `t` after the tick's speed changes
  int damage;                   // with attack 10 and defence 0
  int32_t heroState;            // the reaction's state
  float step;
};

// Windows "from 95.5 to the end of the speed-up" close where the step before the speed-up
// passes 97: 97 plus the speed-up.
const ScriptCase kScripts[] = {
    {0, 0, 0, {{85.0f, 86.5f}}, 10, 3, 0.06f},
    {0, 1, 1, {{95.5f, kSpeedUpEnd}}, 10, 6, 0.08f},
    {0, 2, 2, {{104.5f, 106.5f}}, 15, 6, 0.08f},
    {1, 0, 0, {{85.0f, 86.5f}}, 10, 3, 0.06f},
    {1, 1, 1, {{95.5f, 96.5f}}, 10, 6, 0.08f},
    {1, 2, 2, {{105.0f, 106.5f}, {109.0f, 111.5f}}, 8, 3, 0.08f},
    {2, 0, 0, {{85.0f, 86.5f}}, 10, 3, 0.06f},
    {2, 1, 1, {{95.5f, 96.5f}}, 12, 6, 0.08f},
    {2,
     2,
     2,
     {{103.0f, 104.0f},
      {105.0f, 106.0f},
      {107.0f, 108.0f},
      {109.0f, 110.0f},
      {111.0f, 112.0f},
      {113.0f, 114.0f},
      {115.0f, 116.0f}},
     3,
     3,
     0.08f},
    {3, 0, 0, {{85.0f, 86.5f}}, 10, 3, 0.06f},
    {3, 1, 2, {{95.5f, 96.5f}}, 12, 6, 0.08f},
    {3, 2, 2, {{104.0f, 106.5f}}, 15, 3, 0.06f},
    {4, 0, 0, {{86.0f, 86.7f}}, 10, 9, 0.06f},
    {4, 1, 2, {{95.0f, 96.7f}}, 12, 6, 0.08f},
    {4, 2, 0, {}, 0, 0, 0.0f},
    {5, 0, 0, {{85.0f, 86.5f}}, 10, 3, 0.08f},
    {5, 1, 1, {{95.5f, 96.5f}}, 12, 5, 0.08f},
    {5, 2, 2, {{104.5f, 106.5f}}, 15, 6, 0.08f},
    {6, 0, 0, {{85.0f, 86.5f}}, 10, 7, 0.08f},
    {6, 1, 1, {{95.5f, 96.5f}}, 12, 8, 0.08f},
    {6, 2, 2, {{104.5f, 106.5f}}, 15, 9, 0.08f},
    {7, 0, 0, {{86.0f, 86.7f}}, 10, 9, 0.06f},
    {7, 1, 0, {}, 0, 0, 0.0f},
    {7, 2, 2, {{104.0f, 105.7f}, {106.0f, 109.7f}, {110.0f, 111.7f}}, 10, 3, 0.06f},
};

TEST_F(EnemyAttacksTest, HitWindowsOpenAndCloseOnTheTicksTheirFramesAreReached) {
  for (const ScriptCase& c : kScripts) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " attack " << c.motion);
    Character& e = g_Characters[1];
    // Where the windows lie: one full run with nothing to hit.
    const Run dry = Play(e, c.kind, c.motion, c.point, [](int) { return false; });
    ASSERT_GT(dry.endTick, 0);
    EXPECT_EQ(e.t, 1.0f);
    EXPECT_EQ(e.state, 0);
    std::vector<int> expected;
    for (int tick = 1; tick < dry.endTick; ++tick) {
      // A window that runs to the end of the speed-up holds only on ticks that took it.
      const bool spedUp = dry.tAfter[tick] - dry.tAfter[tick - 1] > 0.125f;
      for (const Window& w : c.windows) {
        if (w.from <= dry.tAfter[tick] && dry.tAfter[tick] <= w.to && (w.to != kSpeedUpEnd || spedUp)) {
          expected.push_back(tick);
        }
      }
    }
    EXPECT_EQ(expected.empty(), c.windows.empty());
    // A heroine who can be hit on one tick only is hit exactly on the window ticks.
    std::vector<int> hitTicks;
    for (int k = 1; k < dry.endTick; ++k) {
      for (int32_t& f : g_EnemyAttackHitFlags) f = 0;
      const Run run = Play(e, c.kind, c.motion, c.point, [k](int tick) { return tick == k; });
      EXPECT_EQ(run.endTick, dry.endTick);
      if (!run.hitTicks.empty()) {
        EXPECT_EQ(run.hitTicks, std::vector<int>{k});
        if (hitTicks.empty()) {
          EXPECT_EQ(run.damages.front(), c.damage);
        }
        hitTicks.push_back(k);
      }
    }
    EXPECT_EQ(hitTicks, expected);
    // The blow's reaction and step.
    for (int32_t& f : g_EnemyAttackHitFlags) f = 0;
    const Run hit = Play(e, c.kind, c.motion, c.point, [](int) { return true; });
    if (!c.windows.empty()) {
      ASSERT_FALSE(hit.hitTicks.empty());
      EXPECT_EQ(hit.heroStates.front(), c.heroState);
      EXPECT_EQ(hit.steps.front(), c.step);
    } else {
      EXPECT_TRUE(hit.hitTicks.empty());
    }
  }
}

TEST_F(EnemyAttacksTest, TimelinesOfTheLongestScripts) {
  Character& e = g_Characters[1];
  const Run a = Play(e, 0, 0, 0, [](int) { return false; });
  EXPECT_EQ(a.endTick, 98);
  const Run beam = Play(e, 0, 1, 1, [](int) { return false; }, {kChargeInSlot + 1, kBeamSlot + 1});
  EXPECT_EQ(beam.endTick, 126);
  EXPECT_EQ(beam.requestTicks[0].size(), 3u);
  EXPECT_EQ(beam.requestTicks[1].size(), 2u);
  const Run pulses = Play(e, 2, 2, 2, [](int) { return true; });
  EXPECT_EQ(pulses.endTick, 131);
  EXPECT_EQ(pulses.hitTicks.size(), 7u);  // one per pulse
  for (int d : pulses.damages) EXPECT_EQ(d, 3);
}

// One blow of a script: its attack point and reach, and a frame inside its hit window (the
// window's middle) at which it is probed.
struct ReachCase {
  int kind, motion, point;
  float reach;
  float probeT;
};
const ReachCase kReaches[] = {
    {0, 0, 0, 0.5f, 85.75f},  {0, 1, 1, 0.5f, 96.3f},   {0, 2, 2, 0.5f, 105.5f},
    {1, 0, 0, 0.5f, 85.75f},  {1, 1, 1, 0.5f, 96.0f},
    {1, 2, 2, 0.5f, 105.75f},  // first blow
    {1, 2, 2, 0.5f, 110.25f},  // second blow
    {2, 0, 0, 0.5f, 85.75f},  {2, 1, 1, 0.5f, 96.0f},
    {2, 2, 2, 1.5f, 103.5f},  // first pulse, the blow 0.5 in front
    {2, 2, 2, 1.5f, 109.5f},  // fourth pulse, reaching 4 in front
    {3, 0, 0, 0.5f, 85.75f},  {3, 1, 2, 0.5f, 96.0f},   {3, 2, 2, 0.5f, 105.25f},
    {4, 0, 0, 0.5f, 86.35f},  {4, 1, 2, 0.5f, 95.85f},
    {5, 0, 0, 0.5f, 85.75f},  {5, 1, 1, 0.8f, 96.0f},   {5, 2, 2, 0.5f, 105.5f},
    {6, 0, 0, 1.0f, 85.75f},  {6, 1, 1, 0.5f, 96.0f},   {6, 2, 2, 1.0f, 105.5f},
    {7, 0, 0, 0.5f, 86.35f},
    {7, 2, 2, 0.5f, 104.85f},  // first lunge
    {7, 2, 2, 0.5f, 107.85f},  // second lunge
    {7, 2, 2, 0.5f, 110.85f},  // third lunge
};

// The heroine is hit when her target point (her feet raised by 1.5 radius) lies closer to the
// blow's attack point than its reach plus her radius; at exactly that distance she is missed.
TEST_F(EnemyAttacksTest, EveryBlowConnectsJustInsideItsReachAndNotAtOrBeyondIt) {
  Character& e = g_Characters[1];
  Hero().radius = 0.5f;  // target point 0.75 above the feet, all sums exact in floats
  const float lift = 0.75f;
  const auto park = [&] { SetPos(Hero(), {50.0f, 0.0f, 50.0f}); };
  for (const ReachCase& c : kReaches) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " attack " << c.motion << " at t " << c.probeT);
    // The three attack points at different heights, so that a blow from another point misses.
    for (int i = 0; i < 3; ++i) e.attackFrames[i].setPosition(e.frame, 0.0f, 1.0f + 0.5f * static_cast<float>(i), -0.6f);
    // Where the attack point stands on the first tick whose frame reaches the probe.
    park();
    Start(e, c.kind, c.motion);
    int probe = 0;
    Vec3 point{};
    for (int tick = 1; tick <= 400 && e.state == 11 && probe == 0; ++tick) {
      FighterStateTable[11](&e);
      if (e.state == 11 && e.t >= c.probeT) {
        probe = tick;
        point = *e.attackFrames[c.point].getPosition(g_SceneFrame);
      }
    }
    ASSERT_GT(probe, 0);
    const float edge = c.reach + Hero().radius;
    struct Probe {
      float distance;
      bool hit;
    };
    for (const Probe& p : {Probe{edge - 1e-4f, true}, Probe{edge, false}, Probe{edge + 1e-4f, false}}) {
      SCOPED_TRACE(testing::Message() << "distance " << p.distance);
      for (int32_t& f : g_EnemyAttackHitFlags) f = 0;
      Hero().hp = 1000;
      Hero().state = 0;
      Hero().t = 1.0f;
      park();
      Start(e, c.kind, c.motion);
      for (int tick = 1; tick < probe; ++tick) FighterStateTable[11](&e);
      // Beside the point, level with her target point.
      SetPos(Hero(), {point.x + p.distance, point.y - lift, point.z});
      ASSERT_EQ(Hero().pos[0] - point.x, p.distance);
      ASSERT_EQ(Hero().pos[1] + lift, point.y);
      FighterStateTable[11](&e);
      EXPECT_EQ(Hero().hp != 1000, p.hit);
    }
    e.state = 0;
  }
}

struct EffectCase {
  int kind, motion;
  int slot;         // the slot requested
  bool plusEnemy;   // + the enemy's own slot
  float from, to;
  float shift;  // windows read before the speed-up: `t` at the end of the tick minus this
};

// Every enemy slot: the sparks, beam, wave and shot of an enemy follow its slot; the casts of
// kinds 4 and 7 always request the magic shot of slot 99.
TEST_F(EnemyAttacksTest, EffectsAreRequestedOnEveryTickOfTheirWindow) {
  const EffectCase cases[] = {
      {0, 1, 49, true, 90.8f, 91.0f, 0.0f},     {0, 1, 74, true, 92.9f, 93.0f, 0.0f},
      {1, 1, 49, true, 90.8f, 91.0f, 0.0f},     {1, 1, 69, true, 92.9f, 93.0f, 0.0f},
      {3, 2, 49, true, 100.8f, 101.0f, 0.0f},   {3, 2, 98, true, 105.8f, 106.0f, 0.1f},
      {4, 2, 99, false, 103.0f, 103.3f, 0.0f},  {7, 1, 99, false, 93.0f, 93.5f, 0.0f},
  };
  for (int enemy = 1; enemy <= 3; ++enemy) {
    Character& e = enemy == 1 ? g_Characters[1] : AddEnemy(enemy, {0.0f, 0.0f, 0.0f});
    for (const EffectCase& c : cases) {
      const int slot = c.slot + (c.plusEnemy ? enemy : 0);
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " attack " << c.motion << " enemy " << enemy);
      std::vector<int> watched = {slot};
      const int base = c.plusEnemy ? c.slot : kMagicShotSlot;  // where the slots of other enemies lie
      for (int other = 1; other <= 3; ++other) {
        if (base + other != slot) watched.push_back(base + other);
      }
      const Run run = Play(e, c.kind, c.motion, 0, [](int) { return false; }, watched);
      std::vector<int> expected;
      for (int tick = 1; tick < run.endTick; ++tick) {
        const float t = run.tAfter[tick] - c.shift;
        if (c.from <= t && t <= c.to) expected.push_back(tick);
      }
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(run.requestTicks[0], expected) << "slot " << slot;
      for (size_t i = 1; i < watched.size(); ++i) {
        EXPECT_TRUE(run.requestTicks[i].empty()) << "slot " << watched[i];
      }
    }
    e.state = 0;
  }
}

TEST_F(EnemyAttacksTest, AnInterruptedScriptKeepsItsFlagUntilItClearsItAgain) {
  Character& e = g_Characters[1];
  // Kind 0 attack 0 (cleared only after the window): connect, then be interrupted.
  e.kind = 0;
  e.motion = 0;
  e.state = 11;
  e.t = 80.0f;
  while (g_EnemyAttackHitFlags[0] == 0) {
    Follow(e, 0, true);
    FighterStateTable[e.state](&e);
  }
  e.state = 4;
  // Its next run, by another enemy, cannot hit in the window; the one after can.
  Character& other = AddEnemy(2, {5.0f, 0.0f, 0.0f});
  EXPECT_TRUE(Play(other, 0, 0, 0, [](int) { return true; }).hitTicks.empty());
  EXPECT_EQ(Play(other, 0, 0, 0, [](int) { return true; }).hitTicks.size(), 1u);

  // Kind 1 attack 0 (cleared on both sides): the next run clears it before its window.
  g_EnemyAttackHitFlags[3] = 1;
  EXPECT_EQ(Play(other, 1, 0, 0, [](int) { return true; }).hitTicks.size(), 1u);
}

TEST_F(EnemyAttacksTest, TwoEnemiesRunningOneScriptShareItsFlag) {
  Character& a = g_Characters[1];
  Character& b = AddEnemy(2, {0.0f, 0.0f, 0.0f});
  for (Character* e : {&a, &b}) {
    e->kind = 0;
    e->motion = 0;
    e->state = 11;
    e->t = 80.0f;
  }
  int hits = 0;
  for (int tick = 1; tick <= 100 && (a.state == 11 || b.state == 11); ++tick) {
    for (Character* e : {&a, &b}) {
      Follow(*e, 0, true);
      if (e->state == 11) FighterStateTable[11](e);
      hits += Hero().hp != 1000;
    }
  }
  EXPECT_EQ(hits, 1);
}

TEST_F(EnemyAttacksTest, RepeatedBlowsOfOneScript) {
  Character& e = g_Characters[1];
  // Kind 1 attack 2: both blows connect; the second knocks down.
  const Run two = Play(e, 1, 2, 2, [](int) { return true; });
  ASSERT_EQ(two.hitTicks.size(), 2u);
  EXPECT_EQ(two.damages, (std::vector<int>{8, 13}));
  EXPECT_EQ(two.heroStates, (std::vector<int32_t>{3, 5}));
  // Kind 7 attack 2: a hit per lunge, the third knocking down.
  const Run lunges = Play(e, 7, 2, 2, [](int) { return true; });
  EXPECT_EQ(lunges.heroStates, (std::vector<int32_t>{3, 3, 5}));
  // Kind 2 attack 2 thrusts point 2 to |110 - t| / 2 - 4 in front on every pulse tick.
  e.kind = 2;
  e.motion = 2;
  e.state = 11;
  e.t = 100.0f;
  int pulseTicks = 0;
  while (e.state == 11) {
    FighterStateTable[11](&e);
    const bool inPulse =
        e.state == 11 && e.t >= 103.0f && e.t <= 116.0f && static_cast<int>(e.t - 103.0f) % 2 == 0;
    if (inPulse) {
      ++pulseTicks;
      EXPECT_NEAR(e.attackFrames[2].getPosition(e.frame)->z, std::fabs(110.0f - e.t) * 0.5f - 4.0f, 1e-5f);
    }
  }
  EXPECT_GT(pulseTicks, 20);
}

}  // namespace
}  // namespace fight_test
