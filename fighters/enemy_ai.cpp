// Enemy AI: once per tick for each active enemy, an action chosen by fixed rules at long range
// and while the heroine is down, otherwise drawn every 21 ticks from the decision table by
// difficulty, AI kind and distance band; the action turns and moves the body, switches it
// between idle, walk and run, raises its guard or starts one of its attack scripts.
#include <cmath>
#include <optional>

#include "fighters/attack_buttons.hpp"
#include "fighters/character.hpp"
#include "fighters/enemies.hpp"
#include "fighters/enemy_ai.hpp"
#include "fighters/fighter_states.hpp"
#include "fighters/turning.hpp"
#include "host/system/clock.hpp"
#include "story/title.hpp"
#include "world/options.hpp"

// ThinkEnemy is the entry point: it stores an action number per enemy slot and runs the matching
// handler through EnemyActionTable. The handlers work on the shared fighter record and aim by the
// heroine's position in the enemy's own body frame. The decision timer ties the two halves
// together: a draw happens when it stands at 0, and attack and guard set it back to 0 to get a
// fresh draw on the next pass. The draw table is unfolded at compile time from per-action counts.
int32_t g_EnemyDecisionTimer[4];
int32_t g_EnemyWasHit[4];
int32_t g_EnemyAction[4];

namespace {

// Entries per action 0..10 of each row; a row lists its actions in ascending order, which
// decides which actions the slightly more frequent draws 0..7 pick.
constexpr int8_t kRowCounts[3][5][5][11] = {
    {
        // difficulty 0
        {{0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0},
         {10, 0, 4, 1, 1, 0, 0, 2, 0, 2, 0},
         {5, 5, 2, 2, 2, 0, 0, 1, 1, 2, 0},
         {2, 10, 3, 0, 0, 1, 1, 0, 3, 0, 0},
         {0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0}},  // AI kind 0
        {{0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0},
         {5, 0, 8, 2, 2, 0, 0, 3, 0, 0, 0},
         {6, 0, 4, 3, 3, 0, 0, 0, 2, 2, 0},
         {2, 6, 2, 0, 0, 3, 3, 0, 2, 2, 0},
         {0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0}},  // AI kind 1
        {{0, 0, 5, 0, 0, 0, 0, 0, 10, 0, 5},
         {10, 0, 4, 0, 0, 0, 0, 2, 2, 2, 0},
         {5, 5, 2, 0, 0, 1, 1, 2, 2, 2, 0},
         {2, 10, 2, 0, 0, 1, 1, 0, 4, 0, 0},
         {0, 0, 8, 0, 0, 0, 0, 4, 4, 4, 0}},  // AI kind 2
        {{0, 0, 5, 0, 0, 0, 0, 5, 0, 5, 5},
         {8, 0, 2, 2, 2, 0, 0, 2, 3, 1, 0},
         {5, 5, 2, 0, 0, 1, 1, 2, 2, 2, 0},
         {2, 10, 2, 0, 0, 1, 1, 0, 2, 2, 0},
         {0, 0, 8, 0, 0, 0, 0, 4, 4, 4, 0}},  // AI kind 3
        {{0, 0, 5, 0, 0, 0, 0, 5, 5, 0, 5},
         {10, 0, 4, 0, 0, 0, 0, 2, 0, 4, 0},
         {5, 4, 3, 0, 0, 1, 1, 1, 3, 2, 0},
         {2, 9, 2, 0, 0, 1, 1, 0, 5, 0, 0},
         {0, 0, 8, 0, 0, 0, 0, 4, 0, 8, 0}},  // AI kind 4
    },
    {
        // difficulty 1
        {{0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0},
         {8, 0, 3, 2, 2, 0, 0, 3, 0, 2, 0},
         {5, 4, 2, 2, 2, 0, 0, 2, 1, 2, 0},
         {2, 10, 3, 0, 0, 1, 1, 0, 3, 0, 0},
         {0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0}},  // AI kind 0
        {{0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0},
         {5, 0, 6, 3, 3, 0, 0, 3, 0, 0, 0},
         {6, 0, 2, 3, 3, 0, 0, 0, 3, 3, 0},
         {2, 5, 2, 0, 0, 3, 3, 0, 3, 2, 0},
         {0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0}},  // AI kind 1
        {{0, 0, 5, 0, 0, 0, 0, 0, 8, 0, 7},
         {9, 0, 4, 0, 0, 0, 0, 2, 3, 2, 0},
         {5, 4, 4, 0, 0, 0, 0, 2, 3, 2, 0},
         {2, 10, 2, 0, 0, 1, 1, 0, 4, 0, 0},
         {0, 0, 8, 0, 0, 0, 0, 4, 4, 4, 0}},  // AI kind 2
        {{0, 0, 5, 0, 0, 0, 0, 5, 0, 5, 5},
         {7, 0, 2, 2, 2, 0, 0, 2, 3, 2, 0},
         {5, 4, 2, 1, 1, 0, 0, 2, 3, 2, 0},
         {2, 9, 2, 0, 0, 1, 1, 0, 2, 3, 0},
         {0, 0, 8, 0, 0, 0, 0, 4, 4, 4, 0}},  // AI kind 3
        {{0, 0, 5, 0, 0, 0, 0, 8, 0, 0, 7},
         {9, 0, 4, 0, 0, 0, 0, 3, 0, 4, 0},
         {5, 4, 2, 0, 0, 1, 1, 1, 4, 2, 0},
         {2, 7, 2, 0, 0, 1, 1, 0, 7, 0, 0},
         {0, 0, 8, 0, 0, 0, 0, 4, 0, 8, 0}},  // AI kind 4
    },
    {
        // difficulty 2
        {{0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0},
         {8, 0, 2, 2, 2, 0, 0, 3, 0, 3, 0},
         {5, 3, 2, 2, 2, 0, 0, 2, 2, 2, 0},
         {2, 10, 2, 0, 0, 1, 1, 0, 2, 2, 0},
         {0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0}},  // AI kind 0
        {{0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0},
         {2, 0, 6, 4, 4, 0, 0, 4, 0, 0, 0},
         {4, 0, 2, 4, 4, 0, 0, 0, 3, 3, 0},
         {2, 4, 2, 0, 0, 3, 3, 0, 3, 3, 0},
         {0, 0, 10, 0, 0, 0, 0, 5, 0, 5, 0}},  // AI kind 1
        {{0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 10},
         {9, 0, 3, 0, 0, 0, 0, 2, 4, 2, 0},
         {5, 4, 3, 0, 0, 0, 0, 2, 4, 2, 0},
         {2, 8, 2, 0, 0, 1, 1, 0, 3, 3, 0},
         {0, 0, 5, 0, 0, 0, 0, 5, 5, 5, 0}},  // AI kind 2
        {{0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 10},
         {5, 0, 2, 3, 3, 0, 0, 2, 3, 2, 0},
         {7, 0, 2, 2, 2, 0, 0, 2, 3, 2, 0},
         {2, 8, 2, 0, 0, 1, 1, 0, 3, 3, 0},
         {0, 0, 5, 0, 0, 0, 0, 5, 5, 5, 0}},  // AI kind 3
        {{0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 10},
         {9, 0, 2, 0, 0, 0, 0, 5, 0, 4, 0},
         {5, 4, 2, 0, 0, 0, 0, 2, 3, 4, 0},
         {2, 7, 0, 0, 0, 1, 1, 0, 7, 2, 0},
         {0, 0, 5, 0, 0, 0, 0, 5, 0, 10, 0}},  // AI kind 4
    },
};

// Unfolds each row of counts into 20 draw slots, so a count is a weight in twentieths. Difficulty
// 0, AI kind 0, band 1 becomes: slots 0-9 action 0, 10-13 action 2, 14 action 3, 15 action 4,
// 16-17 action 7, 18-19 action 9.
constexpr auto ExpandDecisionTable() {
  struct Table {
    int32_t v[3][5][5][20];
  } t{};
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < 5; ++k)
      for (int b = 0; b < 5; ++b) {
        // Each row must add up to 20. A shorter one leaves its last slots at 0, which is a valid
        // action and goes unnoticed.
        int n = 0;
        for (int a = 0; a < 11; ++a)
          for (int c = 0; c < kRowCounts[d][k][b][a]; ++c) t.v[d][k][b][n++] = a;
      }
  return t;
}

