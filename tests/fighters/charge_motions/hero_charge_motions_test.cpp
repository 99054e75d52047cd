// The heroine's charge and skill motions: movement windows, the chain check, blows per run,
// the double attack point, the lunge that lasts until it connects, the effect requests of the
// skills and the six-phase rush.
#include <tuple>
#include <vector>

#include "fighters/hero_charge_motions.hpp"
#include "tests/fighters/fight_world.hpp"

namespace fight_test {
namespace {

// Drives the state handler directly, without input or AdvanceCombo, so a test controls the frame,
// the charge code and the victim's place on each tick. The victim is restored before every step,
// which makes its lost hit points belong to that step alone.
class ChargeMotionsTest : public FightWorld {
 protected:
  void SetUp() override {
    FightWorld::SetUp();
    AddFighter(0, {0.0f, 0.0f, 0.0f});
    AddFighter(1, {0.0f, 0.0f, -20.0f});
    // These flags and the rush counters are globals that outlive a fighter, so adding fresh
    // fighters does not clear them.
    for (int32_t& f : g_ChargeMotionHitFlags) f = 0;
    g_ReplayFlag = 0;
    ResetRush();
  }
  Character& Hero() { return g_Characters[0]; }
  Character& Victim() { return g_Characters[1]; }

  // Writes the fields itself instead of going through StartChargeAttack. Whatever that function
  // resets, such as the rush counters, is left as it was.
  void Start(int32_t motion, float t, int32_t code) {
    Hero().state = 11;
    Hero().motion = motion;
    Hero().t = t;
    Hero().chargeCode = code;
  }

  // The victim stands on `point` when `hittable`, far away otherwise.
  void Follow(const Frame& point, bool hittable) {
    // State, guard and hit points are renewed on each tick. A hit reaction from one blow therefore
    // cannot shield the victim from the next, and the damage of a tick is simply 1000 minus what
    // is left.
    Victim().state = 0;
    Victim().t = 1.0f;
    Victim().guardTicks = 0;
    Victim().hp = 1000;
    if (!hittable) {
      SetPos(Victim(), {0.0f, 0.0f, 50.0f});
      return;
    }
    // The position is taken in scene space because the attack points hang below the heroine's own
    // frame. The victim's origin is set 1.5 radii below the point, so that the point lies within
    // its body and not at its feet.
    const Vec3 p = *point.getPosition(g_SceneFrame);
    SetPos(Victim(), {p.x, p.y - Victim().radius * 1.5f, p.z});
  }

  float HeroZ() { return Hero().frame.getPosition(g_SceneFrame)->z; }

