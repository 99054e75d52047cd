// The hit test: reach, invulnerability, damage with defence and elements, the combo counter,
// damage numbers, practice, boss events and the facing turns.
#include <cmath>
#include <vector>

#include "platform/room_grid.hpp"
#include "platform/scene_table.hpp"
#include "story/event.hpp"
#include "tests/fighters/fight_world.hpp"

namespace fight_test {
namespace {

// The tests place fighters, call ApplyMeleeHit with an attack point and then read the globals it
// changes: the fighters, the combo counters and the effect slots. It returns true when nothing was
// hit, hence the negations in the table tests.
class MeleeHitTest : public FightWorld {
 protected:
  // A free attack point (like an effect's frame) at a world position.
  Frame PointAt(Vec3 p) {
    // The frame is none of the attacker's own attack points, so a blow from it leaves the
    // attacker's facing alone.
    Frame f = api.createFrame(g_SceneFrame);
    f.setPosition(g_SceneFrame, p.x, p.y, p.z);
    return f;
  }
  // The world direction of a frame's +z axis.
  static Vec3 FacingOf(const Character& c) { return c.frame.world()->row(2); }
};

struct ReachCase {
  const char* name;
  Vec3 point;
  float reach;
  float victimT;
  bool hits;
};

TEST_F(MeleeHitTest, BlowMustLieStrictlyWithinReachPlusRadiusOfTheRaisedTarget) {
  // The limit is a strict comparison. From the target (0, 1.5, 0) to (3, 1.5, 4) is exactly 5,
  // equal to reach 4 plus radius 1, so it misses; z 3.99 gives about 4.99 and hits. At t 36 the
  // target is at 2.5, only 0.1 below the high point; at t 35 or 37 it is at 1.5, and 1.1 exceeds
  // the radius with reach 0.
  const ReachCase cases[] = {
      // Victim radius 1 at the origin: target 1.5 up, 2.5 up while 35 < t < 37.
      {"exactly at reach + radius", {3.0f, 1.5f, 4.0f}, 4.0f, 1.0f, false},
      {"just inside", {3.0f, 1.5f, 3.99f}, 4.0f, 1.0f, true},
      {"high point, t 36", {0.0f, 2.6f, 0.0f}, 0.0f, 36.0f, true},
      {"high point, t 35", {0.0f, 2.6f, 0.0f}, 0.0f, 35.0f, false},
      {"high point, t 37", {0.0f, 2.6f, 0.0f}, 0.0f, 37.0f, false},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is built once per test, not per table row, so each row resets the globals and
    // sets up again; otherwise damage and combo counts would carry over.
    ResetFighterGlobals();
    SetUp();
    AddFighter(0, {0.0f, 0.0f, 9.0f});
    Character& victim = AddFighter(1, {0.0f, 0.0f, 0.0f});
    victim.radius = 1.0f;
    victim.t = c.victimT;
    EXPECT_EQ(ApplyMeleeHit(PointAt(c.point), 0, c.reach, 10.0f, 0.1f, 0, 0), !c.hits);
    EXPECT_EQ(victim.hp, c.hits ? 90 : 100);
  }
}

struct GuardCase {
  int32_t state;
  float t;
  int32_t guardTicks;
  bool hits;
};

TEST_F(MeleeHitTest, GuardedLyingFallingOrHighFightersCannotBeHit) {
  // Values on either side of each limit show that the limits themselves still count as hittable:
  // up to t 38 in states 5 and 7, up to 53 in state 6, and from 34 to 38 in state 8. One guard
  // tick refuses the blow even in state 0.
  const GuardCase cases[] = {
      {0, 1.0f, 1, false},  {5, 38.0f, 0, true},  {5, 38.1f, 0, false}, {6, 53.0f, 0, true},
      {6, 53.1f, 0, false}, {7, 38.0f, 0, true},  {7, 38.1f, 0, false}, {8, 33.9f, 0, false},
      {8, 34.0f, 0, true},  {8, 38.0f, 0, true},  {8, 38.1f, 0, false},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " t " << c.t);
    ResetFighterGlobals();
    SetUp();
    AddFighter(0, {0.0f, 0.0f, 9.0f});
    Character& victim = AddFighter(1, {0.0f, 0.0f, 0.0f});
    victim.state = c.state;
    victim.t = c.t;
    victim.guardTicks = c.guardTicks;
    EXPECT_EQ(!ApplyMeleeHit(PointAt({0.0f, 1.2f, 0.0f}), 0, 1.0f, 10.0f, 0.1f, 0, 0), c.hits);
  }
}

TEST_F(MeleeHitTest, HeroineHitsEveryEnemyInReachEnemiesHitOnlyHer) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  AddFighter(1, {0.5f, 0.0f, 0.0f});
  AddFighter(2, {-0.5f, 0.0f, 0.0f});
  // In reach like the other two, so only its inactive flag can spare it.
  AddFighter(3, {0.0f, 0.0f, 0.5f}).active = 0;
  EXPECT_FALSE(ApplyMeleeHit(PointAt({0.0f, 1.0f, 0.0f}), 0, 1.0f, 10.0f, 0.1f, 0, 0));
  EXPECT_EQ(g_Characters[1].hp, 90);
  EXPECT_EQ(g_Characters[2].hp, 90);
  EXPECT_EQ(g_Characters[3].hp, 100);
  EXPECT_EQ(g_ComboHits, 1);  // each victim that was not reacting starts a new combo
  // The same point, now with fighter 1 attacking: fighter 2 is still in reach but must stay at 90.
  EXPECT_FALSE(ApplyMeleeHit(PointAt({0.0f, 1.0f, 0.0f}), 1, 1.0f, 10.0f, 0.1f, 0, 0));
  EXPECT_EQ(hero.hp, 90);
  EXPECT_EQ(g_Characters[2].hp, 90);
}

