// Enemy AI: the decision table, fixed rules and distance bands, the decision timer, the attack
// sector, the other actions and the practice override.
#include <sstream>
#include <vector>

#include "fighters/enemy_ai.hpp"
#include "host/system/clock.hpp"
#include "tests/fighters/enemies/enemy_world.hpp"

namespace fight_test {
namespace {

class EnemyAiTest : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    AddFighter(0, {0.0f, 0.0f, -3.0f});
    AddFighter(1, {0.0f, 0.0f, 0.0f});
    Enemy().speed = 0.05f;
    // These arrays are globals that outlive a test. A timer of 0 also makes the first ThinkEnemy
    // decide at once.
    for (int i = 0; i < 4; ++i) g_EnemyDecisionTimer[i] = g_EnemyWasHit[i] = g_EnemyAction[i] = 0;
  }
  Character& Hero() { return g_Characters[0]; }
  Character& Enemy() { return g_Characters[1]; }

  // The enemy at the origin looking along -z, the heroine at (x, 0, z), both standing.
  void Place(float x, float z) {
    // The position is kept twice, in the scene frame and in the character record, so both are
    // written; otherwise distance and direction could disagree. Time, motion, guard and decision
    // timer are left for the caller to set.
    Enemy().frame.setPosition(g_SceneFrame, 0.0f, 0.0f, 0.0f);
    Enemy().frame.setOrientation(g_SceneFrame, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    SetPos(Enemy(), {0.0f, 0.0f, 0.0f});
    Hero().frame.setPosition(g_SceneFrame, x, 0.0f, z);
    SetPos(Hero(), {x, 0.0f, z});
    Enemy().state = 0;
  }
  // The heroine's position in the enemy's own axes: x is her offset to the side, and negative z is
  // ahead of the enemy.
  Vec3 HeroSeen() { return *Hero().frame.getPosition(Enemy().frame); }
};

struct RuleCase {
  const char* name;
  float distance;  // the heroine straight ahead
  int32_t heroState;
  float heroT;
  int32_t heroGuard;
  int32_t holdL;
  // Non-zero when the enemy is just back from a hit. That selects band 0 ahead of the charging
  // band 4, but yields to the rules about the heroine's own state.
  int32_t wasHit;
  int32_t difficulty;
  int fixedAction;  // -1: drawn from the row of `band`
  // Column of the decision table, or -1 when a fixed rule decides. Bands 1 to 3 go from near to
  // far; 0 and 4 are also chosen by circumstance, after a hit or while she charges nearby.
  int band;
};

// The decision table as the story gives it: per difficulty, AI kind and band, the actions of a
// row with their number of entries ("a x n"), stored in ascending order of action.
const char* const kDecisionRows[3][5][5] = {
    {
        {"2x10, 7x5, 9x5", "0x10, 2x4, 3x1, 4x1, 7x2, 9x2", "0x5, 1x5, 2x2, 3x2, 4x2, 7x1, 8x1, 9x2",
         "0x2, 1x10, 2x3, 5x1, 6x1, 8x3", "2x10, 7x5, 9x5"},
        {"2x10, 7x5, 9x5", "0x5, 2x8, 3x2, 4x2, 7x3", "0x6, 2x4, 3x3, 4x3, 8x2, 9x2",
         "0x2, 1x6, 2x2, 5x3, 6x3, 8x2, 9x2", "2x10, 7x5, 9x5"},
        {"2x5, 8x10, 10x5", "0x10, 2x4, 7x2, 8x2, 9x2", "0x5, 1x5, 2x2, 5x1, 6x1, 7x2, 8x2, 9x2",
         "0x2, 1x10, 2x2, 5x1, 6x1, 8x4", "2x8, 7x4, 8x4, 9x4"},
        {"2x5, 7x5, 9x5, 10x5", "0x8, 2x2, 3x2, 4x2, 7x2, 8x3, 9x1", "0x5, 1x5, 2x2, 5x1, 6x1, 7x2, 8x2, 9x2",
         "0x2, 1x10, 2x2, 5x1, 6x1, 8x2, 9x2", "2x8, 7x4, 8x4, 9x4"},
        {"2x5, 7x5, 8x5, 10x5", "0x10, 2x4, 7x2, 9x4", "0x5, 1x4, 2x3, 5x1, 6x1, 7x1, 8x3, 9x2",
         "0x2, 1x9, 2x2, 5x1, 6x1, 8x5", "2x8, 7x4, 9x8"},
    },
    {
        {"2x10, 7x5, 9x5", "0x8, 2x3, 3x2, 4x2, 7x3, 9x2", "0x5, 1x4, 2x2, 3x2, 4x2, 7x2, 8x1, 9x2",
         "0x2, 1x10, 2x3, 5x1, 6x1, 8x3", "2x10, 7x5, 9x5"},
        {"2x10, 7x5, 9x5", "0x5, 2x6, 3x3, 4x3, 7x3", "0x6, 2x2, 3x3, 4x3, 8x3, 9x3",
         "0x2, 1x5, 2x2, 5x3, 6x3, 8x3, 9x2", "2x10, 7x5, 9x5"},
        {"2x5, 8x8, 10x7", "0x9, 2x4, 7x2, 8x3, 9x2", "0x5, 1x4, 2x4, 7x2, 8x3, 9x2",
         "0x2, 1x10, 2x2, 5x1, 6x1, 8x4", "2x8, 7x4, 8x4, 9x4"},
        {"2x5, 7x5, 9x5, 10x5", "0x7, 2x2, 3x2, 4x2, 7x2, 8x3, 9x2", "0x5, 1x4, 2x2, 3x1, 4x1, 7x2, 8x3, 9x2",
         "0x2, 1x9, 2x2, 5x1, 6x1, 8x2, 9x3", "2x8, 7x4, 8x4, 9x4"},
        {"2x5, 7x8, 10x7", "0x9, 2x4, 7x3, 9x4", "0x5, 1x4, 2x2, 5x1, 6x1, 7x1, 8x4, 9x2",
         "0x2, 1x7, 2x2, 5x1, 6x1, 8x7", "2x8, 7x4, 9x8"},
    },
    {
        {"2x10, 7x5, 9x5", "0x8, 2x2, 3x2, 4x2, 7x3, 9x3", "0x5, 1x3, 2x2, 3x2, 4x2, 7x2, 8x2, 9x2",
         "0x2, 1x10, 2x2, 5x1, 6x1, 8x2, 9x2", "2x10, 7x5, 9x5"},
        {"2x10, 7x5, 9x5", "0x2, 2x6, 3x4, 4x4, 7x4", "0x4, 2x2, 3x4, 4x4, 8x3, 9x3",
         "0x2, 1x4, 2x2, 5x3, 6x3, 8x3, 9x3", "2x10, 7x5, 9x5"},
        {"8x10, 10x10", "0x9, 2x3, 7x2, 8x4, 9x2", "0x5, 1x4, 2x3, 7x2, 8x4, 9x2",
         "0x2, 1x8, 2x2, 5x1, 6x1, 8x3, 9x3", "2x5, 7x5, 8x5, 9x5"},
        {"7x10, 10x10", "0x5, 2x2, 3x3, 4x3, 7x2, 8x3, 9x2", "0x7, 2x2, 3x2, 4x2, 7x2, 8x3, 9x2",
         "0x2, 1x8, 2x2, 5x1, 6x1, 8x3, 9x3", "2x5, 7x5, 8x5, 9x5"},
        {"7x10, 10x10", "0x9, 2x2, 7x5, 9x4", "0x5, 1x4, 2x2, 7x2, 8x3, 9x4",
         "0x2, 1x7, 5x1, 6x1, 8x7, 9x2", "2x5, 7x5, 9x10"},
    },
};

// One row written out: the actions in the order of the cell, each repeated its count.
std::vector<int32_t> DecisionRow(int difficulty, int aiKind, int band) {
  std::vector<int32_t> row;
  std::istringstream cell(kDecisionRows[difficulty][aiKind][band]);
  int32_t action = 0;
  int count = 0;
  char x = 0, comma = 0;
  // "0x10, 2x4" gives action 0 ten times, then action 2 four times. The stream reads decimal, so
  // "0x10" stops at the x and is not taken as hexadecimal 16. After the last pair the comma read
  // fails, and that ends the loop.
  while (cell >> action >> x >> count) {
    row.insert(row.end(), static_cast<size_t>(count), action);
    cell >> comma;
  }
  return row;
}

TEST_F(EnemyAiTest, EveryDecisionRowIsTheStorysRow) {
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < 5; ++k)
      for (int b = 0; b < 5; ++b) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d << ", AI kind " << k << ", band " << b);
        const std::vector<int32_t> row = DecisionRow(d, k, b);
        // A decision draws an index from 0 to 19, so a row of the story's table must fill exactly
        // 20 entries.
        ASSERT_EQ(row.size(), 20u);
        // Compared entry by entry, not as counts, because the drawn number picks a position in the
        // row.
        EXPECT_EQ(std::vector<int32_t>(EnemyDecisionTable[d][k][b], EnemyDecisionTable[d][k][b] + 20), row);
      }
}

