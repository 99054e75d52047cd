// The magic shot: its 56-call flight and 10-call fade, the hit table by caster and texture,
// and a caster lost in flight.
#include "fighters/effect_magic_shot.hpp"
#include "tests/fighters/spell_effects/spell_world.hpp"

namespace spell_test {
namespace {

class MagicShot : public SpellWorld {
 protected:
  void SetUp() override {
    SpellWorld::SetUp();
    g_MagicShotTicks = 0;
  }
  static EffectSlot& Slot(int n) { return g_EffectSlots[kMagicShotSlot + n]; }
};

TEST_F(MagicShot, FliesStraightAheadFor56CallsThenFadesAndIsReleasedOnCall66) {
  AddFighter(0, {0.0f, 0.0f, 0.0f}).frame.setOrientation(g_SceneFrame, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
  g_ItemData.selectedSkill = 1;
  const int base = Frames();
  Slot(0).state = 1;
  std::vector<int> states;
  for (int call = 1; call <= 70 && (call == 1 || Slot(0).frame); ++call) {
    UpdateMagicShotEffect(0);
    states.push_back(Slot(0).state);
    if (call == 1) {
      EXPECT_EQ(fight_test::CountCalls("PlaySoundEffect 6"), 1);
      ExpectNear(Emissive(Slot(0).elements[19]), {0.0f, 0.0f, 0.0f});
    }
    if (call == 55) ExpectNear(WorldPos(Slot(0).frame), {1.0f + 5.5f, 1.0f, 0.0f});  // along her facing, +x
  }
  std::vector<int> want(55, 2);
  want.insert(want.end(), 10, 3);
  want.push_back(0);
  EXPECT_EQ(states, want);
  EXPECT_EQ(Frames(), base);
}

struct HitRow {
  const char* name;
  int caster;       // 0 the heroine (by skill), 1 an enemy (by kind)
  int skillOrKind;
  int power;        // the damage number shown with every resistance at 100 %
  int firstHit;     // the call of the first hit
  int stateAfter;   // the slot's state after that call
};

class MagicShotHits : public MagicShot, public ::testing::WithParamInterface<HitRow> {};

TEST_P(MagicShotHits, HitByTheCastersRow) {
  const HitRow& r = GetParam();
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  hero.maxHp = hero.hp = 100000;
  Character* victim = &hero;
  if (r.caster == 0) {
    g_ItemData.selectedSkill = r.skillOrKind;
    victim = &Enemy(1, {0.0f, 0.0f, -1.3f});
  } else {
    Enemy(1, {0.0f, 0.0f, -2.3f}, r.skillOrKind).frame.setOrientation(g_SceneFrame, {0.0f, 0.0f, -1.0f},
                                                                        {0.0f, 1.0f, 0.0f});
  }
  Slot(r.caster).state = 1;
  int first = 0;
  for (int call = 1; call <= 8 && first == 0; ++call) {
    UpdateMagicShotEffect(r.caster);
    if (victim->hp != victim->maxHp) first = call;
  }
  EXPECT_EQ(first, r.firstHit);
  EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + victim->index].state, r.power);
  EXPECT_EQ(Slot(r.caster).state, r.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MagicShotHits,
    ::testing::Values(HitRow{"heroine_fire", 0, 1, 12, 4, 2}, HitRow{"heroine_holy", 0, 4, 70, 4, 3},
                      HitRow{"kind3", 1, 3, 3, 4, 2}, HitRow{"kind4", 1, 4, 30, 1, 3},
                      HitRow{"kind7", 1, 7, 20, 1, 3}),
    [](const ::testing::TestParamInfo<HitRow>& info) { return std::string(info.param.name); });

TEST_F(MagicShot, AFireHitCanHitAgainAndALostCasterFallsBackToItsTexture) {
  AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& victim = Enemy(1, {0.0f, 0.0f, -1.3f});
  victim.resist[0] = 50;  // fire
  g_ItemData.selectedSkill = 1;
  Slot(0).state = 1;
  std::vector<int> hits;
  for (int call = 1; call <= 10; ++call) {
    UpdateMagicShotEffect(0);
    if (victim.hp != victim.maxHp) hits.push_back(call);
    Stand(victim);
  }
  // The hit at count 4 adds 8: count 12 at once, the next multiple of 4 comes on call 8.
  EXPECT_EQ(hits, (std::vector<int>{4, 8}));
  EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 1].state, 6) << "power 12 of fire at 50 %";

  // An enemy of kind 3 released in flight: its shot goes on by its texture (fire, power 12).
  Character& hero = g_Characters[0];
  hero.maxHp = hero.hp = 100000;
  hero.resist[0] = 100;
  Character& caster = Enemy(2, {0.0f, 0.0f, -2.3f}, 3);
  caster.frame.setOrientation(g_SceneFrame, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
  Slot(2).state = 1;
  UpdateMagicShotEffect(2);
  caster.active = 0;
  g_WorldFrame.deleteChild(caster.frame);
  host::scene::release(caster.frame);
  for (int call = 2; call <= 4; ++call) UpdateMagicShotEffect(2);
  EXPECT_EQ(g_EffectSlots[kDamageNumberSlot].state, 12);

  const int base = Frames();
  Slot(3).state = 1;  // enemy 3 is not there
  UpdateMagicShotEffect(3);
  UpdateMagicShotEffect(3);
  EXPECT_EQ(Slot(3).state, 100);
  EXPECT_EQ(Frames(), base);
}

}  // namespace
}  // namespace spell_test