// Being constexpr, this makes a row that adds up to more than 20 a compile error, since the write
// past the last slot is not a constant expression.
constexpr auto kExpanded = ExpandDecisionTable();

constexpr int32_t kGuardTicks = 90;

Character& Enemy(int i) { return g_Characters[i]; }

// The heroine's position relative to the enemy's body frame (z < 0: in front of it).
host::scene::Vec3 HeroSeenBy(int i) {
  const std::optional<host::scene::Vec3> p = g_Characters[0].frame.getPosition(Enemy(i).frame);
  // The zero vector makes the aiming turns zero and fails the z < 0 test in Attack, so no attack
  // starts without a known position.
  return p ? *p : host::scene::Vec3{};
}

// The per-tick rotation about the body's own y axis, for this tick only.
void Turn(int i, float degrees) { SpinAboutOwnY(Enemy(i).frame, degrees); }

void Walk(Character& e) {
  // The clock is set only when leaving idle; an enemy already walking or running keeps its t, so
  // repeating the action every tick does not restart the movement.
  if (e.state == 0) e.t = 10.0f;
  e.state = 1;
}

// Starts the script only with the heroine in front and less than 0.8 to either side. Otherwise the
// tick goes into turning, 10 degrees per unit of offset: x = 2 gives -20 degrees.
void Attack(int i, int32_t motion, float t) {
  Character& e = Enemy(i);
  const host::scene::Vec3 h = HeroSeenBy(i);
  if (h.z < 0.0f && -0.8f < h.x && h.x < 0.8f) {
    e.state = 11;
    e.motion = motion;
    e.t = t;
  } else {
    Turn(i, -10.0f * h.x);
  }
  // Cleared in both cases: a missed aim is not retried as such, the next draw may pick something
  // else.
  g_EnemyDecisionTimer[i] = 0;
}

