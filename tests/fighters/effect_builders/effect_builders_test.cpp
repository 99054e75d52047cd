// The effect builders: what each builds (elements, shapes, textures, blend, depth test and
// colours), where it parks and places them, the texture choices by skill and caster, reuse of a
// built slot, and clean failure at every step that can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fighters/effect_world.hpp"

namespace {

using effect_test::EffectWorld;
using effect_test::Emissive;
using effect_test::ExpectNear;
using effect_test::WorldPos;
using host::scene::Vec3;

// Calls the builders directly for a caster index, then reads g_EffectSlots to see what they left
// there. A table holds one row for each builder that fills a single slot, and the build, reuse and
// failure tests loop over it; damage numbers fill five slots per call and are tested apart. The
// slots are globals shared within a test, so a loop that builds into the same slot again releases
// it first, or a reusing builder would return early with the old contents. Frame and material
// counts then show whether a build made or left behind more than it should.
struct Range {
  // Exclusive and counted from the slot's first element, not from the previous range: in the hit
  // burst, 3 then 43 means elements 0 to 2 are crosses and 3 to 42 are squares.
  int end;
  const Vertex* vertices;
  int count;
  int texture;
};

// One row of expectations for a builder called with caster 1. The ranges must be in ascending
// order and the last end must equal count, because the check walks them with one running index.
struct BuilderCase {
  const char* name;
  bool (*build)(int);
  int slot;  // for n = 1
  int count;
  std::vector<Range> ranges;
  // An x of 0 doubles as the mark for the rising grey, so a row with a constant colour needs a
  // non-zero x.
  Vec3 emissive;  // of element 0; the beam and heal sparkles rise by 0.05 per element
  int blend;
  int zEnable;
  bool reused;    // returns at once for a built slot
  bool oriented;  // slot frame turned like the scene
};

const std::vector<BuilderCase>& Cases() {
  // Built on the first call and kept, so the returned reference stays valid for the tests that
  // loop over it.
  static const std::vector<BuilderCase> cases = {
      {"Shadow", BuildShadowEffect, 1, 1, {{1, SquareVerts10, 4, 0}}, {1, 1, 1}, 2, 1, false, true},
      {"HitBurst", BuildHitBurstEffect, 5, 43, {{3, CrossVerts04, 16, 1}, {43, SquareVerts005, 4, 10}}, {1, 1, 1},
       1, 1, true, true},
      {"DustRing", BuildDustRingEffect, 9, 21, {{1, CrossVerts04, 16, 3}, {21, SquareVerts07, 4, 4}}, {1, 1, 1}, 1,
       1, true, true},
      {"AuraRing", BuildAuraRingEffect, 13, 3, {{3, ConeVerts, 26, 5}}, {0.7f, 0.7f, 1}, 1, 1, false, true},
      {"Barrier", BuildBarrierEffect, 39, 4, {{4, CrossVerts04, 16, 3}}, {0.7f, 0.7f, 1}, 1, 1, true, true},
      {"ChargeIn", BuildChargeInEffect, 50, 40, {{40, SquareVerts005, 4, 10}}, {1, 1, 1}, 1, 1, true, true},
      {"CrystalSpike", BuildCrystalSpikeEffect, 54, 40, {{20, TriangleVerts, 3, 9}, {40, SquareVerts10, 4, 4}},
       {0.7f, 0.7f, 0.6f}, 1, 1, true, false},
      {"ThunderShot", BuildThunderShotEffect, 66, 20, {{10, RibbonBandVerts, 22, 17}, {20, SquareVerts07, 4, 2}},
       {1, 1, 1}, 1, 1, true, true},
      {"ThunderWave", BuildThunderWaveEffect, 70, 20, {{10, RibbonBandVerts, 22, 17}, {20, SquareVerts07, 4, 2}},
       {1, 1, 1}, 1, 1, true, true},
      {"ThunderStorm", BuildThunderStormEffect, 74, 80, {{40, RibbonBandVerts, 22, 17}, {80, SquareVerts07, 4, 2}},
       {1, 1, 1}, 1, 1, true, true},
      {"Beam", BuildBeamEffect, 75, 40, {{40, SquareVerts07, 4, 4}}, {0, 0, 0}, 1, 1, true, true},
      {"HealSparkle", BuildHealSparkleEffect, 79, 20, {{20, SquareVerts07, 4, 2}}, {0, 0, 0}, 1, 1, true, true},
      {"IceSpike", BuildIceSpikeEffect, 83, 40, {{20, TriangleVerts, 3, 9}, {40, SquareVerts10, 4, 4}},
       {0.7f, 0.7f, 0.6f}, 1, 1, true, false},
      {"Whirlwind", BuildWhirlwindEffect, 87, 10, {{10, GroundQuadVerts, 4, 18}}, {0.7f, 0.7f, 1}, 1, 1, true, true},
      {"SwordGlow", BuildSwordGlowEffect, 95, 30, {{30, SquareVerts04, 4, 33}}, {1, 1, 1}, 1, 1, true, true},
      {"MagicShot", BuildMagicShotEffect, 99, 20, {{20, SquareVerts15, 4, 34}}, {1, 1, 1}, 1, 1, true, true},
  };
  return cases;
}

class EffectBuilders : public EffectWorld {
 protected:
  // Selected skill and character kind are globals that steer two of the builders, so they are
  // pinned here to match the sword glow and magic shot rows of the table.
  void SetUp() override {
    EffectWorld::SetUp();
    g_ItemData.selectedSkill = 1;  // sword glow texture 33
    g_Characters[1].kind = 0;      // magic shot of an ordinary enemy: holy, large quads
  }
};

// The rows use different slots, so nothing is released between them and the totals at the end
// cover the whole table at once.
TEST_F(EffectBuilders, EachBuildsItsElementsShapesTexturesAndColoursAndParksTheSlot) {
  for (const BuilderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A value planted before the build, so that a builder writing the state in either direction
    // would be noticed.
    g_EffectSlots[c.slot].state = 7;
    ASSERT_TRUE(c.build(1));
    const EffectSlot& s = g_EffectSlots[c.slot];
    EXPECT_EQ(s.state, 7) << "the state is the animator's";
    // Fatal on a mismatch, since the loops below index the element array by the expected count.
    ASSERT_EQ(s.count, c.count);
    ASSERT_TRUE(s.frame);
    ExpectNear(WorldPos(s.frame), {0, 100, 0});
    if (c.oriented) {
      // Taken relative to the scene frame: row 2 is the forward axis and row 1 the up axis, so
      // these values mean no turn against the scene. The two spike builders are exempt.
      auto local = s.frame.transform(g_SceneFrame);
      ExpectNear(local->row(2), {0, 0, 1});
      ExpectNear(local->row(1), {0, 1, 0});
    }
    EXPECT_EQ(s.frame.parent(), g_SceneFrame);
    // Runs on across the ranges instead of restarting, so ending at c.count proves that the ranges
    // cover the slot without a gap.
    int e = 0;
    for (const Range& r : c.ranges) {
      for (; e < r.end; ++e) {
        SCOPED_TRACE(e);
        const EffectElement& el = s.elements[e];
        ASSERT_TRUE(el.frame);
        EXPECT_EQ(el.frame.parent(), s.frame);
        EXPECT_EQ(el.visual.count, r.count);
        EXPECT_EQ(el.visual.texture, r.texture);
        EXPECT_EQ(el.visual.blend, c.blend);
        EXPECT_EQ(el.visual.zEnable, c.zEnable);
        // The visual carries its own slot and element index, which must lead back to the element
        // that holds it.
        EXPECT_EQ(el.visual.slot, c.slot);
        EXPECT_EQ(el.visual.element, e);
        EXPECT_EQ(el.t, 0.0f);
        ASSERT_EQ(el.frame.visuals().size(), 1u);
        // Positions only: some builders rewrite u and v in their copy of the vertices, which the
        // placement test checks.
        for (int v = 0; v < r.count; ++v) {
          EXPECT_EQ(el.visual.vertices[v].x, r.vertices[v].x);
          EXPECT_EQ(el.visual.vertices[v].y, r.vertices[v].y);
          EXPECT_EQ(el.visual.vertices[v].z, r.vertices[v].z);
        }
        // For the rising rows element 0 is black and element 10 has 0.5 in each channel; the
        // beam's element 39 reaches 1.95, so the values are not held to 1.
        const float grey = c.emissive.x == 0 ? 0.05f * static_cast<float>(e) : 0.0f;
        const Vec3 want = c.emissive.x == 0 ? Vec3{grey, grey, grey} : c.emissive;
        EXPECT_EQ(Emissive(el), want);
        auto desc = el.material.get();
        // Samples one channel of each other colour plus the power; with non-negative values the
        // sum is zero only if the emissive colour alone lights the element.
        EXPECT_EQ(desc->diffuse.r + desc->ambient.g + desc->specular.b + desc->power, 0.0f);
      }
    }
    EXPECT_EQ(e, c.count);
  }
  EXPECT_EQ(Frames(), BuiltFrames());
  EXPECT_EQ(Materials(), BuiltMaterials());
}

TEST_F(EffectBuilders, PlaceTheirElements) {
  // One call builds five number slots for fighter n, at 16 + 4 * k + n for k from 0 to 4.
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(BuildDamageNumberEffects(n));
  // Fighter 2's slots are 18, 22, 26, 30 and 34; their three digits sit at x -0.2, 0 and 0.2.
  for (int k = 0; k < 5; ++k)
    for (int j = 0; j < 3; ++j)
      ExpectNear(WorldPos(g_EffectSlots[16 + 4 * k + 2].elements[j].frame), {0.2f * j - 0.2f, 100, 0});
  EXPECT_EQ(g_EffectSlots[21].elements[0].visual.zEnable, 0) << "numbers are drawn through walls";

  // Reads an axis relative to the slot's own frame, so a turn of the whole slot would not show
  // here.
  auto axis = [](int slot, int e, int row) {
    return g_EffectSlots[slot].elements[e].frame.transform(g_EffectSlots[slot].frame)->row(row);
  };
  ASSERT_TRUE(BuildShadowEffect(0));
  ExpectNear(axis(0, 0, 2), {0, 1, 0});  // flat on the ground
  ExpectNear(axis(0, 0, 1), {0, 0, 1});
  ASSERT_TRUE(BuildHitBurstEffect(0));
  // The burst's three crosses face along z, y and x, so it has a face towards the viewer from any
  // side.
  ExpectNear(axis(4, 0, 2), {0, 0, 1});
  ExpectNear(axis(4, 1, 2), {0, 1, 0});
  ExpectNear(axis(4, 2, 2), {1, 0, 0});
  ASSERT_TRUE(BuildDustRingEffect(0));
  ExpectNear(axis(8, 0, 2), {0, 1, 0});
  ASSERT_TRUE(BuildBarrierEffect(0));
  const float r = 0.70710678f;
  // Turns about the y axis by 0, 90, 135 and 45 degrees, which spreads the four upright crosses
  // evenly at 45 degree steps.
  const Vec3 headings[4] = {{0, 0, 1}, {1, 0, 0}, {r, 0, -r}, {r, 0, r}};
  for (int e = 0; e < 4; ++e) ExpectNear(axis(38, e, 2), headings[e]), ExpectNear(axis(38, e, 1), {0, 1, 0});
  ASSERT_TRUE(BuildAuraRingEffect(0));
  // From the first ring to the third the cone gets wider and lower: width 0.7 to 1, height 1 to
  // 0.5.
  const Vec3 scales[3] = {{0.7f, 1, 0.7f}, {0.85f, 0.7f, 0.85f}, {1, 0.5f, 1}};
  for (int e = 0; e < 3; ++e) {
    // The diagonal of the local matrix equals the scale only because these rings are not turned
    // within their slot.
    auto m = g_EffectSlots[12].elements[e].frame.local();
    EXPECT_EQ(Vec3(m->m[0][0], m->m[1][1], m->m[2][2]), scales[e]);
  }
  ASSERT_TRUE(BuildBeamEffect(0));
  ExpectNear(WorldPos(g_EffectSlots[74].elements[39].frame), {0, 100, -1});
  ASSERT_TRUE(BuildThunderStormEffect(0));
  ExpectNear(WorldPos(g_EffectSlots[73].elements[79].frame), {0, 100, 0});

  // Spikes: the smoke quads wait parked inside the slot; every third triangle maps the apex.
  ASSERT_TRUE(BuildCrystalSpikeEffect(0));
  const EffectSlot& spikes = g_EffectSlots[53];
  // World height 200 is the slot's own 100 plus a further 100 inside it, so the smoke stays out of
  // view even when the slot is brought down to the ground.
  ExpectNear(WorldPos(spikes.elements[20].frame), {0, 200, 0});
  for (int e = 0; e < 20; ++e) {
    SCOPED_TRACE(e);
    const EffectVertex* v = spikes.elements[e].visual.vertices;
    // Holds for elements 0, 3, 6 and so on up to 18. Vec3 serves here just to compare three
    // texture coordinates at once, first the u values, then the v values.
    if (e % 3 == 0) {
      EXPECT_EQ(Vec3(v[0].u, v[1].u, v[2].u), Vec3(0.5f, 0.01f, 0.99f));
      EXPECT_EQ(Vec3(v[0].v, v[1].v, v[2].v), Vec3(0.01f, 0.99f, 0.99f));
    } else {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(Vec3(v[i].u, v[i].v, 0), Vec3(TriangleVerts[i].u, TriangleVerts[i].v, 0));
    }
  }

  // Quarters: element i shows quarter i mod 4 of its texture.
  ASSERT_TRUE(BuildSwordGlowEffect(0));
  // The starting corner of each quarter. Element 5 takes entry 1, so its u and v both run from 0.5
  // to 1.
  const float corners[4][2] = {{0, 0}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0.5f}};
  for (int e = 0; e < 30; ++e) {
    const EffectVertex* v = g_EffectSlots[94].elements[e].visual.vertices;
    const float a = corners[e % 4][0], b = corners[e % 4][1];
    EXPECT_EQ(Vec3(v[0].u, v[0].v, v[1].u), Vec3(a, b, a)) << e;
    EXPECT_EQ(Vec3(v[1].v, v[2].u, v[2].v), Vec3(b + 0.5f, a + 0.5f, b)) << e;
    EXPECT_EQ(Vec3(v[3].u, v[3].v, 0), Vec3(a + 0.5f, b + 0.5f, 0)) << e;
  }
}