  // Runs one tick; true when the victim lost hit points.
  bool Tick(const Frame& point, bool hittable) {
    // The victim is placed where the point is before the step; the handler then moves the heroine
    // and tests her blow.
    Follow(point, hittable);
    FighterStateTable[Hero().state](&Hero());
    return Victim().hp != 1000;
  }
};

struct MoveCase {
  int32_t motion;
  float start;
  int32_t code;
  std::vector<std::pair<float, float>> windows;
  bool strict;
  float move;
};

// Motions whose only movement is a window on the stepped `t`.
TEST_F(ChargeMotionsTest, MovementFollowsTheWindowsOfTheSteppedTime) {
  // Motion 13 is the one case with open windows: a `t` exactly on a window's end does not move
  // her, while in the other cases it does.
  const MoveCase cases[] = {
      {13, 223.0f, 6, {{224.0f, 225.0f}, {226.0f, 227.0f}}, true, -0.1f},
      {14, 165.0f, 1, {{166.5f, 173.0f}}, false, -0.12f},
      {16, 210.0f, 3, {{212.0f, 213.7f}}, false, -0.3f},
      {19, 216.0f, 9, {{217.0f, 220.0f}}, false, -0.5f},
      {20, 228.0f, 7, {{229.0f, 231.0f}}, false, -0.2f},
      {23, 216.0f, 7, {{217.0f, 220.0f}}, false, -0.5f},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.motion);
    Hero().frame.setPosition(g_SceneFrame, 0.0f, 0.0f, 0.0f);
    Start(c.motion, c.start, c.code);
    int moved = 0;
    for (int tick = 1; Hero().state == 11 && tick < 500; ++tick) {
      const float z = HeroZ();
      Tick(Hero().attackFrames[0], false);
      // The tick that ends the motion has put `t` back to 1, so it can no longer be compared with
      // the windows.
      if (Hero().state != 11) break;
      bool inside = false;
      for (const auto& [from, to] : c.windows) {
        // The window is tested on `t` after the tick, because the handler steps the time first and
        // moves by the new value.
        inside |= c.strict ? (from < Hero().t && Hero().t < to) : (from <= Hero().t && Hero().t <= to);
      }
      EXPECT_NEAR(HeroZ() - z, inside ? c.move : 0.0f, 1e-5f) << "tick " << tick << " t " << Hero().t;
      moved += inside;
    }
    // Guards against a run that steps over its windows, in which case the comparisons above would
    // prove nothing.
    EXPECT_GT(moved, 1);
    EXPECT_EQ(Hero().chargeCode, 0);
    EXPECT_EQ(Hero().t, 1.0f);
  }
}

struct SoundCase {
  int32_t motion;
  float start, step;
  std::vector<std::tuple<float, float, float>> speeds;  // [a, b] add x, in order
  std::vector<std::pair<float, float>> sounds;
};

// The swing sound plays on exactly the ticks whose stepped `t` (after the speed changes) lies in
// one of the motion's sound windows; a window wider than the step fires on several ticks.
TEST_F(ChargeMotionsTest, TheSwingSoundFollowsItsWindows) {
  // The lower bound of -1e9 leaves a range open below, so motion 11 runs slower from its first
  // tick: 0.12 - 0.04 = 0.08 per tick up to frame 151.
  const SoundCase cases[] = {
      {11, 150.0f, 0.12f, {{-1e9f, 151.0f, -0.04f}, {151.0f, 152.0f, 0.12f}, {152.8f, 153.2f, -0.05f}},
       {{151.5f, 152.0f}}},
      {12, 155.0f, 0.12f, {{157.0f, 159.0f, 0.15f}, {158.8f, 159.2f, -0.05f}}, {{157.0f, 157.5f}}},
      {13, 223.0f, 0.06f, {{224.0f, 227.0f, 0.08f}}, {{224.0f, 224.5f}, {226.0f, 226.5f}}},
      {14, 165.0f, 0.1f, {{166.5f, 175.0f, 0.36f}}, {{167.0f, 167.5f}}},
      {15, 179.0f, 0.25f, {}, {{182.0f, 182.5f}, {186.0f, 186.5f}, {190.0f, 190.5f}}},
      {16, 210.0f, 0.12f, {{212.0f, 213.5f, 0.12f}, {214.0f, 216.0f, 0.05f}}, {{212.5f, 213.0f}}},
      {17, 160.0f, 0.06f, {{161.0f, 163.0f, 0.12f}}, {{161.0f, 161.5f}}},
      {18, 195.0f, 0.13f, {{196.0f, 198.0f, 0.08f}, {199.0f, 201.0f, 0.1f}, {200.8f, 201.2f, -0.05f}},
       {{199.0f, 199.5f}}},
      {19, 216.0f, 0.06f, {{217.0f, 220.0f, 0.4f}, {220.0f, 223.0f, 0.05f}}, {{219.0f, 219.5f}}},
      {20, 228.0f, 0.08f, {{229.0f, 231.0f, 0.05f}}, {{229.0f, 229.5f}}},
      {21, 205.0f, 0.05f, {{206.0f, 208.0f, 0.1f}}, {{206.0f, 206.5f}}},
      {22, 233.0f, 0.08f, {}, {}},
      {23, 216.0f, 0.06f, {{217.0f, 220.0f, 0.4f}, {220.0f, 223.0f, 0.05f}}, {{219.0f, 219.5f}}},
      {24, 180.0f, 0.25f, {}, {{182.0f, 182.5f}, {186.0f, 186.5f}, {190.0f, 190.5f}}},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.motion);
    // Code 0 leaves no other charge pending, so no motion takes over midway.
    Start(c.motion, c.start, 0);
    int played = 0;
    for (int tick = 1; Hero().state == 11 && tick < 500; ++tick) {
      float t = Hero().t + c.step;
      for (const auto& [a, b, x] : c.speeds) {
        // The changes apply in order, each to the value the one before left behind. Motion 12 at
        // 158.8 steps to 158.92, gains 0.15 to reach 159.07, which falls into the slowing range,
        // and ends at 159.02.
        if (a <= t && t <= b) t += x;
      }
      bool inside = false;
      for (const auto& [from, to] : c.sounds) inside |= from <= t && t <= to;
      host::test::clearTrace();
      Tick(Hero().attackFrames[0], false);
      EXPECT_EQ(CountCalls("PlaySoundEffect 2"), inside ? 1 : 0) << "tick " << tick << " t " << t;
      played += inside;
    }
    // Motion 22 has no windows and must stay silent; any other motion must sound at least once, or
    // its windows were never reached.
    EXPECT_EQ(played > 0, !c.sounds.empty());
  }
}

