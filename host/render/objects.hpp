// Internal to host/render: the lookups of handle values and the GL side's entry points (the
// objects behind the handles are in device_record.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "host/display/display_detail.hpp"
#include "host/render/render.hpp"
#include "host/scene/render_backend.hpp"

namespace host::render_internal {

// Handle values of materials and textures, to their objects (null when released).
MaterialObj* materialByNumber(uint32_t number);
TextureObj* textureByNumber(uint32_t number);

// The transform and projection an untransformed draw uses.
struct Projection {
  int x = 0, y = 0, width = 0, height = 0;
  float field = 0.5f, front = 1.0f, back = 100.0f;
  scene::Mat4 worldView;  // world · view
};

// The states of one draw, resolved from a device's render states.
struct DrawSetup {
  Surface target;
  bool depth = false;  // the device has a Z-buffer
  bool zEnable = true, zWrite = true, blend = false;
  uint32_t src = BlendOne, dst = BlendZero, cull = CullCcw;
  Surface texture;  // null: untextured
  scene::TextureFilter filter = scene::TextureFilter::Nearest;
};

// The world transform of the user visual being rendered (identity outside a render).
const scene::Mat4& currentWorld();
void setCurrentWorld(const scene::Mat4& world);
// The texture filter of the scene device bound to this device.
scene::TextureFilter filterOf(Device3DRef device);

namespace gl {

// Whether GL is in use for this run; brings the context up on first use.
bool available();
// Draws through GL; each does nothing when GL is not available.
void drawStrip(const DrawSetup& setup, const Projection& projection, const Vertex* v, int count, Color lit);
void drawStripTL(const DrawSetup& setup, const TLVertex* v, int count);
// Strips are drawn in batches of equal states: flushBatch draws the open batch (every other GL
// work and every CPU access of a surface runs it first); dropBatch forgets it.
void flushBatch();
void dropBatch();
// The scene graph's drawing through GL.
scene::RenderBackend* sceneBackend();
// Test and benchmark counters.
test::Transfers transfers();
void resetTransfers();
// Drops every GL object (test reset).
void reset();

}  // namespace gl

}  // namespace host::render_internal