// For caster 0 the magic shot follows the selected skill, for the others the character's kind. The
// enemy rows keep skill 2, which would give caster 0 texture 32 and a sound, so their 33 or 34 and
// their silence show that the skill is ignored.
TEST_F(EffectBuilders, SwordGlowAndMagicShotChooseTextureShapeAndSoundByCaster) {
  host::test::trace(true, {"sound"});
  struct Case {
    int n, skill, kind;
    int texture;
    const Vertex* shape;
    const char* sound;
  };
  // Skills 9 and -1 lie outside the known choices and must fall back to texture 34 with the
  // smaller quad, while skill 4 has the same texture with the larger one.
  const Case cases[] = {
      {0, 0, 0, 16, SquareVerts07, "PlaySoundEffect 6"}, {0, 1, 0, 33, SquareVerts07, "PlaySoundEffect 6"},
      {0, 2, 0, 32, SquareVerts07, "PlaySoundEffect 7"}, {0, 3, 0, 35, SquareVerts07, nullptr},
      {0, 4, 0, 34, SquareVerts15, nullptr},             {0, 9, 0, 34, SquareVerts07, nullptr},
      {0, -1, 0, 34, SquareVerts07, nullptr},            {1, 2, 3, 33, SquareVerts15, nullptr},
      {1, 2, 7, 34, SquareVerts07, nullptr},             {2, 2, 4, 34, SquareVerts15, nullptr},
      {3, 2, 0, 34, SquareVerts15, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "caster " << c.n << " skill " << c.skill << " kind " << c.kind);
    g_ItemData.selectedSkill = c.skill;
    g_Characters[c.n].kind = c.kind;
    // Drops the sounds of earlier rows, as the whole log is compared below and a second or stray
    // sound must fail.
    host::test::clearTrace();
    ASSERT_TRUE(BuildMagicShotEffect(c.n));
    const EffectElement& e = g_EffectSlots[98 + c.n].elements[5];
    EXPECT_EQ(e.visual.texture, c.texture);
    // The first x is enough to tell the two quad sizes apart.
    EXPECT_EQ(e.visual.vertices[0].x, c.shape[0].x);
    EXPECT_EQ(host::test::traceLog(),
              c.sound ? std::vector<std::string>{std::string("sound.") + c.sound} : std::vector<std::string>{});
    // The magic shot reuses a built slot, so without this the next row for the same caster would
    // still see the previous texture.
    ReleaseEffectSlot(98 + c.n);
  }
  // Caster 2 is used on purpose: unlike the magic shot, the glow follows the selected skill for an
  // enemy's slot too. 5 and -3 fall back to 34.
  const int glow[][2] = {{0, 16}, {1, 33}, {2, 32}, {3, 35}, {4, 34}, {5, 34}, {-3, 34}};
  for (const auto& g : glow) {
    g_ItemData.selectedSkill = g[0];
    ASSERT_TRUE(BuildSwordGlowEffect(2));
    EXPECT_EQ(g_EffectSlots[96].elements[29].visual.texture, g[1]) << "skill " << g[0];
    ReleaseEffectSlot(96);
  }
  EXPECT_EQ(Frames(), 0);
}