TEST_F(EnemyAiTest, FixedRulesAndDistanceBandsChooseTheAction) {
  // The cases sit on the edges of the rules. 12 still runs and 12.5 stands; 7 is already a table
  // band. The late part of a fall lies strictly between frames 38 and 45, so both ends fall
  // through to the table. Cases where two rules could apply fix which one comes first.
  const RuleCase cases[] = {
      {"beyond 12 stands", 12.5f, 0, 1.0f, 0, 0, 0, 0, 0, -1},
      {"12 runs at her", 12.0f, 0, 1.0f, 0, 0, 0, 0, 11, -1},
      {"distance rule before her state", 8.0f, 5, 1.0f, 0, 0, 0, 0, 11, -1},
      {"7 is far", 7.0f, 0, 1.0f, 0, 0, 0, 0, -1, 3},
      {"5 is middle", 5.0f, 0, 1.0f, 0, 0, 0, 1, -1, 2},
      {"3 is near", 3.0f, 0, 1.0f, 0, 0, 0, 2, -1, 1},
      {"0 is band 0", 0.0f, 0, 1.0f, 0, 0, 0, 0, -1, 0},
      {"charging below 4", 3.9f, 0, 1.0f, 0, 5, 0, 0, -1, 4},
      {"charging at 4", 4.0f, 0, 1.0f, 0, 5, 0, 0, -1, 2},
      {"back from a hit", 3.0f, 0, 1.0f, 0, 5, 1, 0, -1, 0},
      {"heroine knocked down", 3.0f, 5, 1.0f, 0, 0, 0, 0, 2, -1},
      {"heroine knocked back", 6.0f, 7, 1.0f, 0, 0, 1, 0, 2, -1},
      {"heroine late in a fall", 3.0f, 0, 38.5f, 0, 0, 0, 0, 2, -1},
      {"frame 38 is not late", 3.0f, 0, 38.0f, 0, 0, 0, 0, -1, 1},
      {"frame 45 is not late", 3.0f, 0, 45.0f, 0, 0, 0, 0, -1, 1},
      {"heroine invulnerable", 3.0f, 0, 1.0f, 1, 0, 0, 0, 2, -1},
      {"heroine airborne", 3.0f, 8, 37.0f, 0, 0, 0, 0, 0, -1},
      {"airborne at 37.2", 3.0f, 8, 37.2f, 0, 0, 0, 0, -1, 1},
      {"difficulty 7 uses row 2", 3.0f, 0, 1.0f, 0, 0, 0, 7, -1, 1},
  };
  for (const RuleCase& c : cases) {
    for (int aiKind = 0; aiKind < 5; ++aiKind) {
      for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << c.name << ", AI kind " << aiKind << ", seed " << seed);
        // Thinking also carries out the action, which can move the enemy or change its state, so
        // each round is placed afresh.
        Place(0.0f, -c.distance);
        Hero().state = c.heroState;
        Hero().t = c.heroT;
        Hero().guardTicks = c.heroGuard;
        g_HoldL = c.holdL;
        g_Options.difficulty = c.difficulty;
        Enemy().aiKind = aiKind;
        g_EnemyWasHit[1] = c.wasHit;
        // With time left on the timer the enemy would keep its previous action and the case would
        // test nothing.
        g_EnemyDecisionTimer[1] = 0;
        host::seedRandom(seed);
        // Looks ahead at the number the decision will draw, then seeds again so that ThinkEnemy
        // gets the same one. This holds only while the table draw is the first random number
        // ThinkEnemy takes.
        const int r = host::random15() % 20;
        host::seedRandom(seed);
        ThinkEnemy(1);
        const int d = c.difficulty > 2 ? 2 : c.difficulty;
        const int expected = c.fixedAction >= 0 ? c.fixedAction : DecisionRow(d, aiKind, c.band)[static_cast<size_t>(r)];
        EXPECT_EQ(g_EnemyAction[1], expected);
        // Band 0 uses up the hit mark. The case "back from a hit" is the one that starts with it
        // set.
        if (c.band == 0) {
          EXPECT_EQ(g_EnemyWasHit[1], 0);
        }
      }
    }
  }
}

