// The sword glow: one emission per call at the attack point with its partner half-way back,
// the cycle of fifteen emitters, the three ways into the fade, and the rebuild on a restart.
#include "fighters/effect_sword_glow.hpp"
#include "tests/fighters/spell_effects/spell_world.hpp"

namespace spell_test {
namespace {

class SwordGlow : public SpellWorld {
 protected:
  void SetUp() override {
    SpellWorld::SetUp();
    g_SwordGlowTicks = 0;
    g_ItemData.selectedSkill = 1;
  }
  static EffectSlot& Slot(int k) { return g_EffectSlots[kSwordGlowSlot + k]; }
  // The element emitted by this call: the one whose clock reads the emission's 0.01.
  static int Emitted(int k) {
    for (int i = 0; i < 15; ++i)
      if (Slot(k).elements[i].t == 0.01f) return i;
    return -1;
  }
};

TEST_F(SwordGlow, EmitsOneQuadPerCallAtTheAttackPointWithItsPartnerHalfWayBack) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  Slot(0).state = 1;
  UpdateSwordGlowEffect(0);
  EXPECT_EQ(Slot(0).state, 2);
  EXPECT_EQ(Slot(0).elements[0].visual.texture, 33) << "skill 1: fire";
  ExpectNear(WorldPos(Slot(0).elements[0].frame), {0.0f, 1.0f, -0.6f});
  EXPECT_NEAR(Slot(0).elements[15].t, 0.135f, 1e-6f) << "the partner ages in the emitting call";

  // The sword moves: the next quad sits at the new point, its partner half-way back (the
  // partner comes later in the same pass and already rises in this call).
  hero.attackFrames[0].setPosition(hero.frame, 2.0f, 1.0f, -0.6f);
  UpdateSwordGlowEffect(0);
  EXPECT_EQ(Emitted(0), 1);
  ExpectNear(WorldPos(Slot(0).elements[1].frame), {2.0f, 1.0f, -0.6f});
  ExpectNear(WorldPos(Slot(0).elements[16].frame), {1.0f, 1.05f, -0.6f});  // and risen once already
  ExpectNear({g_SwordGlowPoints[0][0][0], g_SwordGlowPoints[0][0][1], g_SwordGlowPoints[0][0][2]}, {2.0f, 1.0f, -0.6f});
  EXPECT_GT(Emissive(Slot(0).elements[0]).x, 0.0f);

  std::vector<int> emitted;
  for (int call = 3; call <= 40; ++call) {
    UpdateSwordGlowEffect(0);
    emitted.push_back(Emitted(0));
  }
  std::vector<int> want;
  for (int call = 3; call <= 40; ++call) want.push_back((call - 1) % 15);
  EXPECT_EQ(emitted, want) << "each quad lives 15 calls, then is emitted again";
  EXPECT_EQ(g_SwordGlowTicks, 40);
}

TEST_F(SwordGlow, AFadeRequestAHitReactionOrTheSharedCountEndTheGlow) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  const int base = Frames();
  struct Case {
    const char* name;
    void (*trigger)(Character&);
  };
  const Case cases[] = {
      {"fade request", [](Character&) { Slot(0).state = 3; }},
      {"hit reaction", [](Character& h) { h.state = 4; }},
      {"count above 2000", [](Character&) { g_SwordGlowTicks = 2000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero.state = 0;
    Slot(0).state = 1;
    for (int call = 0; call < 20; ++call) UpdateSwordGlowEffect(0);
    c.trigger(hero);
    UpdateSwordGlowEffect(0);
    EXPECT_EQ(Slot(0).state, 3);
    int calls = 1;
    while (Slot(0).frame && calls < 40) {
      UpdateSwordGlowEffect(0);
      ++calls;
    }
    EXPECT_FALSE(Slot(0).frame);
    EXPECT_EQ(Slot(0).state, 0);
    EXPECT_LE(calls, 15);
    EXPECT_EQ(Frames(), base);
  }
}

TEST_F(SwordGlow, ARestartRebuildsWithTheSkillOfTheMomentAndMissingFramesFallBack) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Slot(0).state = 1;
  UpdateSwordGlowEffect(0);
  g_ItemData.selectedSkill = 3;
  Slot(0).state = 1;
  UpdateSwordGlowEffect(0);
  EXPECT_EQ(Slot(0).elements[0].visual.texture, 35) << "skill 3: ice";

  // Point 2 hangs 0.2 in front of "AnimationFrame 9"; enemy 2 is not there, so the parked
  // quads wait at the scene's origin.
  g_HeroNamedFrames[4].setPosition(g_Characters[0].frame, 0.0f, 1.5f, 0.0f);
  Slot(2).state = 1;
  UpdateSwordGlowEffect(2);
  ExpectNear(WorldPos(Slot(2).frame), {0.0f, 0.0f, 0.0f});
  ExpectNear(WorldPos(Slot(2).elements[0].frame), {0.0f, 1.5f, -0.2f});
  g_HeroNamedFrames[3] = Frame{};  // a model without "AnimationFrame 6": the body stands in
  Slot(3).state = 1;
  UpdateSwordGlowEffect(3);
  ExpectNear(WorldPos(Slot(3).elements[0].frame), {0.0f, 0.0f, -0.2f});
  for (int k : {2, 3})
    for (int e = 0; e < 30; ++e) EXPECT_TRUE(Finite(Slot(k).elements[e].frame));
}

}  // namespace
}  // namespace spell_test
