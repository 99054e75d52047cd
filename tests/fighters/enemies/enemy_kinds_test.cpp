// Enemy kinds: parameters by kind and difficulty, a complete creation, re-creation over an
// occupied slot, release, and creations that fail part-way leaving nothing behind.
#include <vector>

#include "tests/fighters/enemies/enemy_world.hpp"

namespace fight_test {
namespace {

// Fixture for CreateEnemy and ReleaseEnemy. These tests put no fighter in by hand, so apart from
// the two base frames every counted scene object comes from a creation, or from a shadow frame a
// test hangs up itself.
class EnemyKindsTest : public EnemyWorld {
 protected:
  // Live scene objects besides the test world's own root and world frames.
  static int LiveObjects() {
    // FightWorld::SetUp makes exactly two frames, g_SceneFrame and g_WorldFrame, hence the 2. With
    // no enemy alive the sum is 0; a further permanent frame in the fixture would have to be
    // subtracted here too.
    return host::test::liveCount("scene.frame") - 2 + host::test::liveCount("scene.meshBuilder") +
           host::test::liveCount("scene.animationSet");
  }
};

// Expected record of one kind. The hit points follow a 1, 1.5, 2 scaling, for example 110, 165,
// 220, and pointZ is the attack points' z in the body's own frame.
struct KindRow {
  float speed;
  int32_t maxHp[3];  // difficulty 0, 1, 2
  int32_t attack, defence;
  float radius;
  int32_t allow[4];
  int32_t aiKind;
  float pointZ;
  int32_t resist[4];
};

// Indexed by kind, so the order of the rows matters.
const KindRow kKinds[8] = {
    {0.01f, {110, 165, 220}, 5, 3, 0.8f, {1, 1, 1, 1}, 0, -1.5f, {200, 150, 150, 200}},
    {0.05f, {140, 210, 280}, 11, 5, 0.8f, {1, 1, 1, 1}, 0, -1.5f, {80, 150, 80, 80}},
    {0.09f, {100, 150, 200}, 10, 2, 0.8f, {1, 1, 1, 1}, 1, -1.5f, {150, 80, 60, 150}},
    {0.09f, {130, 195, 260}, 7, 10, 0.8f, {1, 1, 1, 1}, 1, -1.5f, {0, 80, 400, 130}},
    {0.06f, {700, 1050, 1400}, 20, 7, 1.5f, {0, 0, 0, 0}, 4, -2.0f, {130, 130, 130, 200}},
    {0.05f, {120, 180, 240}, 8, 15, 0.8f, {1, 1, 1, 1}, 0, -1.5f, {400, 250, 150, 400}},
    {0.04f, {500, 750, 1000}, 18, 0, 1.5f, {0, 0, 0, 1}, 2, -2.0f, {80, 80, 80, 150}},
    {0.07f, {700, 1050, 1400}, 10, 5, 0.8f, {1, 1, 1, 1}, 3, -1.5f, {130, 130, 130, 200}},
};

// All forty creations go into slot 2 without a release between them, so each one after the first
// also replaces the enemy before it; TearDown releases the last.
TEST_F(EnemyKindsTest, EveryKindGetsItsParametersScaledByDifficulty) {
  for (int kind = 0; kind < 8; ++kind) {
    const KindRow& k = kKinds[kind];
    // Difficulties outside 0..2 keep the table's hit points.
    for (int32_t difficulty : {0, 1, 2, 3, -1}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " difficulty " << difficulty);
      g_Options.difficulty = difficulty;
      ASSERT_TRUE(CreateEnemy(2, kind, 1.0f, 0.5f, -3.0f));
      const Character& c = g_Characters[2];
      // Kind 3 should get 195 at difficulty 1, but 130 at 3 or -1, the same as at 0.
      const int32_t hp = difficulty >= 0 && difficulty <= 2 ? k.maxHp[difficulty] : k.maxHp[0];
      EXPECT_EQ(c.maxHp, hp);
      EXPECT_EQ(c.hp, hp);
      EXPECT_EQ(c.speed, k.speed);
      EXPECT_EQ(c.attack, k.attack);
      EXPECT_EQ(c.defence, k.defence);
      EXPECT_EQ(c.radius, k.radius);
      EXPECT_EQ(c.aiKind, k.aiKind);
      EXPECT_EQ(c.kind, kind);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.allowReaction[i], k.allow[i]);
        EXPECT_EQ(c.resist[i], k.resist[i]);
      }
      for (const Frame& point : c.attackFrames) {
        // Measured relative to the body, so the position passed to CreateEnemy does not enter into
        // it.
        const Vec3 p = *point.getPosition(c.frame);
        EXPECT_NEAR(p.x, 0.0f, 1e-6f);
        EXPECT_NEAR(p.y, 1.0f, 1e-6f);
        EXPECT_NEAR(p.z, k.pointZ, 1e-6f);
      }
    }
  }
}