TEST_F(EnemyAiTest, DecidesEvery21TicksAndAtOnceAfterAnAttackGuardOrHit) {
  host::seedRandom(5);
  g_Options.difficulty = 1;
  Enemy().aiKind = 1;
  Place(0.0f, -4.0f);
  std::vector<int> draws;
  int lastDraw = 0;
  int32_t lastAction = -1;
  for (int tick = 1; tick <= 200; ++tick) {
    SCOPED_TRACE(tick);
    Place(tick % 2 ? 0.5f : 2.0f, -4.0f);  // sometimes inside the attack sector
    // Has to follow Place, which writes state 0.
    if (tick == 150) Enemy().state = 4;    // one tick of a hit reaction
    // A decision from the table shows itself by the random number it takes. Both places lie a
    // little over 4 away (4.03 and 4.47), clear of the fixed distance rules, which choose without
    // the table.
    const int64_t before = host::test::randomDraws();
    ThinkEnemy(1);
    const bool drew = host::test::randomDraws() != before;
    if (tick == 150) {
      EXPECT_FALSE(drew);
      EXPECT_EQ(g_EnemyWasHit[1], 1);
      Enemy().state = 0;
      // Skips the bookkeeping below, so `lastDraw` and `lastAction` still describe the time before
      // the hit; tick 151 is therefore checked by its own branch.
      continue;
    }
    if (tick == 1 || tick == 151) {
      EXPECT_TRUE(drew);
    } else if (lastAction >= 7 && lastAction <= 10) {
      EXPECT_TRUE(drew);  // the attack or guard reset the timer
    } else if (lastDraw != 0) {
      // A draw at tick 1 followed by a walking or standing action means the next one comes at tick
      // 22, and none between.
      EXPECT_EQ(drew, tick - lastDraw == 21);
    }
    if (drew) lastDraw = tick;
    lastAction = g_EnemyAction[1];
    if (drew) draws.push_back(tick);
    Enemy().state = 0;
  }
  // With no attack or guard at all, draws fall on 1, 22, 43 and so on to 148, then on 151, 172 and
  // 193: eleven. Attacks and guards only add more, so nine is a loose lower bound.
  EXPECT_GE(draws.size(), 9u);
}