TEST_F(EffectBuilders, ABuiltSlotIsReusedByTheReusingBuilders) {
  for (const BuilderCase& c : Cases()) {
    if (!c.reused) continue;
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.build(1));
    // A copy of the slot's fields, including the element pointer, so a rebuilt array can be told
    // from the kept one.
    const EffectSlot before = g_EffectSlots[c.slot];
    const auto firstFrame = before.elements[0].frame;
    const int frames = Frames();
    // With frame creation failing throughout, a true result is possible only if the second call
    // creates no frame.
    host::test::injectFailure("scene.frame.create", host::test::When::Always);
    EXPECT_TRUE(c.build(1));
    host::test::clearFailures();
    EXPECT_EQ(g_EffectSlots[c.slot].elements, before.elements);
    EXPECT_EQ(g_EffectSlots[c.slot].elements[0].frame, firstFrame);
    EXPECT_EQ(Frames(), frames);
  }
}

TEST_F(EffectBuilders, AFailureAtAnyStepReleasesTheSlotAndLeavesNothingBehind) {
  for (const BuilderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // For each step the failing call moves one further on every pass: a builder that makes k such
    // calls must fail k times and succeed on pass k + 1, which ends the loop.
    for (const char* step : {"scene.frame.create", "render.material", "scene.frame.setPosition",
                             "scene.frame.setOrientation"}) {
      SCOPED_TRACE(step);
      // Fail the n-th such call, for every n until the build no longer reaches it.
      for (int n = 1;; ++n) {
        // Set again on each pass, because releasing a slot puts its state back to 0.
        g_EffectSlots[c.slot].state = 1;
        host::test::injectFailure(step, host::test::When::Nth, n);
        const int callsBefore = host::test::callCount(step);
        const bool built = c.build(1);
        // True if the build got as far as the call chosen to fail; succeeding in spite of that
        // means the error was swallowed.
        const bool reached = host::test::callCount(step) - callsBefore >= n;
        host::test::clearFailures();
        if (built) {
          EXPECT_FALSE(reached) << "a failure at call " << n << " was not reported";
          // Leaves the slot empty for the next step. A reusing builder would otherwise return at
          // once, never reach the failing call and pass untested.
          ReleaseEffectSlot(c.slot);
          break;
        }
        const EffectSlot& s = g_EffectSlots[c.slot];
        // These checks are fatal so that a leak stops the test at the call that caused it instead
        // of spoiling the later passes.
        ASSERT_FALSE(s.frame) << "call " << n;
        ASSERT_EQ(s.elements, nullptr);
        ASSERT_EQ(s.state, 1) << "the state is left to the animator";
        ASSERT_EQ(Frames(), 0);
        ASSERT_EQ(Materials(), 0);
      }
    }
  }
}

