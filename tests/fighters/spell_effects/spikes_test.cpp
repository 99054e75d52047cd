// Crystal and ice spikes: the four growing stages and the glitter phase on the fake tick, the
// hit tests of each stage, the fixed layout and the release.
#include "fighters/effect_spikes.hpp"
#include "tests/fighters/spell_effects/spell_world.hpp"

namespace spell_test {
namespace {

class Spikes : public SpellWorld {
 protected:
  void BuildSpikes(int slot) {
    Build(slot, {{0, 19, TriangleVerts, 3, 9}, {20, 39, SquareVerts10, 4, 4}});
  }
  static Vec3 Vertex(int slot, int element, int v) {
    const EffectVertex& p = g_EffectSlots[slot].elements[element].visual.vertices[v];
    return {p.x, p.y, p.z};
  }
};

TEST_F(Spikes, CrystalSpikesGrowOneAfterAnotherWhereTheHeroineStoodAndEndAfter131Calls) {
  Character& hero = AddFighter(0, {3.0f, 0.0f, 4.0f});
  const int base = Frames();
  BuildSpikes(kCrystalSpikeSlot);
  g_EffectSlots[kCrystalSpikeSlot].state = 1;
  EffectSlot& s = g_EffectSlots[kCrystalSpikeSlot];

  std::vector<int> states;
  for (int call = 1; call <= 131; ++call) {
    UpdateCrystalSpikeEffect(0);
    states.push_back(s.state);
    if (call == 1) {
      ExpectNear({g_CrystalSpikeOrigin[0], g_CrystalSpikeOrigin[1], g_CrystalSpikeOrigin[2]}, {3.0f, 0.0f, 2.0f});
      ExpectNear(Vertex(kCrystalSpikeSlot, 19, 0), {0.0f, 100.0f, 0.0f});  // later spikes hidden
      // Turning and walking away afterwards moves nothing.
      hero.frame.setOrientation(g_SceneFrame, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
      hero.frame.setPosition(g_SceneFrame, -5.0f, 0.0f, -5.0f);
    }
    if (call == 19) {  // spike 1 at tc 0.95: the tip at 0.95 × 3, the base at 0.975 of full size
      ExpectNear(Vertex(kCrystalSpikeSlot, 0, 0), {0.0f, 2.85f, 0.0f});
      ExpectNear(Vertex(kCrystalSpikeSlot, 0, 2), {0.0f, 0.0f, 0.585f});
      ExpectNear(WorldPos(s.frame), {3.0f, 0.0f, 2.0f});
    }
    if (call == 21) {  // spike 2: the tip at its fixed apex at once, the base at half size
      ExpectNear(Vertex(kCrystalSpikeSlot, 5, 0), {0.0f, 2.0f, 1.5f});
      ExpectNear(Vertex(kCrystalSpikeSlot, 5, 1), {-0.57f * 0.525f, 0.0f, 0.19f * 0.525f});
      ExpectNear(Vertex(kCrystalSpikeSlot, 0, 0), {0.0f, 2.85f, 0.0f});  // spike 1 stays grown
    }
    if (call == 79) ExpectNear(Vertex(kCrystalSpikeSlot, 15, 0), {1.2f, 1.5f, -0.6f});
    if (call == 81) {  // the spikes are gone, the glitter starts its last phase bright again
      ExpectNear(Vertex(kCrystalSpikeSlot, 0, 0), {0.0f, 100.0f, 0.0f});
      ExpectNear(Emissive(s.elements[20]), {0.78f, 0.78f, 0.98f});
    }
  }
  std::vector<int> want;
  for (int stage = 2; stage <= 5; ++stage) {
    want.insert(want.end(), 19, stage);
    want.push_back(stage + 1);
  }
  want.insert(want.end(), 50, 7);
  want.push_back(0);  // released in the call that finishes
  EXPECT_EQ(states, want);
  EXPECT_FALSE(s.frame);
  EXPECT_EQ(Frames(), base);
  EXPECT_EQ(host::test::liveCount("render.material"), 0) << "the release takes the materials too";
  EXPECT_EQ(Hits(), 0);
}

TEST_F(Spikes, AStageTestsOnItsCalls1_2_9_10_17And18OnlyWhoIsInReach) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& near = Enemy(1, {0.0f, 0.0f, -2.5f});
  Character& far = Enemy(2, {0.0f, 0.0f, -6.0f});
  // A fresh effect for each call c, with the near enemy present on call c only.
  std::vector<int> tested;
  for (int c = 1; c <= 20; ++c) {
    ReleaseEffectSlot(kCrystalSpikeSlot);
    BuildSpikes(kCrystalSpikeSlot);
    g_EffectSlots[kCrystalSpikeSlot].state = 1;
    for (int call = 1; call <= c; ++call) {
      near.active = call == c;
      UpdateCrystalSpikeEffect(0);
    }
    if (near.hp != near.maxHp) tested.push_back(c);
    Stand(near);
  }
  EXPECT_EQ(tested, (std::vector<int>{1, 2, 9, 10, 17, 18}));
  EXPECT_EQ(far.hp, far.maxHp);
}

TEST_F(Spikes, AHitPushesTheGrowingSpikeHalfAheadAndCarriesTheIceElement) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& near = Enemy(1, {0.0f, 0.0f, -2.5f});
  near.resist[2] = 50;
  BuildSpikes(kCrystalSpikeSlot);
  g_EffectSlots[kCrystalSpikeSlot].state = 1;
  std::vector<int> hits;
  int call = 0;
  while (g_EffectSlots[kCrystalSpikeSlot].state <= 2 && call < 20) {
    ++call;
    UpdateCrystalSpikeEffect(0);
    if (near.hp != near.maxHp) hits.push_back(call);
    if (call == 1) {
      EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 1].state, 6) << "power 12, ice at 50 %";
    }
    Stand(near);
  }
  // Hit at tc 0 (jumps to 0.55), tested again at tc 0.8, which hits and ends the stage.
  EXPECT_EQ(hits, (std::vector<int>{1, 7}));
  EXPECT_EQ(call, 7);
  EXPECT_EQ(g_EffectSlots[kCrystalSpikeSlot].state, 3);
}