TEST_F(EnemyKindsTest, CreationPlacesAndActivatesTheEnemy) {
  // Leftovers of an earlier occupant: the timer and the air time must both read 0 after the
  // creation.
  g_DownTimer[3] = 77;
  g_Characters[3].airTime = 4.0f;
  g_Options.shadowtype = 1;
  ASSERT_TRUE(CreateEnemy(3, 6, 2.0f, 0.5f, 5.0f));
  const Character& c = g_Characters[3];
  EXPECT_EQ(c.active, 1);
  EXPECT_EQ(c.index, 3);
  EXPECT_EQ(c.state, 0);
  EXPECT_EQ(c.t, 0.0f);
  EXPECT_EQ(g_DownTimer[3], 0);
  EXPECT_EQ(c.airTime, 0.0f);
  EXPECT_EQ(c.baseHeight, 0.5f);
  EXPECT_EQ(c.floorPoint[1], 0.5f);
  for (const float* p : {c.pos, c.prevPos}) {
    EXPECT_FLOAT_EQ(p[0], 2.0f);
    EXPECT_FLOAT_EQ(p[1], 0.5f);
    EXPECT_FLOAT_EQ(p[2], 5.0f);
  }
  // Oriented along +z of the scene; the loaded model hangs under the body.
  const Vec3 ahead = *c.attackFrames[0].getPosition(g_SceneFrame);
  // Kind 6 has its points at z -2 in the body. With the body's z along the scene's, that gives 5 -
  // 2 = 3; a body turned round would give 7.
  EXPECT_NEAR(ahead.z, 5.0f - 2.0f, 1e-5f);
  EXPECT_FALSE(c.frame.children().empty());
  EXPECT_EQ(c.iconFrame.parent(), g_WorldFrame);
  EXPECT_EQ(c.iconFrame.visuals().size(), 1u);
  EXPECT_EQ(g_EffectSlots[kShadowSlot + 3].state, 1);  // the simple shadow of slot 3 is on
}

TEST_F(EnemyKindsTest, CreatingOverAnOccupiedSlotReleasesTheOldEnemyFirst) {
  ASSERT_TRUE(CreateEnemy(1, 0, 0.0f, 0.0f, 0.0f));
  const int afterOne = LiveObjects();
  EXPECT_GT(afterOne, 0);
  g_Characters[1].guardTicks = 50;
  ASSERT_TRUE(CreateEnemy(1, 4, 0.0f, 0.0f, 0.0f));
  // Every model file holds the same sample model, so kinds 0 and 4 own equally many objects. An
  // equal count therefore means the old enemy's objects are gone; a leak would raise it.
  EXPECT_EQ(LiveObjects(), afterOne);
  EXPECT_EQ(g_Characters[1].guardTicks, 0);
  EXPECT_EQ(g_Characters[1].kind, 4);
  ReleaseEnemy(1);
  EXPECT_EQ(LiveObjects(), 0);
  EXPECT_EQ(g_Characters[1].active, 0);
  EXPECT_EQ(g_Characters[1].kind, 4);  // the record keeps everything but objects and guard
}

TEST_F(EnemyKindsTest, ReleaseOfAnInactiveSlotDoesNothing) {
  ASSERT_TRUE(CreateEnemy(2, 1, 0.0f, 0.0f, 0.0f));
  // Cleared by hand while the objects still exist, to show that ReleaseEnemy goes by this flag and
  // not by the frame.
  g_Characters[2].active = 0;
  g_Characters[2].guardTicks = 5;
  ReleaseEnemy(2);
  EXPECT_TRUE(g_Characters[2].frame);
  EXPECT_EQ(g_Characters[2].guardTicks, 5);
  // Set back so that the release in TearDown does not skip the slot and frees its objects.
  g_Characters[2].active = 1;
}