struct SectorCase {
  float x, z;
  bool attacks;
};

TEST_F(EnemyAiTest, AttacksStartOnlyWithTheHeroineInTheFrontSector) {
  // The sector is open at its edges: 0.79 to either side is in and 0.8 is out, and she must be
  // ahead, so standing on the same spot does not count.
  const SectorCase cases[] = {
      {0.0f, -1.0f, true},   {0.79f, -2.0f, true}, {-0.79f, -0.1f, true}, {0.8f, -1.0f, false},
      {-0.8f, -1.0f, false}, {0.0f, 0.0f, false},  {0.0f, 1.0f, false},
  };
  // The three attacks share state 11. They differ in the motion number and in the time at which
  // the motion starts.
  const struct {
    int action;
    int32_t motion;
    float t;
  } attacks[] = {{7, 0, 80.0f}, {8, 1, 90.0f}, {9, 2, 100.0f}};
  for (const SectorCase& c : cases) {
    for (const auto& a : attacks) {
      SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z << " action " << a.action);
      Place(c.x, c.z);
      // Values that no attack sets, so an untouched field can be told from one that was written.
      Enemy().t = 5.0f;
      Enemy().motion = 9;
      g_EnemyDecisionTimer[1] = 7;
      // Called straight from the table, so that neither the timer nor a random draw has a say in
      // which action runs.
      EnemyActionTable[a.action](1);
      // The timer is cleared even when no attack starts, so an enemy that only turned decides
      // again on its next tick.
      EXPECT_EQ(g_EnemyDecisionTimer[1], 0);
      if (c.attacks) {
        EXPECT_EQ(Enemy().state, 11);
        EXPECT_EQ(Enemy().motion, a.motion);
        EXPECT_EQ(Enemy().t, a.t);
      } else {
        EXPECT_EQ(Enemy().state, 0);
        EXPECT_EQ(Enemy().t, 5.0f);
        // With x at 0 she is straight behind or on the same spot, and there is no sideways offset
        // that could shrink.
        if (c.x != 0.0f) {  // turns towards her: her lateral offset shrinks after the move
          const float before = HeroSeen().x;
          // The turn is set as a motion of the frame and takes effect only when the scene moves,
          // so `before` has to be read first.
          g_SceneFrame.move(1.0f);
          EXPECT_LT(std::abs(HeroSeen().x), std::abs(before));
        }
      }
    }
  }
}

