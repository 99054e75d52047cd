// A 320x240 back buffer with a 16-bit Z-buffer, the 3D device on it and a scene with a camera
// at the origin looking along +z. Offscreen GL when asked (no X needed), else the null renderer.
#pragma once

#include <gtest/gtest.h>

#include "host/display/display.hpp"
#include "host/render/render.hpp"
#include "host/scene/scene.hpp"
#include "host/system/backend.hpp"

namespace host::rendertest {

constexpr int kW = 320, kH = 240;

struct RenderFixture {
  explicit RenderFixture(bool gl) {
    StartOptions o;
    o.headlessRenderer = gl;
    host::test::restart(Backend::Headless, o);
    display = Display::create();
    display.setMode(kW, kH, 16);
    primary = *display.createPrimary();
    back = *primary.backBuffer();
    zbuffer = *display.createZBuffer(kW, kH, 16);
    back.attach(zbuffer);
    d3d = direct3DOf(display);
    device = d3d.createDevice({DeviceKind::Hardware, 1}, back);
    api = scene::create();
    sceneDevice = api.createDevice({d3d.handle(), device.handle(), kW, kH});
    root = api.createFrame({});
    camera = api.createFrame(root);
    viewport = api.createViewport(sceneDevice, camera, 0, 0, kW, kH);
  }
  ~RenderFixture() {
    scene::release(viewport);
    scene::release(camera);
    scene::release(root);
    scene::release(sceneDevice);
    scene::release(api);
    release(device);
    release(d3d);
    release(zbuffer);
    release(back);
    release(primary);
    release(display);
  }

  // The back buffer's pixels as the CPU sees them (a lock takes in pending 3D output).
  uint16_t pixel(int x, int y) {
    auto l = back.lock();
    EXPECT_TRUE(l.has_value());
    if (!l) return 0;
    const uint16_t v = l->pixels[y * (l->pitchBytes / 2) + x];
    back.unlock();
    return v;
  }
  static int red(uint16_t p) { return p >> 11; }
  static int green(uint16_t p) { return (p >> 5) & 0x3F; }
  static int blue(uint16_t p) { return p & 0x1F; }

  Material material(Color emissive, float alpha = 0) {
    Material m = d3d.createMaterial();
    MaterialDesc desc;
    desc.emissive = emissive;
    desc.diffuse.a = alpha;
    m.set(desc);
    return m;
  }

  Display display;
  Surface primary, back, zbuffer;
  Direct3D d3d;
  Device3D device;
  scene::SceneApi api;
  scene::SceneDevice sceneDevice;
  scene::Frame root, camera;
  scene::Viewport viewport;
};

// A screen quad of four TL vertices (strip order) from (x0, y0) to (x1, y1).
inline void screenQuad(TLVertex v[4], float x0, float y0, float x1, float y1, uint32_t diffuse, float z = 0.5f) {
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) v[i] = TLVertex{xs[i], ys[i], z, 1, diffuse, 0, us[i], vs[i]};
}

}  // namespace host::rendertest
