// The device without GL: handles, states, the recorded draws and the clip extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/system/testing.hpp"
#include "tests/host/render/render_fixture.hpp"

namespace host::rendertest {
namespace {

struct NullDevice : testing::Test, RenderFixture {
  NullDevice() : RenderFixture(false) {}
};

TEST_F(NullDevice, HandlesLiveAsLongAsTheirObjects) {
  test::recordDraws(true);
  EXPECT_FALSE(rendererActive());
  Material m = d3d.createMaterial();
  Material other = d3d.createMaterial();
  const uint32_t h = m.handleOn(device);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(m.handleOn(device), h);
  EXPECT_NE(other.handleOn(device), h);
  auto surface = *display.createTexture(4, 4);
  Texture3D t = textureOf(surface);
  release(surface);  // the texture keeps it
  EXPECT_NE(t.handleOn(device), 0u);
  release(m);
  EXPECT_EQ(m.handleOn(device), 0u);
  // A draw lit by a released material draws nothing and fails harmlessly.
  device.setLightMaterial(h);
  const Vertex v[3] = {};
  EXPECT_EQ(device.drawStrip(v, 3), Status::InvalidObject);
  EXPECT_TRUE(test::draws().empty());
  release(other);
  release(t);
  EXPECT_EQ(host::test::liveCount("render.texture"), 0);
  EXPECT_EQ(host::test::liveCount("render.material"), 0);
}

// Draws look materials up by handle value again and again: a value whose material has gone
// stops drawing even when it drew just before, and values sharing a lookup slot stay apart.
TEST_F(NullDevice, AMaterialValueDrawsOnlyWhileItsMaterialLives) {
  scene::Viewport3D v3 = viewport.direct3DViewport();
  device.setCurrentViewport(v3);
  std::vector<Material> ms;
  for (int i = 0; i < 2100; ++i) ms.push_back(material({1, 1, 1, 1}));
  const Vertex v[3] = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
  for (int round = 0; round < 2; ++round)
    for (const Material& m : ms) {
      device.setLightMaterial(m.handleOn(device));
      EXPECT_EQ(device.drawStrip(v, 3), Status::Ok);
    }
  for (size_t i = 0; i < ms.size(); i += 2) {
    const uint32_t gone = ms[i].handleOn(device);
    release(ms[i]);
    device.setLightMaterial(gone);
    EXPECT_EQ(device.drawStrip(v, 3), Status::InvalidObject) << i;
  }
  for (size_t i = 1; i < ms.size(); i += 2) {
    device.setLightMaterial(ms[i].handleOn(device));
    EXPECT_EQ(device.drawStrip(v, 3), Status::Ok) << i;
    release(ms[i]);
  }
  scene::release(v3);
}

TEST_F(NullDevice, InitialStatesAndRejectedValues) {
  EXPECT_EQ(device.state(RenderState::ZEnable), 1u);
  EXPECT_EQ(device.state(RenderState::CullMode), uint32_t{CullCcw});
  EXPECT_EQ(device.state(RenderState::SrcBlend), uint32_t{BlendOne});
  EXPECT_EQ(device.setState(RenderState::SrcBlend, 99), Status::InvalidArgument);
  EXPECT_EQ(device.state(RenderState::SrcBlend), uint32_t{BlendOne});
  Device3D dead;
  EXPECT_EQ(dead.setState(RenderState::ZEnable, 0), Status::InvalidObject);
}

// Calls go to the device their handle names, even when another device, or a released one in
// the same slot, was used just before: a released device's calls fail, a new one starts with
// the initial states.
TEST_F(NullDevice, StateCallsReachOnlyTheirOwnLiveDevice) {
  Device3D other = d3d.createDevice({DeviceKind::Hardware, 1}, back);
  ASSERT_TRUE(other);
  ASSERT_EQ(device.setState(RenderState::ZEnable, 0), Status::Ok);
  ASSERT_EQ(other.setState(RenderState::ZEnable, 1), Status::Ok);
  EXPECT_EQ(device.state(RenderState::ZEnable), 0u);
  EXPECT_EQ(other.state(RenderState::ZEnable), 1u);
  ASSERT_EQ(other.setClipStatus({0, 0, 1, 2, 3, 4, 5, 6}), Status::Ok);
  const Device3D gone = other;  // the same handle, not counted
  release(other);
  EXPECT_EQ(gone.setState(RenderState::ZEnable, 0), Status::InvalidObject);
  EXPECT_EQ(gone.state(RenderState::CullMode), 0u);
  EXPECT_EQ(gone.setLightMaterial(1), Status::InvalidObject);
  EXPECT_EQ(gone.setClipStatus({}), Status::InvalidObject);
  EXPECT_FALSE(gone.getClipStatus().has_value());
  Device3D next = d3d.createDevice({DeviceKind::Hardware, 1}, back);
  ASSERT_TRUE(next);
  EXPECT_EQ(gone.state(RenderState::CullMode), 0u);
  EXPECT_EQ(next.state(RenderState::CullMode), uint32_t{CullCcw});
  EXPECT_EQ(next.getClipStatus()->maxZ, 0.0f);
  EXPECT_EQ(device.state(RenderState::ZEnable), 0u);
  release(next);
}

TEST_F(NullDevice, ClipExtentsCoverTheDrawnVerticesInsideTheViewport) {
  test::recordDraws(true);
  scene::Viewport3D v3 = viewport.direct3DViewport();
  device.setCurrentViewport(v3);
  Material m = material({1, 1, 1, 1});
  device.setLightMaterial(m.handleOn(device));
  device.setClipStatus({0, 0, 2048, 0, 2048, 0, 0, 0});
  // A square of half-size 1 at depth 10: field 0.5 puts its corners at 320/2 ± 32.
  const Vertex v[4] = {{-1, 1, 10}, {1, 1, 10}, {-1, -1, 10}, {1, -1, 10}};
  ASSERT_EQ(device.drawStrip(v, 4), Status::Ok);
  auto clip = *device.getClipStatus();
  EXPECT_FLOAT_EQ(clip.minX, 128);
  EXPECT_FLOAT_EQ(clip.maxX, 192);
  EXPECT_FLOAT_EQ(clip.minY, 120 - 32);
  EXPECT_FLOAT_EQ(clip.maxY, 120 + 32);
  // Vertices off the screen are clamped to the viewport.
  const TLVertex far[3] = {{-50, -50}, {400, 10}, {10, 300}};
  device.drawStripTL(far, 3);
  clip = *device.getClipStatus();
  EXPECT_FLOAT_EQ(clip.minX, 0);
  EXPECT_FLOAT_EQ(clip.maxX, kW);
  EXPECT_FLOAT_EQ(clip.maxY, kH);
  ASSERT_EQ(test::draws().size(), 2u);
  EXPECT_EQ(test::draws()[0].kind, test::DrawRecord::Strip);
  EXPECT_EQ(test::draws()[0].material, m.handleOn(device));
  host::test::injectFailure("render.clipStatus.get");
  EXPECT_FALSE(device.getClipStatus().has_value());
  release(m);
  scene::release(v3);
}

// The camera moves between two draws of one square (x -1 to 1 at depth 10, field 0.5): the
// second draw's extents are seen from where the camera stands then.
TEST_F(NullDevice, ClipExtentsFollowTheCameraFromDrawToDraw) {
  scene::Viewport3D v3 = viewport.direct3DViewport();
  device.setCurrentViewport(v3);
  Material m = material({1, 1, 1, 1});
  device.setLightMaterial(m.handleOn(device));
  const Vertex v[4] = {{-1, 1, 10}, {1, 1, 10}, {-1, -1, 10}, {1, -1, 10}};
  // Camera x, then the square's left and right edge: 160 (1 + (x - camera) / 5).
  const float table[][3] = {{0, 128, 192}, {1, 96, 160}, {1, 96, 160}, {-2, 192, 256}, {0, 128, 192}};
  for (const auto& [cameraX, left, right] : table) {
    SCOPED_TRACE(cameraX);
    camera.setPosition(root, cameraX, 0, 0);
    device.setClipStatus({0, 0, 2048, 0, 2048, 0, 0, 0});
    ASSERT_EQ(device.drawStrip(v, 4), Status::Ok);
    const ClipStatus clip = *device.getClipStatus();
    EXPECT_FLOAT_EQ(clip.minX, left);
    EXPECT_FLOAT_EQ(clip.maxX, right);
  }
  release(m);
  scene::release(v3);
}

// Strips of every length, some vertices behind the camera and some far off the screen: the
// extents are those of the plain rule taken vertex by vertex (camera at the origin, so camera
// space is world space): sx = w/2 (1 + x front / (z field)), sy = h/2 (1 - y front w / (z field h)),
// sz = back / (back - front) (1 - front / z), x and y clamped to the viewport, z <= 0 left out.
TEST_F(NullDevice, ClipExtentsOfStripsOfAnyLengthFollowTheRuleVertexByVertex) {
  const float field = 0.5f, front = 1.0f, back = 50.0f;
  viewport.setField(field);
  viewport.setFront(front);
  viewport.setBack(back);
  scene::Viewport3D v3 = viewport.direct3DViewport();
  device.setCurrentViewport(v3);
  Material m = material({1, 1, 1, 1});
  device.setLightMaterial(m.handleOn(device));
  for (const int count : {3, 4, 5, 8, 26, 31, 32, 33, 64, 75, 130}) {
    SCOPED_TRACE(count);
    std::vector<Vertex> strip(static_cast<size_t>(count));
    ClipStatus want{0, 0, 2048, 0, 2048, 0, 5, -5};
    for (int i = 0; i < count; ++i) {
      // x and y within +-30, z from -4 to 36: some behind the camera, some off the screen.
      const float x = static_cast<float>((i * 37) % 61 - 30), y = static_cast<float>((i * 53) % 61 - 30);
      const float z = static_cast<float>((i * 29) % 41 - 4) + 0.25f;
      strip[i] = Vertex{x, y, z};
      if (!(z > 0)) continue;
      const float w = kW, h = kH;
      const float sx = std::clamp(w / 2 * (1 + x * front / (z * field)), 0.0f, w);
      const float sy = std::clamp(h / 2 * (1 - y * front * w / (z * field * h)), 0.0f, h);
      const float sz = (back / (back - front)) * (1 - front / z);
      want.minX = std::min(want.minX, sx);
      want.maxX = std::max(want.maxX, sx);
      want.minY = std::min(want.minY, sy);
      want.maxY = std::max(want.maxY, sy);
      want.minZ = std::min(want.minZ, sz);
      want.maxZ = std::max(want.maxZ, sz);
    }
    device.setClipStatus({0, 0, 2048, 0, 2048, 0, 5, -5});
    ASSERT_EQ(device.drawStrip(strip.data(), count), Status::Ok);
    const ClipStatus clip = *device.getClipStatus();
    EXPECT_EQ(clip.minX, want.minX);
    EXPECT_EQ(clip.maxX, want.maxX);
    EXPECT_EQ(clip.minY, want.minY);
    EXPECT_EQ(clip.maxY, want.maxY);
    EXPECT_EQ(clip.minZ, want.minZ);
    EXPECT_EQ(clip.maxZ, want.maxZ);
  }
  release(m);
  scene::release(v3);
}

}  // namespace
}  // namespace host::rendertest