struct DamageCase {
  const char* name;
  float power;
  int32_t defence;
  int element;
  int32_t resist;  // for every element
  int32_t hp;
  int32_t glowTexture;  // sword glow running with this texture, -1 none
  int32_t damage;       // hit points lost
  int32_t shown;        // number requested (0: none)
};

TEST_F(MeleeHitTest, DamageAfterDefenceAndElementResistance) {
  // Resistance scales the power before defence is subtracted: 20 at 150 percent is 30, less 4 is
  // 26, where the other order would give 24. Power 5 against defence 9 still costs 1, but resist 0
  // without defence costs 0. Half of 15 is truncated from 7.5 to 7. Element 0 ignores resistance
  // unless the sword glow runs with texture 33 or 34, which is why resist 0 cancels those two hits
  // and not the one with texture 16.
  const DamageCase cases[] = {
      {"plain", 18.0f, 0, 0, 100, 100, -1, 18, 18},
      {"power below defence", 5.0f, 9, 0, 100, 100, -1, 1, 1},
      {"resist 0", 18.0f, 0, 2, 0, 100, -1, 0, 0},
      {"resist 100 equals element 0", 18.0f, 3, 1, 100, 100, -1, 15, 15},
      {"resist 150", 20.0f, 4, 3, 150, 100, -1, 26, 26},
      {"fraction truncated", 15.0f, 0, 4, 50, 100, -1, 7, 7},
      {"more than the hit points", 25.0f, 0, 0, 100, 10, -1, 10, 10},
      {"fire glow", 18.0f, 0, 0, 0, 100, 33, 0, 0},
      {"holy glow", 18.0f, 0, 0, 0, 100, 34, 0, 0},
      {"glow with another texture", 18.0f, 0, 0, 0, 100, 16, 18, 18},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFighterGlobals();
    SetUp();
    AddFighter(0, {0.0f, 0.0f, 9.0f});
    Character& victim = AddFighter(1, {0.0f, 0.0f, 0.0f});
    victim.defence = c.defence;
    victim.hp = c.hp;
    for (int32_t& r : victim.resist) r = c.resist;
    EffectElement glow[1] = {};
    if (c.glowTexture >= 0) {
      glow[0].visual.texture = c.glowTexture;
      g_EffectSlots[kSwordGlowSlot].elements = glow;
      g_EffectSlots[kSwordGlowSlot].state = 2;
    }
    EXPECT_FALSE(ApplyMeleeHit(PointAt({0.0f, 1.2f, 0.0f}), 0, 1.0f, c.power, 0.1f, c.element, 0));
    EXPECT_EQ(c.hp - victim.hp, c.damage);
    // The slot's state carries the number to show, so a hit for 0 leaves it at 0. The burst and
    // the sound below are still requested for such a hit.
    EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 1].state, c.shown);
    EXPECT_EQ(g_ComboDamage, c.shown);
    EXPECT_EQ(g_EffectSlots[kHitBurstSlot + 1].state, 1);
    EXPECT_EQ(CountCalls("PlaySoundEffect 1"), 1);
    // The slot points at the local array, so the pointer has to go before the array does at the
    // end of this pass.
    g_EffectSlots[kSwordGlowSlot].elements = nullptr;
  }
}

