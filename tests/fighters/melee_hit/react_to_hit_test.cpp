// The reaction a hit gives, by reaction and the victim's state; the allow flags' downgrades.
#include "tests/fighters/fight_world.hpp"

namespace fight_test {
namespace {

using ReactToHitTest = FightWorld;

struct Start {
  int32_t state;
  float t;
};

// The victim's states before the hit: the columns of the matrix.
constexpr Start kStarts[7] = {
    {0, 3.0f}, {5, 33.0f}, {7, 33.0f}, {6, 48.0f}, {6, 50.0f}, {8, 33.0f}, {9, 7.0f},
};

// The state a fighter should be in right after ReactToHit. The values for unchanged work because
// the victim starts with those same numbers.
struct After {
  int32_t state;
  float t;
  float fov;
  float jumpSpeed = 0.0f;  // 0: unchanged
  int32_t stunTicks = 50;  // the start value 50: unchanged
};

// Even a hit that leaves state and frame alone narrows the field of view from 0.8 to 0.7.
constexpr After Keep(const Start& s) { return {s.state, s.t, 0.7f}; }
// State 6 at frame 50 is wound back by 1.2 to 48.8, whereas at frame 48 the same state takes the
// new reaction from its start.
constexpr After kPushed{6, 50.0f - 1.2f, 0.7f};
constexpr After kRelaunch{8, 36.5f, 0.6f, 0.5f};
constexpr After Launch(float jump) { return {8, 32.0f, 0.6f, jump}; }
constexpr After kStun{9, 6.0f, 0.5f, 0.0f, 400};

// Rows are reactions 0 to 7, columns the entries of kStarts. Reaction 4 overrides every state. The
// others leave state 7 alone and relaunch a fighter in state 8; state 5 yields only to 4 and to
// the launches 5 and 6. A second stun on a stunned fighter ends the stun and knocks it down.
constexpr After kMatrix[8][7] = {
    {{3, 30.0f, 0.7f}, Keep(kStarts[1]), Keep(kStarts[2]), {3, 30.0f, 0.7f}, kPushed, kRelaunch,
     {3, 30.0f, 0.7f}},
    {{4, 45.0f, 0.7f}, Keep(kStarts[1]), Keep(kStarts[2]), {4, 45.0f, 0.7f}, kPushed, kRelaunch,
     {4, 45.0f, 0.7f}},
    {{5, 32.0f, 0.7f}, Keep(kStarts[1]), Keep(kStarts[2]), {5, 32.0f, 0.7f}, kPushed, kRelaunch,
     {5, 32.0f, 0.7f}},
    {{6, 47.0f, 0.7f}, Keep(kStarts[1]), Keep(kStarts[2]), {6, 47.0f, 0.7f}, kPushed, kRelaunch,
     {6, 47.0f, 0.7f}},
    {{7, 32.0f, 0.3f}, {7, 32.0f, 0.3f}, {7, 32.0f, 0.3f}, {7, 32.0f, 0.3f}, {7, 32.0f, 0.3f},
     {7, 32.0f, 0.3f}, {7, 32.0f, 0.3f}},
    {Launch(3.0f), Launch(3.0f), Keep(kStarts[2]), Launch(3.0f), Launch(3.0f), kRelaunch,
     Launch(3.0f)},
    {Launch(3.5f), Launch(3.5f), Keep(kStarts[2]), Launch(3.5f), Launch(3.5f), kRelaunch,
     Launch(3.5f)},
    {kStun, Keep(kStarts[1]), Keep(kStarts[2]), kStun, kStun, kRelaunch, {5, 32.0f, 0.5f, 0.0f, 0}},
};

class ReactionMatrix : public ReactToHitTest {
 protected:
  // Hit points stay above zero because a defeated fighter takes another path. Height 2 lets the
  // matrix test tell a base height taken from the current position from a zero one.
  Character& Victim(const Start& s) {
    ResetFighterGlobals();
    SetUp();
    Character& v = AddFighter(1, {0.0f, 2.0f, 0.0f});
    v.state = s.state;
    v.t = s.t;
    v.hp = 50;
    v.stunTicks = 50;
    return v;
  }
};

TEST_F(ReactionMatrix, ReactionByVictimState) {
  for (int r = 0; r < 8; ++r) {
    for (int s = 0; s < 7; ++s) {
      SCOPED_TRACE(testing::Message() << "reaction " << r << ", state " << kStarts[s].state
                                      << " at " << kStarts[s].t);
      Character& v = Victim(kStarts[s]);
      ReactToHit(&v, 0.07f, r);
      const After& e = kMatrix[r][s];
      EXPECT_EQ(v.state, e.state);
      EXPECT_FLOAT_EQ(v.t, e.t);
      EXPECT_FLOAT_EQ(g_FieldOfView, e.fov);
      EXPECT_EQ(v.jumpSpeed, e.jumpSpeed);
      EXPECT_EQ(v.stunTicks, e.stunTicks);
      EXPECT_EQ(v.reactionStep, 0.07f);
      // A jump speed of 0.5 occurs only in the relaunch, since the first launches use 3 and 3.5.
      if (e.jumpSpeed == 0.5f) {
        EXPECT_EQ(v.baseHeight, 2.0f);  // juggled from where it flies
        EXPECT_EQ(v.airTime, 0.0f);
      }
    }
  }
}

struct Downgrade {
  const char* name;
  int allowOff[2];  // flags cleared (-1 none)
  int reaction;
  int32_t state;
};

TEST_F(ReactionMatrix, AllowFlagsDowngradeTheReaction) {
  // Downgrades chain. Reaction 4 without flag 1 becomes 2 (state 5), and without flag 0 as well it
  // becomes 0 (state 3). Reaction 7 likewise falls to 3 and then to 1, giving states 6 and 4.
  const Downgrade cases[] = {
      {"no knock-back", {1, -1}, 4, 5},
      {"no launch", {2, -1}, 5, 5},
      {"no high launch", {2, -1}, 6, 5},
      {"no stun", {3, -1}, 7, 6},
      {"no knock-down", {0, -1}, 2, 3},
      {"no fall", {0, -1}, 3, 4},
      {"no knock-back, no knock-down", {0, 1}, 4, 3},
      {"no stun, no fall", {0, 3}, 7, 4},
  };
  for (const Downgrade& c : cases) {
    SCOPED_TRACE(c.name);
    Character& v = Victim(kStarts[0]);
    for (int flag : c.allowOff) {
      if (flag >= 0) v.allowReaction[flag] = 0;
    }
    ReactToHit(&v, 0.07f, c.reaction);
    EXPECT_EQ(v.state, c.state);
  }
}

TEST_F(ReactionMatrix, HeavyKindsReactSlowerToTheHeroinesChargeMotions) {
  struct Case {
    int32_t kind, heroMotion, reaction;
    float step;
  };
  // The first two rows slow the step to 0.135. Each later row changes one condition of the first:
  // the motion, the reaction or the kind.
  const Case cases[] = {
      {4, 12, 2, 0.09f * 1.5f}, {6, 20, 3, 0.09f * 1.5f}, {4, 11, 2, 0.09f},
      {4, 12, 1, 0.09f},        {3, 12, 2, 0.09f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " motion " << c.heroMotion);
    Character& v = Victim(kStarts[0]);
    v.kind = c.kind;
    v.allowReaction[0] = 0;  // the knock-down becomes a stagger that uses the step
    g_Characters[0].motion = c.heroMotion;
    ReactToHit(&v, 0.09f, c.reaction);
    EXPECT_EQ(v.reactionStep, c.step);
  }
}

TEST_F(ReactionMatrix, DefeatedFighterIsKnockedDownEvenFromAKnockBack) {
  for (const Start& s : kStarts) {
    SCOPED_TRACE(testing::Message() << "state " << s.state << " at " << s.t);
    Character& v = Victim(s);
    v.hp = 0;
    // Reaction 0 would give state 3, or a relaunch in the air; zero hit points override both.
    ReactToHit(&v, 0.07f, 0);
    EXPECT_EQ(v.state, 5);
    // One already knocked down keeps its frame; every other one starts the fall at 32.
    EXPECT_EQ(v.t, s.state == 5 ? s.t : 32.0f);
  }
}

TEST_F(ReactionMatrix, UnknownReactionChangesNothing) {
  Character& v = Victim(kStarts[0]);
  ReactToHit(&v, 0.07f, 8);
  EXPECT_EQ(v.state, 0);
  // The starting value: an unknown reaction does not even narrow the view.
  EXPECT_EQ(g_FieldOfView, 0.8f);
}

}  // namespace
}  // namespace fight_test
