// A headless fight: the heroine and one enemy on the scene graph, a scripted sequence of input
// words, the fighters' part of the game tick in its order, and a per-tick transcript (state, t,
// hit points) compared with a stored golden transcript.
//
// To regenerate the golden file after a deliberate change of behaviour, run this test once with
// VELK_REGENERATE_GOLDEN=1 in the environment and review the difference before committing it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/system/clock.hpp"
#include "tests/fighters/fight_world.hpp"

namespace fight_test {
namespace {

constexpr uint32_t L = kButtonL, R = kButtonR;

// The stand-in for the physics after the handlers: the body's x and z read back from its frame,
// the jump arc flown over a flat floor at height 0.
void Physics(Character& c) {
  const Vec3 p = *c.frame.getPosition(g_SceneFrame);
  c.pos[0] = p.x;
  c.pos[2] = p.z;
  c.airTime += 0.04f;
  c.pos[1] = c.jumpSpeed * c.airTime - c.gravity * c.airTime * c.airTime * 0.5f + c.baseHeight;
  if (c.pos[1] <= c.floorPoint[1]) {
    c.pos[1] = c.baseHeight = c.floorPoint[1];
    c.airTime = 0.0f;
    c.jumpSpeed = 0.0f;
  }
  c.frame.setPosition(g_SceneFrame, c.pos[0], c.pos[1], c.pos[2]);
}

struct ScriptStep {
  int ticks;
  uint32_t word;
  bool bringEnemy = false;  // first put the enemy 1.2 in front of the heroine (no steering yet)
};

// R x5, a pause, L L L R, a pause, R R L, then both buttons newly pressed while knocked down.
const ScriptStep kScript[] = {
    {2, R}, {2, 0}, {2, R}, {2, 0}, {2, R}, {2, 0}, {2, R}, {2, 0}, {2, R}, {300, 0},
    {2, L, true}, {2, 0}, {2, L}, {2, 0}, {2, L}, {2, 0}, {2, R}, {300, 0},
    {2, R, true}, {2, 0}, {2, R}, {2, 0}, {2, L}, {150, 0},
    {3, L | R}, {120, 0},
};
// The tick on which a blow of the enemy's (a knock-down, from an effect's frame at her chest)
// lands on the heroine.
constexpr int kEnemyBlowTick = 780;

class FightHarness : public FightWorld {};

TEST_F(FightHarness, ScriptedDuelMatchesTheGoldenTranscript) {
  host::seedRandom(20261217);
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  Character& enemy = AddFighter(1, {0.0f, 0.0f, -1.2f});
  enemy.maxHp = enemy.hp = 400;
  enemy.frame.setOrientation(g_SceneFrame, Vec3{0.0f, 0.0f, -1.0f}, Vec3{0.0f, 1.0f, 0.0f});
  hero.t = enemy.t = 1.0f;

  std::ostringstream transcript;
  int tick = 0;
  char line[160];
  for (const ScriptStep& step : kScript) {
    if (step.bringEnemy) enemy.frame.setPosition(hero.frame, 0.0f, 0.0f, -1.2f);
    for (int i = 0; i < step.ticks; ++i) {
      ++tick;
      PushInput(hero, step.word);
      ReadAttackButtons(&hero);
      if (tick == kEnemyBlowTick) {
        const Frame blow = api.createFrame(g_SceneFrame);
        blow.setPosition(g_SceneFrame, hero.pos[0], hero.pos[1] + 0.6f, hero.pos[2]);
        ApplyMeleeHit(blow, 1, 1.0f, 20.0f, 0.06f, 0, 2);
      }
      for (Character& c : g_Characters) {
        if (!c.active) continue;
        FighterStateTable[c.state](&c);
        if (c.guardTicks > 0) c.guardTicks -= 1;
      }
      for (Character& c : g_Characters) {
        if (c.active) Physics(c);
      }
      std::snprintf(line, sizeof line, "%4d | %2d %2d %9.5f %3d | %2d %9.5f %3d %6.3f | %2d %3d\n",
                    tick, hero.state, hero.motion, hero.t, hero.hp, enemy.state, enemy.t,
                    enemy.hp, enemy.pos[1], g_ComboHits, g_ComboDamage);
      transcript << line;
    }
  }

  const char* data = std::getenv("HOST_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::string path = std::string(data) + "/fighters/duel.golden";
  if (std::getenv("VELK_REGENERATE_GOLDEN") != nullptr) {
    std::ofstream(path) << transcript.str();
    GTEST_SKIP() << "golden transcript rewritten: " << path;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream golden;
  golden << in.rdbuf();
  std::istringstream want(golden.str()), got(transcript.str());
  std::string a, b;
  for (int n = 1; std::getline(want, a); ++n) {
    ASSERT_TRUE(std::getline(got, b)) << "transcript ends before line " << n;
    ASSERT_EQ(b, a) << "first difference at line " << n;
  }
  EXPECT_FALSE(std::getline(got, b)) << "transcript longer than the golden one";
}

}  // namespace
}  // namespace fight_test
