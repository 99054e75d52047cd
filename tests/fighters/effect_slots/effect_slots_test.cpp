// Effect slots: the driver's order, releases, the room reset, the permanent slots and a long run
// of random requests through the driver. Animators show themselves by the slots they build.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/fighters/effect_world.hpp"

namespace {

using effect_test::EffectWorld;
using host::scene::Frame;

using Call = std::pair<std::string, int>;  // animator, fighter (or group, or attack point)

// The on-request slots and their animators: base slot, animator, how many.
struct SlotKind {
  // The first slot of the run. Animator call n works on slot base + n, so the charge-in of fighter
  // 2 is slot 49 + 2 = 51.
  int base;
  const char* animator;
  int count;
};
constexpr SlotKind kOnRequest[] = {
    {4, "UpdateHitBurstEffect", 4},      {8, "UpdateDustRingEffect", 4},      {38, "UpdateBarrierEffect", 4},
    {49, "UpdateChargeInEffect", 4},     {53, "UpdateCrystalSpikeEffect", 1}, {65, "UpdateThunderShotEffect", 4},
    {69, "UpdateThunderWaveEffect", 4},  {73, "UpdateThunderStormEffect", 1}, {74, "UpdateBeamEffect", 4},
    {78, "UpdateHealSparkleEffect", 4},  {82, "UpdateIceSpikeEffect", 4},     {86, "UpdateWhirlwindEffect", 4},
    {94, "UpdateSwordGlowEffect", 4},    {98, "UpdateMagicShotEffect", 4},
};

// The driver's order when every fighter is active.
std::vector<Call> DriverOrder() {
  // Damage numbers and aura rings are listed although no entry of kOnRequest covers them. InOrder
  // skips over calls that were not seen, so the list can hold the whole order.
  std::vector<Call> order;
  for (int i = 0; i < 4; ++i) {
    for (const char* name : {"UpdateHitBurstEffect", "UpdateDustRingEffect", "UpdateThunderShotEffect",
                             "UpdateThunderWaveEffect", "UpdateBeamEffect", "UpdateHealSparkleEffect",
                             "UpdateIceSpikeEffect", "UpdateWhirlwindEffect", "UpdateDamageNumberEffects",
                             "UpdateBarrierEffect", "UpdateChargeInEffect"})
      order.emplace_back(name, i);
  }
  // Sword glow and magic shot alternate by index: glow 0, shot 0, glow 1, shot 1 and so on, after
  // the fighter loop has finished.
  for (int k = 0; k < 4; ++k) order.emplace_back("UpdateSwordGlowEffect", k), order.emplace_back("UpdateMagicShotEffect", k);
  for (const char* name : {"UpdateAuraRingEffect 0", "UpdateAuraRingEffect 1", "UpdateCrystalSpikeEffect 0",
                           "UpdateThunderStormEffect 0"}) {
    const std::string s = name;
    // Splits "UpdateAuraRingEffect 1" into the name before the space and the index '1' - '0' = 1.
    // Only a single final digit can be written this way.
    order.emplace_back(s.substr(0, s.find(' ')), s.back() - '0');
  }
  return order;
}

// True when `seen` is a subsequence of `order`. The search resumes at the last match, not after
// it, so the same call twice in a row also passes; the caller has to count repeats itself.
bool InOrder(const std::vector<Call>& seen, const std::vector<Call>& order) {
  auto it = order.begin();
  for (const Call& c : seen) {
    it = std::find(it, order.end(), c);
    if (it == order.end()) return false;
  }
  return true;
}

class EffectSlots : public EffectWorld {
 protected:
  void AddFighters() {
    for (int i = 0; i < 4; ++i) AddFighter(i, {2.0f * static_cast<float>(i), 0, 0});
    // The fighters' body frames stay for the whole test, so the base counts are taken again and
    // Frames() reports effect frames alone.
    Rebase();
  }
  // Builds a slot the way a builder does, with `count` elements and no visuals.
  void Build(int slot, int count) {
    EffectSlot& s = g_EffectSlots[slot];
    s.count = count;
    // The parentheses zero the elements, and the slot owns the array from here on:
    // ReleaseEffectSlot has to leave both `frame` and `elements` empty.
    s.elements = new EffectElement[count]();
    s.frame = g_D3DRM.createFrame(g_SceneFrame);
    for (int e = 0; e < count; ++e) {
      s.elements[e].frame = g_D3DRM.createFrame(s.frame);
      s.elements[e].material = g_Direct3D.createMaterial();
    }
  }
};

TEST_F(EffectSlots, DriverRunsEveryAnimatorInItsFixedOrder) {
  AddFighters();
  for (const SlotKind& k : kOnRequest)
    for (int n = 0; n < k.count; ++n) g_EffectSlots[k.base + n].state = 1;
  UpdateEffects();
  const std::vector<Call> order = DriverOrder();
  // Each animator shows itself by the slot frame it hangs under the scene, in the driver's order.
  std::vector<Call> built;
  // The scene's children stand in the order they were created, so this list serves as a record of
  // which animator ran first, with no hook in the driver.
  for (const Frame& child : g_SceneFrame.children())
    for (const SlotKind& k : kOnRequest)
      for (int n = 0; n < k.count; ++n)
        if (g_EffectSlots[k.base + n].frame == child) built.emplace_back(k.animator, n);
  EXPECT_TRUE(InOrder(built, order));
  for (const SlotKind& k : kOnRequest)
    for (int n = 0; n < k.count; ++n) {
      // InOrder would accept an empty list or a repeated neighbour, so each requested slot must
      // also have been built exactly once.
      EXPECT_EQ(std::count(built.begin(), built.end(), Call{k.animator, n}), 1) << k.animator << " " << n;
    }
}

TEST_F(EffectSlots, ReleaseOfBuiltUnbuiltAndReleasedSlots) {
  ASSERT_TRUE(BuildHitBurstEffect(0));
  g_EffectSlots[4].state = 100;
  // One slot frame plus 43 elements with a frame each gives 44 frames; materials belong to
  // elements only, hence 43.
  ASSERT_EQ(Frames(), 44);
  ASSERT_EQ(Materials(), 43);
  ReleaseEffectSlot(4);
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(Materials(), 0);
  EXPECT_FALSE(g_EffectSlots[4].frame);
  EXPECT_EQ(g_EffectSlots[4].elements, nullptr);
  EXPECT_EQ(g_EffectSlots[4].state, 0);
  EXPECT_EQ(g_EffectSlots[4].count, 43) << "the count is kept";
  EXPECT_TRUE(g_SceneFrame.children().size() == 3u) << "world, camera target and camera remain";

  // The 100 written here is a marker: with no frame left the release returns without touching the
  // state, so it must still be 100 afterwards.
  g_EffectSlots[4].state = 100;  // released twice: the second does nothing
  ReleaseEffectSlot(4);
  EXPECT_EQ(g_EffectSlots[4].state, 100);

  g_EffectSlots[8].state = 100;  // never built: stays finished
  ReleaseEffectSlot(8);
  EXPECT_EQ(g_EffectSlots[8].state, 100);

  // A part-built slot (frame, elements without frames or materials) releases cleanly too.
  Build(9, 2);
  // Element 1 loses its frame and element 0 its material, so the release meets an empty handle of
  // either sort beside a live one.
  host::scene::release(g_EffectSlots[9].elements[1].frame);
  host::release(g_EffectSlots[9].elements[0].material);
  ReleaseEffectSlot(9);
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(Materials(), 0);

  // Indices just outside both ends of the table. There is nothing to compare; the calls only have
  // to return.
  ReleaseEffectSlot(-1);
  ReleaseEffectSlot(kEffectSlotCount);
}

TEST_F(EffectSlots, ResetFinishesOnRequestSlotsAndLeavesPermanentOnesAlone) {
  AddFighters();
  ASSERT_TRUE(CreateEffects());
  for (int s : {0, 1, 2, 3}) g_EffectSlots[s].state = 1;
  g_EffectSlots[16].state = 42;  // a number the reset leaves rising
  g_EffectSlots[12].state = 1;   // ring 12 bursting
  for (int s : {4, 8, 38, 49, 51}) g_EffectSlots[s].state = 1;
  UpdateEffects();
  // The driver passes over an inactive fighter, so the 100 that the reset writes to slot 51 is not
  // acted on and its objects stay.
  g_Characters[2].active = 0;  // leaves its charge-in frozen
  const float numberClock = g_EffectSlots[16].elements[0].t;
  // Shadows 4 x 2, aura rings 4 x 4 and numbers 20 x 4 make 104 frames that outlive the reset. The
  // 41 added at the end are the frozen charge-in's slot frame and its 40 elements.
  const int permanentFrames = 4 * 2 + 4 * 4 + 20 * 4;
  ASSERT_EQ(Frames(), BuiltFrames());
  ResetEffectSlots();
  for (int s = 0; s < kEffectSlotCount; ++s) {
    SCOPED_TRACE(s);
    const EffectSlot& slot = g_EffectSlots[s];
    // Rings 12 and 13 are run by the driver and go back to 0, while 14 and 15 are not in its order
    // and keep the 100. On-request slots that were never built keep it too, since their release
    // does nothing.
    if (s < 4) EXPECT_EQ(slot.state, 1);
    else if (s == 12 || s == 13) EXPECT_EQ(slot.state, 0) << "the ring animator turns 100 into 0";
    else if (s == 16) EXPECT_EQ(slot.state, 42);
    else if (s > 16 && s < 36) EXPECT_EQ(slot.state, 0);
    else if (s == 4 || s == 8 || s == 38 || s == 49) EXPECT_EQ(slot.state, 0) << "released";
    else EXPECT_EQ(slot.state, 100);
  }
  EXPECT_FLOAT_EQ(g_EffectSlots[16].elements[0].t, numberClock + 0.04f) << "the driver ran once";
  EXPECT_TRUE(g_EffectSlots[51].frame) << "frozen with its inactive fighter";
  EXPECT_EQ(Frames(), permanentFrames + 41);
}

TEST_F(EffectSlots, CreateEffectsBuildsEachFighterInOrderAndStopsAtTheFirstFailure) {
  EXPECT_TRUE(CreateEffects());
  for (int s = 0; s < kEffectSlotCount; ++s)
    EXPECT_EQ(static_cast<bool>(g_EffectSlots[s].frame), s < 4 || (s >= 12 && s < 36)) << s;
  for (int s = 0; s < kEffectSlotCount; ++s) ReleaseEffectSlot(s);

  // Per fighter: shadow 2 frames, aura ring 4, numbers 5 x 4. Fail fighter 1's aura ring.
  host::test::injectFailure("scene.frame.create", host::test::When::Nth, 26 + 2 + 3);
  // Fighter 0 uses 2 + 4 + 20 = 26 creations and fighter 1's shadow two more, so the 31st is the
  // third of the four frames of ring 13.
  EXPECT_FALSE(CreateEffects());
  // Slot 32 is fighter 0's last number and slot 17 fighter 1's first: numbers are laid out in
  // steps of four, one per fighter.
  EXPECT_TRUE(g_EffectSlots[0].frame && g_EffectSlots[12].frame && g_EffectSlots[32].frame);
  EXPECT_TRUE(g_EffectSlots[1].frame);
  EXPECT_FALSE(g_EffectSlots[13].frame);
  EXPECT_FALSE(g_EffectSlots[17].frame);
  EXPECT_FALSE(g_EffectSlots[2].frame);
  // The two ring frames made before the failure are gone again, which leaves fighter 0's 26 and
  // the shadow of fighter 1.
  EXPECT_EQ(Frames(), 26 + 2);
}

TEST_F(EffectSlots, RandomRequestsThroughTheDriverLeaveNoObjectsBehind) {
  AddFighters();
  ASSERT_TRUE(CreateEffects());
  for (int s = 0; s < 4; ++s) g_EffectSlots[s].state = 1;
  // A fixed seed and a generator of the test's own: the requests are the same on each run, however
  // many numbers the effects draw from the host.
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>(((seed >> 16) & 0x7fff) % n);
  };
  for (int tick = 0; tick < 6000; ++tick) {
    for (int r = next(4); r > 0; --r) {
      const SlotKind& k = kOnRequest[next(std::size(kOnRequest))];
      const int slot = k.base + next(k.count);
      // About one request in five writes 3, the barrier's break state, to whatever slot was drawn,
      // so other animators also meet a state that is not their usual start.
      g_EffectSlots[slot].state = next(5) == 0 ? 3 : 1;
      if (next(3) == 0) g_EffectSlots[16 + next(20)].state = 1 + next(1500);
      if (next(3) == 0) g_HoldL = next(30);
      if (next(5) == 0) g_ItemData.selectedSkill = next(6);
      if (next(5) == 0) g_Characters[1].kind = next(8);
    }
    // Only fighters 1 to 3 are switched on and off, which freezes running effects and resumes them
    // later; fighter 0 stays active throughout.
    if (next(40) == 0) g_Characters[1 + next(3)].active ^= 1;
    if (next(300) == 0) g_EffectSlots[12].state = 1;
    // Shadows are not part of the driver's order, so they are stepped here.
    for (int i = 0; i < 4; ++i) UpdateShadowEffect(i);
    // The reset runs the driver once itself, so each tick steps the effects once on either branch.
    if (next(200) == 0) ResetEffectSlots();
    else UpdateEffects();
    g_SceneFrame.move(1.0f);
    // A slot has its frame and its element array together or has neither. BuiltFrames relies on
    // this, as `count` keeps its old value after a release.
    for (const EffectSlot& s : g_EffectSlots) ASSERT_EQ(static_cast<bool>(s.frame), s.elements != nullptr);
    ASSERT_EQ(Frames(), BuiltFrames()) << "tick " << tick;
    ASSERT_EQ(Materials(), BuiltMaterials()) << "tick " << tick;
  }
  for (int s = 0; s < kEffectSlotCount; ++s) ReleaseEffectSlot(s);
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(Materials(), 0);
}

}  // namespace