TEST_F(EffectBuilders, DamageNumbersStopAtTheFirstFailingSlotAndKeepTheOnesBefore) {
  // Each number slot makes four frames: fail the first frame of the third slot.
  host::test::injectFailure("scene.frame.create", host::test::When::Nth, 9);
  EXPECT_FALSE(BuildDamageNumberEffects(1));
  host::test::clearFailures();
  EXPECT_TRUE(g_EffectSlots[17].frame);
  EXPECT_TRUE(g_EffectSlots[21].frame);
  EXPECT_FALSE(g_EffectSlots[25].frame);
  EXPECT_FALSE(g_EffectSlots[29].frame);
  // Two finished slots of one slot frame and three digit frames each; the materials below are one
  // per digit, 2 * 3 = 6.
  EXPECT_EQ(Frames(), 8);
  EXPECT_EQ(Materials(), 6);
}

TEST_F(EffectBuilders, ReleaseFreesTheMaterialsFramesAndVertexCopies) {
  ASSERT_TRUE(CreateEffects());
  ASSERT_TRUE(BuildThunderStormEffect(0));
  EXPECT_EQ(Materials(), BuiltMaterials());
  ReleaseEffectSlot(73);
  // Release clears the state but leaves the count, so a count above zero does not mean that a slot
  // is built.
  EXPECT_EQ(g_EffectSlots[73].state, 0);
  EXPECT_EQ(g_EffectSlots[73].count, 80);
  // Goes over slot 73 a second time and over slots that were never built, so releasing an empty
  // slot has to be harmless.
  for (int s = 0; s < kEffectSlotCount; ++s) ReleaseEffectSlot(s);
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(Materials(), 0);
  // Vertex copies go with their frames; the sanitizer's leak check covers what is left.
}

