// A headless graphics device with the scene frames, four fighter records and every effect slot
// and effect table back at zero: the world effect builders and animators run in. Counts of live
// frames and materials show what a test left behind.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "fighters/attack_buttons.hpp"
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_slots.hpp"
#include "host/render/render.hpp"
#include "host/scene/scene.hpp"
#include "host/system/backend.hpp"
#include "host/system/clock.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"

namespace effect_test {

using host::scene::Frame;
using host::scene::Vec3;

// A frame's origin in scene coordinates (NaN when it cannot be read).
inline Vec3 WorldPos(const Frame& f) { return f.getPosition(g_SceneFrame).value_or(Vec3{NAN, NAN, NAN}); }
inline Vec3 Emissive(const EffectElement& e) {
  auto d = e.material.get();
  return d ? Vec3{d->emissive.r, d->emissive.g, d->emissive.b} : Vec3{NAN, NAN, NAN};
}
// Every entry of the frame's world transform is a finite number.
inline bool Finite(const Frame& f) {
  auto w = f.world();
  if (!w) return false;
  for (auto& row : w->m)
    for (float x : row)
      if (!std::isfinite(x)) return false;
  return true;
}

class EffectWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    for (EffectSlot& s : g_EffectSlots) s = EffectSlot{};
    ResetCharacters();
    for (int i = 0; i < 4; ++i) g_Characters[i].index = i;
    g_HoldL = g_HoldR = 0;
    g_ItemData = ItemData{};
    host::test::restart(host::Backend::Headless, {});
    g_Options = {};
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    ASSERT_TRUE(InitGraphics(host::Window{}));
    ASSERT_TRUE(InitScene());
    g_CameraFrame.setPosition(g_SceneFrame, 0.0f, 5.0f, -20.0f);
    host::seedRandom(7);
    Rebase();
  }
  // Counts from here on (after a test made frames of its own that stay).
  void Rebase() {
    baseFrames = host::test::liveCount("scene.frame");
    baseMaterials = host::test::liveCount("render.material");
  }
  void TearDown() override {
    for (int s = 0; s < kEffectSlotCount; ++s) ReleaseEffectSlot(s);
    for (Character& c : g_Characters) {
      if (c.frame) g_WorldFrame.deleteChild(c.frame);
      host::scene::release(c.frame);
    }
    ResetCharacters();
    ShutdownProgram();
  }

  // An active fighter under g_WorldFrame at `pos`, turned `degrees` about y from looking along -z.
  Character& AddFighter(int i, Vec3 pos, float degrees = 0.0f) {
    Character& c = g_Characters[i];
    c.frame = g_D3DRM.createFrame(g_WorldFrame);
    const float a = degrees * 3.14159265f / 180.0f;
    c.frame.setOrientation(g_SceneFrame, {std::sin(a), 0.0f, std::cos(a)}, {0.0f, 1.0f, 0.0f});
    c.frame.setPosition(g_SceneFrame, pos.x, pos.y, pos.z);
    const float v[3] = {pos.x, pos.y, pos.z};
    for (int k = 0; k < 3; ++k) c.pos[k] = c.prevPos[k] = c.floorPoint[k] = v[k];
    c.radius = i == 0 ? 0.4f : 1.0f;
    c.active = 1;
    return c;
  }

  int Frames() const { return host::test::liveCount("scene.frame") - baseFrames; }
  int Materials() const { return host::test::liveCount("render.material") - baseMaterials; }

  // Objects the built slots should hold: a frame each, and a frame and material per element.
  static int BuiltFrames() {
    int n = 0;
    for (const EffectSlot& s : g_EffectSlots)
      if (s.frame) n += 1 + s.count;
    return n;
  }
  static int BuiltMaterials() {
    int n = 0;
    for (const EffectSlot& s : g_EffectSlots)
      if (s.frame) n += s.count;
    return n;
  }

  int baseFrames = 0;
  int baseMaterials = 0;
};

inline void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace effect_test