TEST_F(ChargeMotionsTest, AnotherChargeTakesOverAfterTheChainPoint) {
  // Code 5 pending during motion 11: motion 12 from frame 155 once 153 is passed.
  Start(11, 150.0f, 5);
  float lastT = 0.0f;
  while (Hero().motion == 11 && Hero().state == 11) {
    // Keeps the frame from before the tick, since the tick that switches overwrites `t` with the
    // new start frame.
    lastT = Hero().t;
    Tick(Hero().attackFrames[0], false);
  }
  EXPECT_EQ(Hero().motion, 12);
  EXPECT_EQ(Hero().t, 155.0f);
  // Allows one step past 153, so the takeover has to come at the chain point and not at the end of
  // the motion.
  EXPECT_LE(lastT, 153.0f + 0.2f);
  // The same code again does nothing and is cleared at the end.
  Start(11, 150.0f, 4);
  int ticks = 0;
  while (Hero().state == 11 && ++ticks < 200) Tick(Hero().attackFrames[0], false);
  EXPECT_EQ(Hero().motion, 11);
  EXPECT_EQ(Hero().chargeCode, 0);
}

TEST_F(ChargeMotionsTest, BlowsPerRun) {
  // The victim stands on the striking point during the whole run, so `hits` is the number of blows
  // the motion allows itself, not the number of ticks in reach. Motions 21 and 22 strike no blow
  // of their own even then.
  const struct {
    int32_t motion;
    float start;
    int32_t code;
    int pointIndex;  // 0 attack point 0, 3 and 4 the named frames 6 and 9
    int hits;
    int damage;
  } cases[] = {
      {11, 150.0f, 4, 0, 1, 31}, {12, 155.0f, 5, 0, 1, 39}, {13, 223.0f, 6, 0, 2, 32},
      {14, 165.0f, 1, 4, 1, 39}, {15, 179.0f, 2, 3, 3, 23}, {16, 210.0f, 3, 3, 1, 65},
      {17, 160.0f, 7, 0, 1, 57}, {18, 195.0f, 8, 4, 2, 41}, {19, 216.0f, 9, 0, 1, 97},
      {20, 228.0f, 7, 0, 1, 57}, {21, 205.0f, 8, 0, 0, 0},  {22, 233.0f, 9, 0, 0, 0},
      {23, 216.0f, 7, 0, 1, 97}, {24, 180.0f, 8, 3, 6, 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.motion);
    const Frame& point = c.pointIndex == 0 ? Hero().attackFrames[0] : g_HeroNamedFrames[c.pointIndex];
    Start(c.motion, c.start, c.code);
    std::vector<int> damages;
    for (int tick = 0; Hero().state == 11 && tick < 500; ++tick) {
      if (Tick(point, true)) damages.push_back(1000 - Victim().hp);
    }
    EXPECT_EQ(static_cast<int>(damages.size()), c.hits);
    if (!damages.empty()) {
      // Checks the first blow alone; later blows of the same motion are just counted.
      EXPECT_EQ(damages.front(), c.damage);
    }
  }
}

TEST_F(ChargeMotionsTest, TheSecondAttackPointTriesOnTheSameTickWhenTheFirstMisses) {
  for (int32_t motion : {19, 20, 23}) {
    SCOPED_TRACE(motion);
    // With the first point 30 units away from her, a blow can come only from the second point, on
    // which the victim is placed.
    Hero().attackFrames[0].setPosition(Hero().frame, 0.0f, 1.0f, 30.0f);  // always out of reach
    Start(motion, motion == 20 ? 228.0f : 216.0f, 7);
    int hits = 0;
    while (Hero().state == 11) hits += Tick(Hero().attackFrames[1], true);
    // One blow, not two: the second point shares the blow of the first and does not add its own.
    EXPECT_EQ(hits, 1);
  }
}