TEST_F(EnemyKindsTest, ModelShadowIsReleasedWithTheEnemyOnlyForModelShadows) {
  for (int32_t shadowType : {1, 2}) {
    g_Options.shadowtype = shadowType;
    ASSERT_TRUE(CreateEnemy(1, 2, 0.0f, 0.0f, 0.0f));
    // Hung up by the test itself, so both shadow types start the release with a live frame. Type 1
    // must leave it alone, type 2 must drop it.
    g_Shadows[1].frame = api.createFrame(g_WorldFrame);
    ReleaseEnemy(1);
    EXPECT_EQ(static_cast<bool>(g_Shadows[1].frame), shadowType == 1);
    // Frees the frame that survives type 1 before the next pass.
    host::scene::release(g_Shadows[1].frame);
  }
}

// Every scene operation the creation uses, failed at each of its calls: the creation either
// completes or reports false with the slot inactive and nothing left alive.
TEST_F(EnemyKindsTest, ACreationThatFailsPartWayReleasesWhatItCreated) {
  const char* const operations[] = {
      "scene.frame.create",         "scene.anim.create",       "scene.anim.load",   "scene.frame.setPosition",
      "scene.frame.setOrientation", "scene.frame.getPosition", "scene.meshBuilder", "scene.mesh.load",
      "scene.frame.addVisual",
  };
  // A clean creation first counts the calls to the operation; then call 1, call 2 and so on up to
  // that count is made to fail in turn. The count comes from kind 3 while kind 5 is the one
  // failed, so it relies on the kinds making similar calls.
  for (const char* op : operations) {
    host::test::clearFailures();
    const int before = host::test::callCount(op);
    ASSERT_TRUE(CreateEnemy(1, 3, 0.0f, 0.0f, 0.0f));
    const int calls = host::test::callCount(op) - before;
    ReleaseEnemy(1);
    ASSERT_GT(calls, 0) << op;
    int failures = 0;
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE(testing::Message() << op << " call " << n);
      ASSERT_TRUE(CreateEnemy(2, 0, 0.0f, 0.0f, 0.0f));  // an old enemy to be replaced
      g_DownTimer[2] = 9;
      // Set only after the old enemy stands, so the failure falls in the replacement and not in
      // the setup.
      host::test::injectFailure(op, host::test::When::Nth, n);
      const bool created = CreateEnemy(2, 5, 1.0f, 0.0f, 1.0f);
      host::test::clearFailures();
      // Expected on both outcomes: even a creation that fails has already cleared the timer.
      EXPECT_EQ(g_DownTimer[2], 0);
      if (created) {
        EXPECT_EQ(g_Characters[2].active, 1);
        ReleaseEnemy(2);
      } else {
        ++failures;
        EXPECT_EQ(g_Characters[2].active, 0);
        EXPECT_FALSE(g_Characters[2].frame);
        EXPECT_FALSE(g_Characters[2].iconMesh);
      }
      // Covers the replaced enemy as well: a failed replacement does not bring it back.
      EXPECT_EQ(LiveObjects(), 0) << host::test::liveKinds().size();
    }
    // At least one call must make the creation fail, or the loop would have tested only successes.
    EXPECT_GT(failures, 0) << op;
  }
}

TEST_F(EnemyKindsTest, AMissingModelFailsTheCreation) {
  // The model of kind 7; the other kinds' files stay in place.
  std::filesystem::remove(dir.path() + "/obj/chr/dark");
  EXPECT_FALSE(CreateEnemy(1, 7, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(g_Characters[1].active, 0);
  EXPECT_EQ(LiveObjects(), 0);
  // Kinds end at 7, and slot 0 belongs to the heroine, so a valid kind is refused there too.
  EXPECT_FALSE(CreateEnemy(1, 8, 0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(CreateEnemy(0, 1, 0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace fight_test