TEST_F(Spikes, TheFourIceGroupsFanOutAndTestIndependently) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& between = Enemy(1, {0.0f, 0.0f, -2.5f});  // in reach of groups 1 and 2 only
  for (int g = 0; g < 4; ++g) {
    BuildSpikes(kIceSpikeSlot + g);
    g_EffectSlots[kIceSpikeSlot + g].state = 1;
  }
  for (int g = 0; g < 4; ++g) UpdateIceSpikeEffect(g);
  const float want[4][3] = {{1.5f, 0.0f, -1.0f}, {0.5f, 0.0f, -2.0f}, {-0.5f, 0.0f, -2.0f}, {-1.5f, 0.0f, -1.0f}};
  for (int g = 0; g < 4; ++g) {
    ExpectNear({g_IceSpikeOrigins[g][0], g_IceSpikeOrigins[g][1], g_IceSpikeOrigins[g][2]},
               {want[g][0], want[g][1], want[g][2]});
  }
  EXPECT_EQ(Hits(), 2);
  EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 1].state, 10);
  EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 4 + 1].state, 10);
  EXPECT_EQ(between.hp, between.maxHp - 20);
  EXPECT_EQ(between.state, 6) << "reaction 3, a fall";
}

TEST_F(Spikes, AFailedBuildEndsTheRequestAndARestartReusesTheElements) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  const int base = Frames();
  g_EffectSlots[kCrystalSpikeSlot].state = 1;
  host::test::injectFailure("scene.frame.create", host::test::When::Nth, 5);  // part-way
  UpdateCrystalSpikeEffect(0);
  host::test::clearFailures();
  EXPECT_EQ(g_EffectSlots[kCrystalSpikeSlot].state, 100);
  UpdateCrystalSpikeEffect(0);
  EXPECT_EQ(g_EffectSlots[kCrystalSpikeSlot].state, 100);
  EXPECT_EQ(Frames(), base);

  BuildSpikes(kCrystalSpikeSlot);
  g_EffectSlots[kCrystalSpikeSlot].state = 1;
  for (int call = 0; call < 30; ++call) UpdateCrystalSpikeEffect(0);
  const Frame first = g_EffectSlots[kCrystalSpikeSlot].elements[0].frame;
  hero.frame.setPosition(g_SceneFrame, 4.0f, 0.0f, 0.0f);
  g_EffectSlots[kCrystalSpikeSlot].state = 1;
  UpdateCrystalSpikeEffect(0);
  EXPECT_EQ(g_EffectSlots[kCrystalSpikeSlot].state, 2);
  EXPECT_EQ(g_EffectSlots[kCrystalSpikeSlot].elements[0].frame, first);
  ExpectNear({g_CrystalSpikeOrigin[0], g_CrystalSpikeOrigin[1], g_CrystalSpikeOrigin[2]}, {4.0f, 0.0f, -2.0f});
  ExpectNear(Vertex(kCrystalSpikeSlot, 5, 0), {0.0f, 100.0f, 0.0f});  // spike 2 hidden again
}

}  // namespace
}  // namespace spell_test