TEST_F(ChargeMotionsTest, Motion18LungesUntilItsSecondBlowConnects) {
  // Count the lunge ticks of part B with the victim out of reach for `misses` of them.
  auto lungeTicks = [&](int misses) {
    Hero().frame.setPosition(g_SceneFrame, 0.0f, 0.0f, 0.0f);
    Start(18, 195.0f, 8);
    // The flags are indexed from motion 11, so motion 18 uses entry 7. It is cleared so that a run
    // cannot inherit a blow from the one before.
    g_ChargeMotionHitFlags[18 - 11] = 0;
    int inB = 0, lunges = 0;
    while (Hero().state == 11) {
      const float z = HeroZ();
      const float before = Hero().t;
      // Predicts from the base step of 0.13 whether this tick will fall into the second part,
      // because the victim has to be placed before the tick runs.
      const bool partB = before + 0.13f >= 199.0f && before + 0.13f <= 200.4f;
      // The victim is out of reach before the second part, so the first blow misses and the hit
      // seen here is the second one.
      const bool hit = Tick(g_HeroNamedFrames[4], partB && inB >= misses);
      if (partB) ++inB;
      if (HeroZ() - z < -0.2f) ++lunges;
      if (hit) {
        EXPECT_LT(HeroZ() - z, -0.2f);  // the tick of the hit still moves
      }
    }
    return lunges;
  };
  EXPECT_EQ(lungeTicks(0), 1);
  // Two ticks that miss and the one that hits each lunge: 2 + 1 = 3.
  EXPECT_EQ(lungeTicks(2), 3);
}

TEST_F(ChargeMotionsTest, Motion24PlaysItsMiddleTwice) {
  Start(24, 180.0f, 8);
  int backTo181 = 0;
  float last = Hero().t;
  while (Hero().state == 11) {
    Tick(g_HeroNamedFrames[3], false);
    // The exact comparison works because the jump back assigns 181 instead of adding up to it. The
    // frame before it must lie beyond 190, which rules out merely passing 181 on the way up.
    if (Hero().t == 181.0f && last > 190.0f) ++backTo181;
    last = Hero().t;
  }
  EXPECT_EQ(backTo181, 1);
  EXPECT_EQ(g_ReplayFlag, 1);
}

TEST_F(ChargeMotionsTest, ShotAndGlowsOfTheElementalSkills) {
  const int kGlow = kSwordGlowSlot;
  for (int32_t skill : {1, 2, 3, 4}) {
    SCOPED_TRACE(skill);
    g_ItemData.selectedSkill = skill;
    // Requests stay in their slots until something changes them, so those of the previous skill
    // would be counted again.
    for (EffectSlot& s : g_EffectSlots) s.state = 0;
    Start(21, 205.0f, 8);
    while (Hero().state == 11 && Hero().t < 207.0f) Tick(Hero().attackFrames[0], false);
    // Skills 1 and 4 share the magic shot; 2 and 3 each have their own.
    const int shot = skill == 2 ? kThunderShotSlot : (skill == 3 ? kCrystalSpikeSlot : kMagicShotSlot);
    for (int s : {kMagicShotSlot, kThunderShotSlot, kCrystalSpikeSlot}) {
      EXPECT_EQ(g_EffectSlots[s].state, s == shot ? 1 : 0) << s;
    }
    EXPECT_EQ(g_EffectSlots[kGlow].state, 1);
    EXPECT_EQ(g_EffectSlots[kGlow + 1].state, 1);
    // The fade touches only glows that are requested or running.
    g_EffectSlots[kGlow].state = 2;
    // 99 and 100 lie on either side of the limit: a glow in state 99 is sent to fade state 3, one
    // in state 100 keeps its state, as does an idle one in state 0.
    g_EffectSlots[kGlow + 1].state = 100;
    g_EffectSlots[kGlow + 2].state = 0;
    g_EffectSlots[kGlow + 3].state = 99;
    while (Hero().state == 11) Tick(Hero().attackFrames[0], false);
    EXPECT_EQ(g_EffectSlots[kGlow].state, 3);
    EXPECT_EQ(g_EffectSlots[kGlow + 1].state, 100);
    EXPECT_EQ(g_EffectSlots[kGlow + 2].state, 0);
    EXPECT_EQ(g_EffectSlots[kGlow + 3].state, 3);
  }
  // Motion 20 lights two glows and fades them; motion 22 lights all four after aura and charge-in.
  for (EffectSlot& s : g_EffectSlots) s.state = 0;
  Start(20, 228.0f, 7);
  std::vector<int32_t> seen;
  while (Hero().state == 11) {
    Tick(Hero().attackFrames[0], false);
    if (seen.empty() || seen.back() != g_EffectSlots[kGlow].state) seen.push_back(g_EffectSlots[kGlow].state);
    if (g_EffectSlots[kGlow].state == 1) g_EffectSlots[kGlow].state = 2;  // as the animator would
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3}));
  for (EffectSlot& s : g_EffectSlots) s.state = 0;
  Start(22, 233.0f, 9);
  int auraTicks = 0;
  while (Hero().state == 11) {
    Tick(Hero().attackFrames[0], false);
    auraTicks += g_EffectSlots[kHeroAuraSlot].state == 1 && g_EffectSlots[kChargeInSlot].state == 1;
    // Both requests are taken back after each tick, so a tick counts only when it asks for them
    // anew.
    g_EffectSlots[kHeroAuraSlot].state = g_EffectSlots[kChargeInSlot].state = 0;
  }
  // Thirteen steps of 0.08 from 233 give 234.04.
  EXPECT_EQ(auraTicks, 2);  // frames 234.04 and 234.12; the next step passes 234.2
  // Still 1 at the end: unlike motion 20, this motion does not fade its glows.
  for (int s = kGlow; s < kGlow + 4; ++s) EXPECT_EQ(g_EffectSlots[s].state, 1);
}

