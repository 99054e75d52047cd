// Shared helpers of the scene tests: a scene object with a root frame, vector comparison.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "host/scene/scene.hpp"

namespace host::scene::testutil {

inline void expectNear(Vec3 a, Vec3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

inline bool finite(const Mat4& m) {
  for (auto& r : m.m)
    for (float v : r)
      if (!std::isfinite(v)) return false;
  return true;
}

struct SceneFixture : ::testing::Test {
  SceneApi api = create();
  Frame root = api.createFrame({});
  Frame child(const Frame& parent) { return api.createFrame(parent); }
  Vec3 pos(const Frame& f) { return *f.getPosition(root); }
};

}  // namespace host::scene::testutil