TEST_F(MeleeHitTest, ComboCountsHitsOnReactingVictimsUpToFifty) {
  AddFighter(0, {0.0f, 0.0f, 9.0f});
  Character& victim = AddFighter(1, {2.0f, 0.0f, 0.0f});
  // Fifty hits of 30 take 1500, so the victim must have far more than that to stay undefeated.
  victim.maxHp = victim.hp = 100000;
  const Frame point = PointAt({2.0f, 1.2f, 0.0f});
  EXPECT_FALSE(ApplyMeleeHit(point, 0, 1.0f, 30.0f, 0.1f, 0, 0));
  EXPECT_EQ(g_ComboHits, 1);
  EXPECT_EQ(g_ComboDisplay, 1);
  g_ComboDisplay = 0;
  for (int i = 2; i <= 50; ++i) {
    victim.t = 30.0f;  // keep the stagger from ending
    EXPECT_FALSE(ApplyMeleeHit(point, 0, 1.0f, 30.0f, 0.1f, 0, 0));
  }
  EXPECT_EQ(g_ComboHits, 50);
  // The sum would be 1500; it stops at 999.
  EXPECT_EQ(g_ComboDamage, 999);
  // Cleared after the first hit, and the later hits of the same combo do not set it again.
  EXPECT_EQ(g_ComboDisplay, 0);
  const int32_t hp = victim.hp;
  // The 51st is refused, but the victim still turns toward the attacker.
  EXPECT_TRUE(ApplyMeleeHit(point, 0, 1.0f, 30.0f, 0.1f, 0, 0));
  EXPECT_EQ(victim.hp, hp);
  const Vec3 facing = FacingOf(victim);
  // The facing axis points from the attacker at (0, 9) to the victim at (2, 0) in x and z: (2,
  // -9), of length sqrt(4 + 81).
  EXPECT_NEAR(facing.x, 2.0f / std::sqrt(85.0f), 1e-5f);
  EXPECT_NEAR(facing.z, -9.0f / std::sqrt(85.0f), 1e-5f);
  // A hit on a fighter that is not reacting starts a new combo.
  victim.state = 0;
  EXPECT_FALSE(ApplyMeleeHit(point, 0, 1.0f, 30.0f, 0.1f, 0, 0));
  EXPECT_EQ(g_ComboHits, 1);
  EXPECT_EQ(g_ComboDamage, 30);
}

TEST_F(MeleeHitTest, RefusalAfterAnEarlierVictimStillReportsNothingHit) {
  AddFighter(0, {0.0f, 0.0f, 9.0f});
  Character& first = AddFighter(1, {0.0f, 0.0f, 0.0f});
  Character& second = AddFighter(2, {0.1f, 0.0f, 0.0f});
  first.state = second.state = 3;
  first.t = second.t = 30.0f;
  // The first victim brings the count to 50 and loses 10; the second is then refused. The return
  // value reports that refusal, so true does not prove that no one was hurt.
  g_ComboHits = 49;
  EXPECT_TRUE(ApplyMeleeHit(PointAt({0.0f, 1.2f, 0.0f}), 0, 1.0f, 10.0f, 0.1f, 0, 0));
  EXPECT_EQ(first.hp, 90);
  EXPECT_EQ(second.hp, 100);
}

TEST_F(MeleeHitTest, DamageNumberGoesToTheVictimsFirstFreeSlot) {
  AddFighter(0, {0.0f, 0.0f, 9.0f});
  Character& victim = AddFighter(3, {0.0f, 0.0f, 0.0f});
  victim.maxHp = victim.hp = 1000;
  for (int busy = 0; busy <= 5; ++busy) {
    SCOPED_TRACE(busy);
    // Each fighter has five number slots, interleaved in steps of four: fighter 3 uses offsets 3,
    // 7, 11, 15 and 19. The value 99 marks a busy one.
    for (int k = 0; k < 5; ++k) g_EffectSlots[kDamageNumberSlot + 4 * k + 3].state = k < busy ? 99 : 0;
    ApplyMeleeHit(PointAt({0.0f, 1.2f, 0.0f}), 0, 1.0f, 12.0f, 0.1f, 0, 0);
    for (int k = 0; k < 5; ++k) {
      // With all five busy, k never equals busy, so the number is dropped and no running one is
      // overwritten.
      EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 4 * k + 3].state, k < busy ? 99 : (k == busy ? 12 : 0));
    }
    EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 4 * 0 + 2].state, 0);  // another fighter's slot
  }
}

TEST_F(MeleeHitTest, PracticeCountsAndShowsButNobodyIsHurt) {
  AddFighter(0, {0.0f, 0.0f, 9.0f});
  Character& victim = AddFighter(1, {0.0f, 0.0f, 0.0f});
  victim.hp = 40;
  g_PracticeMode = 1;
  EXPECT_FALSE(ApplyMeleeHit(PointAt({0.0f, 1.2f, 0.0f}), 0, 1.0f, 70.0f, 0.1f, 0, 0));
  // The blow of 70 is first cut to the 40 hit points left, which is the number shown, and the
  // victim then ends with 100.
  EXPECT_EQ(victim.hp, 100);
  EXPECT_EQ(g_ComboHits, 1);
  EXPECT_EQ(g_EffectSlots[kDamageNumberSlot + 1].state, 40);
  EXPECT_EQ(victim.state, 3);
}