TEST_F(ChargeMotionsTest, TheRushRunsFivePhasesThreeTimesThenTheSixth) {
  g_ItemData.selectedSkill = 5;
  Start(25, 80.0f, 9);
  std::vector<int32_t> phases;
  // Three entries for the repeated passes and a fourth for the closing phase.
  std::vector<int> hitsPerPass(4, 0);
  int ticks = 0;
  while (Hero().state == 11 && ++ticks < 2000) {
    // Read before the tick, because the tick may already move on to the next phase or pass and its
    // blow belongs to the old one.
    const int32_t pass = g_RushPhase == 5 ? 3 : g_RushPass;
    // Phases 1, 3 and 5 strike with a named frame, the others with attack point 0, so the victim
    // has to change places with the phase.
    const Frame& point = (g_RushPhase == 1 || g_RushPhase == 3 || g_RushPhase == 5) ? g_HeroNamedFrames[4]
                                                                                    : Hero().attackFrames[0];
    hitsPerPass[pass] += Tick(point, true);
    // The last tick resets the phase to 0; without the state check that reset would be recorded as
    // another phase.
    if (Hero().state == 11 && (phases.empty() || phases.back() != g_RushPhase)) phases.push_back(g_RushPhase);
  }
  EXPECT_EQ(phases, (std::vector<int32_t>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5}));
  for (int pass = 0; pass < 3; ++pass) {
    // The count per pass is given as a range, while the closing phase must land exactly one blow.
    EXPECT_GE(hitsPerPass[pass], 5);
    EXPECT_LE(hitsPerPass[pass], 7);
  }
  EXPECT_EQ(hitsPerPass[3], 1);
  EXPECT_EQ(Hero().t, 1.0f);
  EXPECT_EQ(Hero().chargeCode, 0);
  EXPECT_EQ(g_RushPhase, 0);
  EXPECT_EQ(g_RushPass, 0);

  // Cut off in phase 3 of the second pass, the next rush starts from the beginning.
  Start(25, 80.0f, 9);
  while (!(g_RushPass == 1 && g_RushPhase == 3)) Tick(Hero().attackFrames[0], false);
  // Writing the state directly imitates an interruption: the motion gets no chance to finish, so
  // the rush counters stay at pass 1, phase 3.
  Hero().state = 4;
  Hero().state = 0;
  Hero().chargeCode = 9;
  // Goes through the real start, since that is where the counters must return to 0; Start() would
  // leave them as they are. Skill 5 is still selected, so code 9 leads to motion 25.
  StartChargeAttack(&Hero());
  EXPECT_EQ(Hero().motion, 25);
  EXPECT_EQ(g_RushPhase, 0);
  EXPECT_EQ(g_RushPass, 0);
}

}  // namespace
}  // namespace fight_test
