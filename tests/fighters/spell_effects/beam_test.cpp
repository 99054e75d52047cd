// Green beam and heal sparkles: the calls on which the chain lights its pairs and ends, the
// beam's hit windows at element 15, and what a hit changes.
#include "tests/fighters/spell_effects/spell_world.hpp"

namespace spell_test {
namespace {

class Chain : public SpellWorld {
 protected:
  void BuildChain(int slot, int count) { Build(slot, {{0, count - 1, SquareVerts07, 4, 4}}); }

  struct Life {
    std::vector<std::pair<int, int>> lit;  // (call, element) for each element newly lit
    int released = 0;                      // the call that released the slot
  };
  // Runs `update` until the slot is released (at most `limit` calls).
  Life Run(void (*update)(int), int fighter, int slot, int limit, void (*between)() = nullptr) {
    // An element counts as lit when its time goes from zero to above zero within one call. If the
    // limit is reached first, released stays 0 and the test's expected call number fails.
    Life life;
    const int count = g_EffectSlots[slot].count;
    for (int call = 1; call <= limit && life.released == 0; ++call) {
      std::vector<float> before(count, 0.0f);
      if (g_EffectSlots[slot].elements)
        for (int e = 0; e < count; ++e) before[e] = g_EffectSlots[slot].elements[e].t;
      update(fighter);
      // A slot without a frame has been released, so this must be checked before its elements are
      // read again.
      if (!g_EffectSlots[slot].frame) {
        life.released = call;
        break;
      }
      for (int e = 0; e < count; ++e)
        if (before[e] == 0.0f && g_EffectSlots[slot].elements[e].t > 0.0f) life.lit.emplace_back(call, e);
      if (between) between();
    }
    return life;
  }
  // The last element given is the first of the last pair. Pairs(3, 3, 1, 19) runs from elements 1
  // and 2 on call 3 to elements 19 and 20 on call 30.
  static std::vector<std::pair<int, int>> Pairs(int firstCall, int every, int firstElement, int lastElement) {
    std::vector<std::pair<int, int>> lit;
    for (int e = firstElement, call = firstCall; e <= lastElement; e += 2, call += every) {
      lit.emplace_back(call, e);
      lit.emplace_back(call, e + 1);
    }
    return lit;
  }
};

TEST_F(Chain, TheBeamLightsAPairEveryThirdCallAndEndsOnCall67) {
  AddFighter(0, {0.0f, 0.0f, 9.0f});
  Enemy(1, {0.0f, 0.0f, 0.0f});
  const int slot = kBeamSlot + 1;
  BuildChain(slot, 40);
  g_EffectSlots[slot].state = 1;
  const Life life = Run(UpdateBeamEffect, 1, slot, 200);
  std::vector<std::pair<int, int>> want{{1, 0}};
  for (const auto& p : Pairs(3, 3, 1, 19)) want.push_back(p);
  EXPECT_EQ(life.lit, want) << "elements 21 to 39 never light";
  EXPECT_EQ(life.released, 67);
  EXPECT_EQ(Hits(), 0);
}

TEST_F(Chain, TheSparklesLightAPairEveryFifthCallAndEndOnCall131) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  BuildChain(kHealSlot, 20);
  g_EffectSlots[kHealSlot].state = 1;
  const Life life = Run(UpdateHealSparkleEffect, 0, kHealSlot, 300);
  std::vector<std::pair<int, int>> want;
  for (int e = 0; e < 5; ++e) want.emplace_back(1, e);
  for (const auto& p : Pairs(3, 5, 5, 17)) want.push_back(p);
  EXPECT_EQ(life.lit, want) << "element 19 never lights";
  EXPECT_EQ(life.released, 131);
}

TEST_F(Chain, TheBeamTestsElement15InItsWindowsAndHitsOnlyTheHeroine) {
  // Element 15 starts 1.5 ahead of the slot frame, which lies at z -1 for a caster at the origin,
  // so z -2.5 puts her at its starting place. The other enemy shares the spot to show that it is
  // spared.
  Character& hero = AddFighter(0, {0.0f, 0.0f, -2.5f});
  hero.maxHp = hero.hp = 100000;
  Character& other = Enemy(2, {0.0f, 0.0f, -2.5f});
  Enemy(1, {0.0f, 0.0f, 0.0f});
  const int slot = kBeamSlot + 1;
  // A fresh beam for each probed call, with the heroine there on that call only.
  const int probes[] = {11, 12, 15, 16, 28, 29, 32, 33, 44, 45, 48, 49, 60, 61, 64, 65};
  std::vector<int> tested;
  for (int c : probes) {
    ReleaseEffectSlot(slot);
    BuildChain(slot, 40);
    g_EffectSlots[slot].state = 1;
    for (int call = 1; call <= c; ++call) {
      // She is absent until the probed call, so an earlier window cannot hit her and be mistaken
      // for this one.
      hero.active = call == c;
      UpdateBeamEffect(1);
    }
    if (hero.hp != hero.maxHp) tested.push_back(c);
    // A probe is judged by lost hit points, so she has to begin the next one at her maximum.
    Stand(hero);
  }
  hero.active = 1;
  // The probes straddle both ends of each window: calls 12 to 15, 29 to 32, 45 to 48 and 61 to 64,
  // with the calls just outside missing.
  EXPECT_EQ(tested, (std::vector<int>{12, 15, 29, 32, 45, 48, 61, 64}));
  EXPECT_EQ(other.hp, other.maxHp);
}

TEST_F(Chain, AHitPushesOnlyAge0TheChainAndTheEndKeepTheirPace) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, -2.5f});
  hero.maxHp = hero.hp = 100000;
  Enemy(1, {0.0f, 0.0f, 0.0f});
  const int slot = kBeamSlot + 1;
  BuildChain(slot, 40);
  g_EffectSlots[slot].state = 1;
  // Run takes a plain function pointer, so the lambda cannot capture; a static pointer is how it
  // reaches the heroine.
  static Character* standing = nullptr;
  standing = &hero;
  const Life life = Run(UpdateBeamEffect, 1, slot, 200, [] { Stand(*standing); });
  std::vector<std::pair<int, int>> want{{1, 0}};
  for (const auto& p : Pairs(3, 3, 1, 19)) want.push_back(p);
  EXPECT_EQ(life.lit, want);
  EXPECT_EQ(life.released, 67);
  EXPECT_GT(Hits(), 0);
  EXPECT_EQ(g_EffectSlots[kDamageNumberSlot].state, 2) << "power 2, no element";
}

