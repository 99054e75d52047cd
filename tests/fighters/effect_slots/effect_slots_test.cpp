// Effect slots: the driver's order, releases, the room reset and the permanent slots, with
// slots built here the way the builders build them (a frame under the scene, element frames
// under it). The animators themselves are not built yet and only leave their calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "host/scene/scene.hpp"
#include "host/system/testing.hpp"
#include "platform/scene_frames.hpp"

namespace {

using host::scene::Frame;

std::vector<std::string> Calls() {
  std::vector<std::string> calls;
  for (const std::string& line : host::test::traceLog())
    if (line.rfind("notbuilt.", 0) == 0) calls.push_back(line.substr(9));
  return calls;
}

class EffectSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    for (EffectSlot& s : g_EffectSlots) s = EffectSlot{};
    ResetCharacters();
    api = host::scene::create();
    g_SceneFrame = api.createFrame(Frame{});
    baseFrames = host::test::liveCount("scene.frame");
  }
  void TearDown() override {
    for (int s = 0; s < kEffectSlotCount; ++s) ReleaseEffectSlot(s);
    host::scene::release(g_SceneFrame);
    host::scene::release(api);
  }
  // Builds a slot as a builder does: zeroed elements, each with a frame under the slot frame.
  void Build(int slot, int count) {
    EffectSlot& s = g_EffectSlots[slot];
    if (s.frame) return;
    s.count = count;
    s.elements = new EffectElement[count]();
    s.frame = api.createFrame(g_SceneFrame);
    for (int e = 0; e < count; ++e) s.elements[e].frame = api.createFrame(s.frame);
  }
  int Frames() const { return host::test::liveCount("scene.frame") - baseFrames; }

  host::scene::SceneApi api;
  int baseFrames = 0;
};

TEST_F(EffectSlots, DriverRunsEveryAnimatorInItsFixedOrder) {
  g_Characters[0].active = 1;
  g_Characters[2].active = 1;
  host::test::trace(true, {"notbuilt"});
  UpdateEffects();
  std::vector<std::string> want;
  auto add = [&](const char* name, int n) { want.push_back(std::string(name) + " " + std::to_string(n)); };
  for (int i = 0; i < 4; ++i) {
    for (const char* name : {"UpdateHitBurstEffect", "UpdateDustRingEffect", "UpdateThunderShotEffect",
                             "UpdateThunderWaveEffect", "UpdateBeamEffect", "UpdateHealSparkleEffect",
                             "UpdateIceSpikeEffect", "UpdateWhirlwindEffect", "UpdateDamageNumberEffects"})
      add(name, i);
    if (i == 0 || i == 2) add("UpdateBarrierEffect", i), add("UpdateChargeInEffect", i);
  }
  for (int k = 0; k < 4; ++k) add("UpdateSwordGlowEffect", k), add("UpdateMagicShotEffect", k);
  add("UpdateAuraRingEffect", 0);
  add("UpdateAuraRingEffect", 1);
  add("UpdateCrystalSpikeEffect", 0);
  add("UpdateThunderStormEffect", 0);
  EXPECT_EQ(Calls(), want);
}

TEST_F(EffectSlots, ReleaseOfBuiltUnbuiltAndReleasedSlots) {
  Build(4, 3);
  g_EffectSlots[4].state = 100;
  ASSERT_EQ(Frames(), 4);
  ReleaseEffectSlot(4);
  EXPECT_EQ(Frames(), 0);
  EXPECT_FALSE(g_EffectSlots[4].frame);
  EXPECT_EQ(g_EffectSlots[4].elements, nullptr);
  EXPECT_EQ(g_EffectSlots[4].state, 0);
  EXPECT_EQ(g_EffectSlots[4].count, 3) << "the count is kept";
  EXPECT_TRUE(g_SceneFrame.children().empty());

  g_EffectSlots[4].state = 100;  // released twice: the second does nothing
  ReleaseEffectSlot(4);
  EXPECT_EQ(g_EffectSlots[4].state, 100);

  g_EffectSlots[8].state = 100;  // never built: stays finished
  ReleaseEffectSlot(8);
  EXPECT_EQ(g_EffectSlots[8].state, 100);

  // A part-built slot (frame, elements without frames) releases cleanly too.
  Build(9, 2);
  host::scene::release(g_EffectSlots[9].elements[1].frame);
  ReleaseEffectSlot(9);
  EXPECT_EQ(Frames(), 0);

  ReleaseEffectSlot(-1);
  ReleaseEffectSlot(kEffectSlotCount);
}

TEST_F(EffectSlots, ResetFinishesOnRequestSlotsAndLeavesPermanentOnesAlone) {
  for (int s = 0; s < kEffectSlotCount; ++s) g_EffectSlots[s].state = 2;
  for (int s : {0, 1, 2, 3}) Build(s, 1);
  for (int s = 16; s < 36; ++s) Build(s, 3), g_EffectSlots[s].state = s;
  const int permanentFrames = Frames();
  host::test::trace(true, {"notbuilt"});
  ResetEffectSlots();
  for (int s = 0; s < kEffectSlotCount; ++s) {
    const bool permanent = s < 4 || (s >= 16 && s < 36);
    EXPECT_EQ(g_EffectSlots[s].state, permanent ? (s < 4 ? 2 : s) : 100) << s;
  }
  EXPECT_EQ(Frames(), permanentFrames);
  EXPECT_EQ(Calls().size(), 4u * 9 + 8 + 4) << "the driver ran once";
}

TEST_F(EffectSlots, CreateEffectsBuildsEachFighterInOrderAndStopsAtTheFirstFailure) {
  host::test::trace(true, {"notbuilt"});
  EXPECT_TRUE(CreateEffects());
  std::vector<std::string> want;
  for (int c = 0; c < 4; ++c)
    for (const char* name : {"BuildShadowEffect", "BuildAuraRingEffect", "BuildDamageNumberEffects"})
      want.push_back(std::string(name) + " " + std::to_string(c));
  EXPECT_EQ(Calls(), want);

  host::test::clearTrace();
  host::test::injectFailure("game.BuildAuraRingEffect", host::test::When::Nth, 2);
  EXPECT_FALSE(CreateEffects());
  want.resize(5);  // fighter 0, then fighter 1's shadow and failed aura ring
  EXPECT_EQ(Calls(), want);
}

TEST_F(EffectSlots, RandomRequestsBuildsReleasesAndResetsLeaveNoObjectsBehind) {
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 214013u + 2531011u;
    return ((seed >> 16) & 0x7fff) % n;
  };
  for (int tick = 0; tick < 20000; ++tick) {
    const int slot = static_cast<int>(next(kEffectSlotCount));
    switch (next(4)) {
      case 0: g_EffectSlots[slot].state = 1; break;
      case 1: Build(slot, 1 + static_cast<int>(next(40))); break;
      case 2: g_EffectSlots[slot].state = 100, ReleaseEffectSlot(slot); break;
      default:
        for (int i = 0; i < 4; ++i) g_Characters[i].active = next(2);
        if (next(50) == 0) ResetEffectSlots(); else UpdateEffects();
    }
    int built = 0;
    for (const EffectSlot& s : g_EffectSlots)
      if (s.frame) built += 1 + s.count;
    ASSERT_EQ(Frames(), built) << "tick " << tick;
  }
  for (int s = 0; s < kEffectSlotCount; ++s) ReleaseEffectSlot(s);
  EXPECT_EQ(Frames(), 0);
}

}  // namespace