TEST_F(EnemyAiTest, MovingActionsWalkRunOrGuard) {
  // Approach walks forward by `speed`; retreat backs off by half; run is faster.
  const struct {
    int action;
    int32_t kind;
    int32_t state;
    float t;
    float z;  // body z after one tick from the origin
  } cases[] = {
      {1, 0, 1, 10.0f, -0.05f}, {2, 0, 1, 10.0f, 0.025f},   {3, 0, 1, 10.0f, -0.05f},
      {5, 0, 1, 10.0f, -0.05f}, {11, 0, 2, 22.0f, -0.075f}, {11, 4, 1, 22.0f, -0.075f},
      {0, 0, 0, 3.0f, 0.0f},    {10, 0, 0, 3.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " kind " << c.kind);
    // Place sets state 0, so each walk or run counts as newly begun and its time jumps to 10 or
    // 22. Standing and guarding leave the 3 written below.
    Place(0.0f, -3.0f);
    Enemy().kind = c.kind;
    Enemy().t = 3.0f;
    Enemy().guardTicks = 0;
    EnemyActionTable[c.action](1);
    EXPECT_EQ(Enemy().state, c.state);
    EXPECT_EQ(Enemy().t, c.t);
    // Ahead is -z. At speed 0.05 a walk gives -0.05, a retreat half of it backwards, +0.025, and a
    // run one and a half times, -0.075. The step is there without moving the scene, unlike a turn.
    EXPECT_NEAR(Enemy().frame.getPosition(g_SceneFrame)->z, c.z, 1e-6f);
    EXPECT_EQ(Enemy().guardTicks, c.action == 10 ? 90 : 0);
  }
  // A walking enemy keeps its walk time when it walks on.
  Place(0.0f, -3.0f);
  // Already walking, so the time 14 must not jump back to 10, which would restart the walk on
  // every tick.
  Enemy().state = 1;
  Enemy().t = 14.0f;
  EnemyApproach(1);
  EXPECT_EQ(Enemy().t, 14.0f);
}

TEST_F(EnemyAiTest, InPracticeTheEnemyFollowsAndFacesButNeverAttacks) {
  // Practice replaces the usual rules: at 13 the enemy walks after her where it would otherwise
  // stand, and a knocked-down heroine is followed to a shorter distance (2.5 walks, 1.5 stands)
  // where it would otherwise retreat.
  g_PracticeMode = 1;
  const struct {
    float distance;
    int32_t heroState;
    int32_t action;
  } cases[] = {{6.0f, 0, 1}, {4.0f, 0, 0}, {10.0f, 0, 1}, {13.0f, 0, 1}, {1.5f, 5, 0}, {2.5f, 5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    Place(0.0f, -c.distance);
    Hero().state = c.heroState;
    g_EnemyDecisionTimer[1] = 0;
    ThinkEnemy(1);
    EXPECT_EQ(g_EnemyAction[1], c.action);
  }
  // The last case left her knocked down.
  Hero().state = 0;
  for (int tick = 0; tick < 200; ++tick) {
    // Straight ahead at distance 1 is inside the attack sector, so any attack chosen in these 200
    // ticks would start and show as state 11; a guard would show in `guardTicks`.
    Place(0.0f, -1.0f);
    ThinkEnemy(1);
    EXPECT_EQ(Enemy().state, 0);
    EXPECT_EQ(Enemy().guardTicks, 0);
  }
}

TEST_F(EnemyAiTest, BusyOrHitEnemiesAreLeftAlone) {
  Place(0.0f, -2.0f);
  // Timer and action hold values that would change or show if the enemy thought: the timer would
  // count on, and action 3 would walk it 0.05 forward.
  g_EnemyDecisionTimer[1] = 5;
  g_EnemyAction[1] = 3;
  for (int32_t state : {3, 9, 10, 11}) {
    Enemy().state = state;
    g_EnemyWasHit[1] = 0;
    ThinkEnemy(1);
    // States 3 and 9 are marked as a hit, to be answered by the next decision; 10 and 11, the
    // enemy's own attack among them, are not.
    EXPECT_EQ(g_EnemyWasHit[1], state <= 9 ? 1 : 0);
    EXPECT_EQ(g_EnemyDecisionTimer[1], 5);
    EXPECT_EQ(g_EnemyAction[1], 3);
    EXPECT_EQ(Enemy().frame.getPosition(g_SceneFrame)->z, 0.0f);
  }
}

}  // namespace
}  // namespace fight_test