TEST_F(Chain, EachElementDrawsItsOwnSpreadAndARestartStartsAtTheCastersPlace) {
  AddFighter(0, {0.0f, 0.0f, 9.0f});
  Character& caster = Enemy(1, {0.0f, 0.0f, 0.0f});
  const int slot = kBeamSlot + 1;
  BuildChain(slot, 40);
  g_EffectSlots[slot].state = 1;
  UpdateBeamEffect(1);
  const EffectSlot& s = g_EffectSlots[slot];
  // Element i starts at (0.1·i·A, 0.1·i·B, −0.1·i) from the slot frame, A and B its own.
  std::vector<float> slopes;
  for (int i : {22, 30, 38}) {
    const Vec3 p = s.elements[i].frame.getPosition(s.frame).value_or(Vec3{});
    EXPECT_NEAR(p.z, -0.1f * static_cast<float>(i), 1e-4f);
    // Dividing x by z cancels the element's index and leaves -A. Elements that shared one spread
    // would therefore give three equal slopes. These three lie beyond 20, where the beam lights
    // nothing, so they are still at their starting places.
    slopes.push_back(p.x / p.z);
  }
  EXPECT_FALSE(slopes[0] == slopes[1] && slopes[1] == slopes[2]);
  ExpectNear(WorldPos(s.frame), {0.0f, 1.1f, -1.0f});

  caster.frame.setPosition(g_SceneFrame, 5.0f, 0.0f, 0.0f);
  // Requesting state 1 while the beam runs restarts it, and the slot frame must follow the caster
  // to x 5.
  g_EffectSlots[slot].state = 1;
  UpdateBeamEffect(1);
  ExpectNear(WorldPos(s.frame), {5.0f, 1.1f, -1.0f});
  EXPECT_NEAR(s.elements[0].t, 0.125f, 1e-6f);
  EXPECT_EQ(s.elements[3].t, 0.0f);

  // Counted while the beam still holds its frames, so the lower count at the end shows that they
  // were freed once the caster was inactive.
  const int base = Frames();
  caster.active = 0;
  g_EffectSlots[kBeamSlot + 1].state = 100;
  UpdateBeamEffect(1);
  g_EffectSlots[kHealSlot + 2].state = 1;  // enemy 2 is not there
  UpdateHealSparkleEffect(2);
  // The request moves on to state 100 without building a frame for the absent fighter.
  EXPECT_EQ(g_EffectSlots[kHealSlot + 2].state, 100);
  EXPECT_FALSE(g_EffectSlots[kHealSlot + 2].frame);
  EXPECT_LT(Frames(), base);
}

}  // namespace
}  // namespace spell_test