// Keeps the table index within 0 to 2 whatever the option holds: -1 gives 0, 5 gives 2.
int ClampedDifficulty() {
  const int32_t d = g_Options.difficulty;
  return d < 0 ? 0 : (d > 2 ? 2 : d);
}

}  // namespace

const int32_t (&EnemyDecisionTable)[3][5][5][20] = kExpanded.v;

void EnemyFaceHero(int i) {
  Enemy(i).state = 0;
  Turn(i, -2.0f * HeroSeenBy(i).x);
}

void EnemyApproach(int i) {
  Character& e = Enemy(i);
  Walk(e);
  Turn(i, -2.0f * HeroSeenBy(i).x);
  MoveFighter(&e, -e.speed);
}

// Backs off at half speed while still turning towards her, at half the rate of the approach.
void EnemyRetreat(int i) {
  Character& e = Enemy(i);
  Walk(e);
  Turn(i, -HeroSeenBy(i).x);
  MoveFighter(&e, e.speed / 2.0f);
}

// Turns by her depth instead of her sideways offset: at z = -4 it is -4 degrees, and it reaches
// zero when she is level with the body. Walking on from there leads around her.
void EnemyOrbitPositive(int i) {
  Character& e = Enemy(i);
  Walk(e);
  Turn(i, HeroSeenBy(i).z);
  MoveFighter(&e, -e.speed);
}

void EnemyOrbitNegative(int i) {
  Character& e = Enemy(i);
  Walk(e);
  Turn(i, -HeroSeenBy(i).z);
  MoveFighter(&e, -e.speed);
}

void EnemyTurnPositive(int i) {
  Character& e = Enemy(i);
  Walk(e);
  Turn(i, 0.5f);
  MoveFighter(&e, -e.speed);
}

void EnemyTurnNegative(int i) {
  Character& e = Enemy(i);
  Walk(e);
  Turn(i, -0.5f);
  MoveFighter(&e, -e.speed);
}

void EnemyAttackA(int i) { Attack(i, 0, 80.0f); }
void EnemyAttackB(int i) { Attack(i, 1, 90.0f); }
void EnemyAttackC(int i) { Attack(i, 2, 100.0f); }

// Only arms the guard counter; state and position stay as they are. With the timer at 0, the
// following tick can already draw another action while the guard count is still set.
void EnemyGuard(int i) {
  g_EnemyDecisionTimer[i] = 0;
  Enemy(i).guardTicks = kGuardTicks;
}