// Built slots draw through the scene: one strip per element with its own material, its blend
// and its depth test (numbers without).
TEST_F(EffectBuilders, BuiltElementsDrawWithTheirOwnMaterialBlendAndDepthTest) {
  ASSERT_TRUE(CreateEffects());
  ASSERT_TRUE(BuildHitBurstEffect(0));
  g_CameraFrame.setPosition(g_SceneFrame, 0, 0, -10);
  g_CameraFrame.setOrientation(g_SceneFrame, {0, 0, 1}, {0, 1, 0});
  // Brings caster 0's shadow, hit burst and first number from their parking height to the origin,
  // in front of the camera.
  for (int slot : {0, 4, 16}) g_EffectSlots[slot].frame.setPosition(g_SceneFrame, 0, 0, 0);
  // Effects are never culled: the parked slots draw too, out of view.
  host::test::recordDraws(true);
  // The record may already hold draws, so only those added after this point are examined.
  const size_t before = host::test::draws().size();
  g_Viewport.clear();
  ASSERT_EQ(g_Viewport.render(g_SceneFrame), host::Status::Ok);
  const std::vector<host::test::DrawRecord> draws(host::test::draws().begin() + static_cast<long>(before),
                                                   host::test::draws().end());
  int multiply = 0, withoutDepth = 0;
  std::vector<uint32_t> materials;
  for (const auto& d : draws) {
    EXPECT_NE(d.material, 0u);
    materials.push_back(d.material);
    // Zero for the source and source colour for the destination multiplies what is on screen by
    // the texture, which can darken but not brighten.
    multiply += d.srcBlend == host::BlendZero && d.destBlend == host::BlendSrcColor;
    withoutDepth += !d.zEnable;
    // Effects may test depth but do not write it, so one element cannot hide another drawn after
    // it.
    EXPECT_FALSE(d.zWrite);
  }
  // Four fighters with one shadow, three rings and five numbers of three digits give 4 * 19 = 76;
  // the burst adds 43, making 119.
  EXPECT_EQ(draws.size(), 4u * (1 + 3 + 5 * 3) + 43u);
  EXPECT_EQ(multiply, 4) << "only the shadows darken";
  EXPECT_EQ(withoutDepth, 3 * 20) << "the digits of every number, parked or not";
  // std::unique drops only neighbouring duplicates, so the list has to be sorted first.
  std::sort(materials.begin(), materials.end());
  EXPECT_EQ(std::unique(materials.begin(), materials.end()), materials.end()) << "one material per element";
}

}  // namespace
