// Helpers of the fight-effect tests: running an animator call by call and reading frames.
#pragma once

#include <cmath>
#include <functional>

#include "fighters/effect_fight_data.hpp"
#include "tests/fighters/effect_world.hpp"

namespace effect_test {

// Calls `animator(n)` until slot `slot` reaches `state` and returns how many calls that took
// (0 when it never did within `limit` calls).
inline int CallsUntilState(void (*animator)(int), int n, int slot, int state, int limit = 1000) {
  for (int call = 1; call <= limit; ++call) {
    animator(n);
    if (g_EffectSlots[slot].state == state) return call;
  }
  return 0;
}

// The frame's axis (row 0 x, 1 y, 2 z) relative to `ref`, and its length (the frame's scale).
inline Vec3 Axis(const Frame& f, const Frame& ref, int row) { return f.transform(ref)->row(row); }
inline float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline Vec3 Unit(Vec3 v) { return v * (1.0f / Length(v)); }

// True when the frame's +z points from the frame towards the camera.
inline bool FacesCamera(const Frame& f) {
  const Vec3 to = Unit(WorldPos(g_CameraFrame) - WorldPos(f));
  const Vec3 z = Unit(Axis(f, g_SceneFrame, 2));
  return std::fabs(z.x - to.x) < 1e-3f && std::fabs(z.y - to.y) < 1e-3f && std::fabs(z.z - to.z) < 1e-3f;
}

inline void ExpectColour(const EffectElement& e, float r, float g, float b) {
  const Vec3 c = Emissive(e);
  EXPECT_FLOAT_EQ(c.x, r);
  EXPECT_FLOAT_EQ(c.y, g);
  EXPECT_FLOAT_EQ(c.z, b);
}

}  // namespace effect_test