void EnemyRunAtHero(int i) {
  Character& e = Enemy(i);
  if (e.state == 0) e.t = 22.0f;
  // Kind 4 keeps the walk state but still moves at 1.5 times its speed, like the others.
  e.state = e.kind == 4 ? 1 : 2;  // the heaviest boss only walks
  Turn(i, -4.0f * HeroSeenBy(i).x);
  MoveFighter(&e, -1.5f * e.speed);
}

// The order is the action number: it must match the columns of kRowCounts and the literals in
// ThinkEnemy. Action 11 has no column and comes only from the distance rule.
const EnemyActionHandler EnemyActionTable[12] = {
    EnemyFaceHero,     EnemyApproach, EnemyRetreat, EnemyOrbitPositive, EnemyOrbitNegative, EnemyTurnPositive,
    EnemyTurnNegative, EnemyAttackA,  EnemyAttackB, EnemyAttackC,       EnemyGuard,         EnemyRunAtHero,
};

bool ThinkEnemy(int i) {
  if (i < 1 || i > 3) return true;
  Character& e = Enemy(i);
  const Character& hero = g_Characters[0];
  // Remembered here because the next line returns during the reaction; the flag then waits until a
  // later tick reaches the draw branch.
  if (e.state >= 3 && e.state <= 9) g_EnemyWasHit[i] = 1;
  // Above state 2 an attack or reaction is running; returning here also freezes the decision
  // timer.
  if (e.state > 2) return true;

  const float dx = e.pos[0] - hero.pos[0];
  const float dz = e.pos[2] - hero.pos[2];
  // Distance on the ground plane; height is ignored.
  const float d = std::sqrt(dx * dx + dz * dz);
  int band = -1;
  if (d > 12.0f) {
    g_EnemyAction[i] = 0;
  } else if (d > 7.0f) {
    g_EnemyAction[i] = 11;
  } else if (hero.state == 5 || hero.state == 6 || hero.state == 7 || (38.0f < hero.t && hero.t < 45.0f) ||
             hero.guardTicks > 0) {
    g_EnemyAction[i] = 2;
  } else if (hero.state == 8 && hero.t < 37.2f) {
    g_EnemyAction[i] = 0;
  } else {
    // A past hit forces an immediate redraw from band 0, whatever the timer says.
    if (g_EnemyWasHit[i] == 1) {
      g_EnemyWasHit[i] = 0;
      g_EnemyDecisionTimer[i] = 0;
      band = 0;
    } else if ((g_HoldL > 0 || g_HoldR > 0) && d < 4.0f) {
      // Tested before the plain distances, so a held charge at distance 2 gives band 4, not 1. It
      // affects the action only if a draw is due.
      band = 4;
    } else if (d > 5.0f) {
      band = 3;
    } else if (d > 3.0f) {
      band = 2;
    } else if (d > 0.0f) {
      band = 1;
    } else {
      band = 0;
    }
    // Between draws the stored action stays in force, even one set by the rules above: an enemy
    // that ran in from beyond 7 keeps running until the timer returns to 0.
    if (g_EnemyDecisionTimer[i] == 0) {
      const int r = host::random15() % 20;
      const int aiKind = e.aiKind < 0 ? 0 : (e.aiKind > 4 ? 4 : e.aiKind);
      g_EnemyAction[i] = EnemyDecisionTable[ClampedDifficulty()][aiKind][band][r];
    }
  }
  // Counts under the fixed rules too. The draw happens at 0, and the value wraps after 20, which
  // gives the 21-tick period.
  g_EnemyDecisionTimer[i] += 1;
  if (g_EnemyDecisionTimer[i] > 20) g_EnemyDecisionTimer[i] = 0;

  if (g_PracticeMode == 1) {
    // Deliberately compares the band, or the distance when no band was computed, with 2.
    const float v = band >= 0 ? static_cast<float>(band) : d;
    // Replaces whatever was chosen, leaving only approach or standing. At distance 4 band 2 gives
    // standing, but with the heroine in state 5 no band exists and the distance 4 gives approach.
    g_EnemyAction[i] = v > 2.0f ? 1 : 0;
  }
  const int32_t action = g_EnemyAction[i];
  if (action >= 0 && action < 12) EnemyActionTable[action](i);
  return true;
}
