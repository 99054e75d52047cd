// Thunder shot, wave and storm: the 101-step life and the end order of the members, the hit
// windows, the wave's travel, the bolts' fixed ends, the sound and a camera straight above.
#include "tests/fighters/spell_effects/spell_world.hpp"

namespace spell_test {
namespace {

// Bolts and glows share one slot in a fixed layout: elements 0 to bolts - 1 are the bands, and
// bolt b has its glow at bolts + b. In a storm of 40, bolt 3 goes with element 43.
class Thunder : public SpellWorld {
 protected:
  void BuildThunder(int slot, int bolts) {
    Build(slot, {{0, bolts - 1, RibbonBandVerts, 22, 17}, {bolts, 2 * bolts - 1, SquareVerts07, 4, 2}});
  }
};

// `slot` must be the one that `update(caster)` drives, so the wave of caster 1 is paired with
// kThunderWaveSlot + 1.
struct LifeRow {
  const char* name;
  void (*update)(int);
  int slot, bolts, caster;
  float lastRed;  // the bolts' red after call 101: the shot still draws, the others do not
};

class ThunderLife : public Thunder, public ::testing::WithParamInterface<LifeRow> {};

TEST_P(ThunderLife, Lives101StepsAndIsReleasedOnTheNextCall) {
  const LifeRow& r = GetParam();
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  if (r.caster != 0) Enemy(r.caster, {0.0f, 0.0f, 8.0f});
  const int base = Frames();
  BuildThunder(r.slot, r.bolts);
  g_EffectSlots[r.slot].state = 1;
  std::vector<int> states;
  for (int call = 1; call <= 101; ++call) {
    r.update(r.caster);
    states.push_back(g_EffectSlots[r.slot].state);
  }
  // The red has to be read before the next call, whose release takes the elements away. The shot
  // ends at 0.8 - 1.01 = -0.21, the other two at -0.2.
  EXPECT_NEAR(Emissive(g_EffectSlots[r.slot].elements[0]).x, r.lastRed, 1e-4f) << "written below 0";
  r.update(r.caster);
  states.push_back(g_EffectSlots[r.slot].state);
  // Call 101 ends the effect with state 100 but leaves the slot built; only call 102 releases it
  // and sets 0.
  std::vector<int> want(100, 2);
  want.push_back(100);
  want.push_back(0);
  EXPECT_EQ(states, want);
  EXPECT_FALSE(g_EffectSlots[r.slot].frame);
  EXPECT_EQ(Frames(), base);
  EXPECT_EQ(fight_test::CountCalls("PlaySoundEffect 7"), 1);
  EXPECT_EQ(Hits(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Members, ThunderLife,
    ::testing::Values(LifeRow{"shot", UpdateThunderShotEffect, kThunderShotSlot, 10, 0, 0.8f - 1.01f},
                      LifeRow{"wave", UpdateThunderWaveEffect, kThunderWaveSlot + 1, 10, 1, 0.8f - 1.0f},
                      LifeRow{"storm", UpdateThunderStormEffect, kThunderStormSlot, 40, 0, 0.8f - 1.0f}),
    [](const ::testing::TestParamInfo<LifeRow>& info) { return std::string(info.param.name); });

// The probes stand on both sides of the window edges: calls 1 to 10, 41 to 50 and 81 to 90 test.
// At 0.01 per call these start with the clock at 0 to 0.09, 0.40 to 0.49 and 0.80 to 0.89.
TEST_F(Thunder, TheShotTestsInThreeWindowsOfItsClock) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& near = Enemy(1, {0.0f, 0.0f, -1.5f});
  Character& far = Enemy(2, {0.0f, 0.0f, -6.0f});
  // A fresh shot for each call c, with the near enemy present on call c only.
  const int probes[] = {1, 10, 11, 40, 41, 50, 51, 80, 81, 90, 91};
  std::vector<int> tested;
  for (int c : probes) {
    // Each probe needs a new slot, because a hit moves the clock on and Build leaves a slot alone
    // while it has its frame.
    ReleaseEffectSlot(kThunderShotSlot);
    BuildThunder(kThunderShotSlot, 10);
    g_EffectSlots[kThunderShotSlot].state = 1;
    for (int call = 1; call <= c; ++call) {
      near.active = call == c;
      UpdateThunderShotEffect(0);
    }
    if (near.hp != near.maxHp) tested.push_back(c);
    Stand(near);
  }
  EXPECT_EQ(tested, (std::vector<int>{1, 10, 41, 50, 81, 90}));
  EXPECT_EQ(far.hp, far.maxHp);
}

// The hit adds 0.2 to the step's 0.01, so call 2 starts at 0.21 and call 21 at 0.21 + 19 × 0.01 =
// 0.40, where the second window opens.
TEST_F(Thunder, AHitOnTheFirstStepJumpsTheClockTo021AndTheNextTestComesAt04) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& near = Enemy(1, {0.0f, 0.0f, -1.5f});
  near.resist[1] = 50;  // thunder
  BuildThunder(kThunderShotSlot, 10);
  g_EffectSlots[kThunderShotSlot].state = 1;
  std::vector<int> hits;
  for (int call = 1; call <= 30; ++call) {
    UpdateThunderShotEffect(0);
    if (near.hp != near.maxHp) hits.push_back(call);
    if (call == 1) {
      EXPECT_NEAR(g_EffectSlots[kThunderShotSlot].elements[0].t, 0.21f, 1e-6f);
      EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 1].state, 4) << "power 8, thunder at 50 %";
    }
    // Full hit points after each call let the check above tie a loss to that call alone.
    Stand(near);
  }
  EXPECT_EQ(hits, (std::vector<int>{1, 21}));
}