// Cells are numbered row by row. A room missing from the grid gives -1, which the caller's
// assertion stops before it is used.
int CellOf(int room) {
  for (int cell = 0; cell < kGridRows * kGridColumns; ++cell) {
    if (RoomGrid[cell / kGridColumns][cell % kGridColumns] == room) return cell;
  }
  return -1;
}

struct BossCase {
  const char* name;
  int room;
  int32_t storyState;
  int32_t difficulty;
  int32_t hpBefore;
  bool released;
  int event;  // the event started, -1 for none
};

TEST_F(MeleeHitTest, DefeatingABossReleasesItAndStartsItsEvent) {
  // Release needs a defeat, one of the two rooms and a matching story state. In room 15 the
  // difficulty chooses between events 9 and 7 at story 1. Power 50 defeats a boss with 10 hit
  // points but leaves one with 60 at 10.
  const BossCase cases[] = {
      {"room 32, story 1", 32, 1, 0, 10, true, 4},
      {"room 15, story 1, difficulty 0", 15, 1, 0, 10, true, 9},
      {"room 15, story 1, difficulty 2", 15, 1, 2, 10, true, 7},
      {"room 15, story 2", 15, 2, 1, 10, true, 8},
      {"room 32, story 0", 32, 0, 0, 10, false, -1},
      {"another room", 14, 1, 0, 10, false, -1},
      {"not defeated", 32, 1, 0, 60, false, -1},
  };
  for (const BossCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFighterGlobals();
    SetUp();
    AddFighter(0, {0.0f, 0.0f, 9.0f});
    Character& boss = AddFighter(1, {0.0f, 0.0f, 0.0f});
    boss.hp = c.hpBefore;
    g_CurrentCell = CellOf(c.room);
    ASSERT_GE(g_CurrentCell, 0);
    g_Rooms[c.room].storyState = c.storyState;
    g_Options.difficulty = c.difficulty;
    g_Scene = 1;
    // Preset so that an event number left by an earlier row cannot pass for a new start.
    g_EventNo = -1;
    host::test::clearTrace();
    ApplyMeleeHit(PointAt({0.0f, 1.2f, 0.0f}), 0, 1.0f, 50.0f, 0.1f, 0, 0);
    EXPECT_EQ(boss.active == 0, c.released);
    EXPECT_EQ(g_EventNo, c.event);
    EXPECT_EQ(g_Scene, c.event >= 0 ? 2 : 1);
    ReleaseEvent();
  }
}

TEST_F(MeleeHitTest, SwingPointsTurnTheAttackerEffectsTurnOnlyTheVictim) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& victim = AddFighter(1, {1.0f, 0.0f, -1.0f});
  // The same place as the free point below, so the two blows differ only in which frame is passed.
  hero.attackFrames[0].setPosition(g_SceneFrame, 1.0f, 1.2f, -1.0f);
  const Vec3 before = FacingOf(hero);
  // An effect's frame: only the victim turns.
  ApplyMeleeHit(PointAt({1.0f, 1.2f, -1.0f}), 0, 1.0f, 5.0f, 0.1f, 0, 0);
  EXPECT_EQ(FacingOf(hero), before);
  EXPECT_NEAR(FacingOf(victim).x, 1.0f / std::sqrt(2.0f), 1e-5f);
  // Her own attack point: she turns to face the victim (+z pointing away from it).
  victim.guardTicks = 0;
  ApplyMeleeHit(hero.attackFrames[0], 0, 1.0f, 5.0f, 0.1f, 0, 0);
  EXPECT_NEAR(FacingOf(hero).x, -1.0f / std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(FacingOf(hero).z, 1.0f / std::sqrt(2.0f), 1e-5f);
}

TEST_F(MeleeHitTest, FightersAtTheSameSpotKeepTheirOrientation) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& victim = AddFighter(1, {0.0f, 0.0f, 0.0f});
  const Vec3 heroBefore = FacingOf(hero), victimBefore = FacingOf(victim);
  // The direction between the two has length zero, and normalising it would put NaN into the
  // orientation.
  EXPECT_FALSE(ApplyMeleeHit(hero.attackFrames[0], 0, 1.0f, 5.0f, 0.1f, 0, 0));
  EXPECT_EQ(FacingOf(hero), heroBefore);
  EXPECT_EQ(FacingOf(victim), victimBefore);
  EXPECT_FALSE(std::isnan(hero.frame.world()->m[0][0]));
}

}  // namespace
}  // namespace fight_test