TEST_F(Thunder, TheWaveTravelsAlongItsCastersFacingAndHitsOnlyTheHeroine) {
  Character& hero = AddFighter(0, {3.0f, 0.0f, 0.0f});
  Character& caster = Enemy(1, {0.0f, 0.0f, 0.0f});
  // Only 0.3 from the heroine, so distance cannot be what spares this enemy.
  Character& other = Enemy(2, {3.0f, 0.0f, 0.3f});
  hero.maxHp = hero.hp = 100000;
  caster.frame.setOrientation(g_SceneFrame, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});  // looks along +x
  BuildThunder(kThunderWaveSlot + 1, 10);
  g_EffectSlots[kThunderWaveSlot + 1].state = 1;
  UpdateThunderWaveEffect(1);
  ExpectNear(WorldPos(g_EffectSlots[kThunderWaveSlot + 1].frame), {1.55f, 0.3f, 0.0f});
  for (int call = 2; call <= 10; ++call) UpdateThunderWaveEffect(1);
  // The wave starts 1.5 ahead and gains 0.05 per call: 1.55 after the first, 1.5 + 10 × 0.05 = 2.0
  // after the tenth.
  ExpectNear(WorldPos(g_EffectSlots[kThunderWaveSlot + 1].frame), {2.0f, 0.3f, 0.0f});
  EXPECT_LT(hero.hp, hero.maxHp);
  EXPECT_EQ(other.hp, other.maxHp);
}

TEST_F(Thunder, BoltsKeepBothEndsGlowsFollowAndTheStormStaysWhereItStarted) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  BuildThunder(kThunderStormSlot, 40);
  g_EffectSlots[kThunderStormSlot].state = 1;
  UpdateThunderStormEffect(0);
  hero.frame.setPosition(g_SceneFrame, 20.0f, 0.0f, 0.0f);  // she walks away: the storm stays
  // 5.2 from where the storm began but 14.8 from where the heroine is now, so a hit shows that the
  // reach is measured from the start point.
  Character& inReach = Enemy(1, {5.2f, 0.0f, 0.0f});
  Character& outOfReach = Enemy(2, {0.0f, 0.0f, 6.0f});
  for (int call = 2; call <= 30; ++call) UpdateThunderStormEffect(0);
  EXPECT_LT(inReach.hp, inReach.maxHp);
  EXPECT_EQ(outOfReach.hp, outOfReach.maxHp);

  const EffectSlot& s = g_EffectSlots[kThunderStormSlot];
  for (int b = 0; b < 40; ++b) {
    const EffectVertex* v = s.elements[b].visual.vertices;
    // The first and last vertex pairs of the 22-vertex band must equal the template exactly; only
    // the vertices between them may wander.
    for (int i : {0, 1, 20, 21}) {
      EXPECT_EQ(v[i].x, RibbonPositions[i].x);
      EXPECT_EQ(v[i].y, RibbonPositions[i].y);
      EXPECT_EQ(v[i].z, RibbonPositions[i].z);
    }
    ExpectNear(WorldPos(s.elements[40 + b].frame), WorldPos(s.elements[b].frame));
    const Vec3 p = WorldPos(s.elements[b].frame);
    // A bolt starts at most 5 from the centre in x and may drift up to 0.05 in each of the 30
    // calls, which gives 6.5.
    EXPECT_LE(std::fabs(p.x), 5.0f + 30 * 0.05f);
  }
  int wandered = 0;
  // Vertex 10 lies mid-band. The offsets are random, so a few bolts may match the template here.
  for (int b = 0; b < 40; ++b) wandered += s.elements[b].visual.vertices[10].x != RibbonPositions[10].x;
  EXPECT_GT(wandered, 30);
}

TEST_F(Thunder, ARestartPlaysAgainAnInactiveCasterGetsNothingAndACameraAboveGivesNoNaN) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  // Looking straight down, the view direction can be parallel to the up axis, which leaves no side
  // vector to normalise.
  g_CameraFrame.setPosition(g_SceneFrame, 0.0f, 10.0f, 0.0f);  // straight above the heroine
  BuildThunder(kThunderShotSlot, 10);
  g_EffectSlots[kThunderShotSlot].state = 1;
  for (int call = 0; call < 5; ++call) UpdateThunderShotEffect(0);
  g_EffectSlots[kThunderShotSlot].state = 1;
  UpdateThunderShotEffect(0);
  EXPECT_EQ(fight_test::CountCalls("PlaySoundEffect 7"), 2);
  for (int e = 0; e < 20; ++e) EXPECT_TRUE(Finite(g_EffectSlots[kThunderShotSlot].elements[e].frame)) << e;

  // Counted with the shot still built, so the refused wave must add no frame, and the sound count
  // must stay at the shot's two starts.
  const int base = Frames();
  g_EffectSlots[kThunderWaveSlot + 2].state = 1;  // enemy 2 is not there
  UpdateThunderWaveEffect(2);
  UpdateThunderWaveEffect(2);
  EXPECT_EQ(g_EffectSlots[kThunderWaveSlot + 2].state, 100);
  EXPECT_EQ(Frames(), base);
  EXPECT_EQ(fight_test::CountCalls("PlaySoundEffect 7"), 2);
  (void)hero;
}

}  // namespace
}  // namespace spell_test
