/*
 * Draws effect elements as textured, blended triangle strips from inside the scene's render.
 * Attaching fills the caller's EffectVisual, copies the vertices into it, and gives the frame a
 * user visual for drawing and a destroy callback for freeing the copy. Both callbacks receive the
 * EffectVisual by pointer, so it must stay at its address for as long as the frame can call them.
 */
#include "platform/effect_visual.hpp"

#include <new>

#include "fighters/effect_slots.hpp"
#include "platform/graphics_device.hpp"
#include "world/resources.hpp"

namespace {

constexpr int kRenderOk = 0;
constexpr int kRenderFailed = static_cast<int>(0x80004005u);
constexpr uint32_t kClipExtents = 0x4;

// Source and destination factors of blend modes 0 alpha, 1 additive, 2 multiply.
constexpr uint32_t kBlendFactors[3][2] = {
    {host::BlendSrcAlpha, host::BlendInvSrcAlpha},
    {host::BlendOne, host::BlendOne},
    {host::BlendZero, host::BlendSrcColor},
};

}  // namespace

// The caller owns the new array. A count of zero or less still gives a non-null, empty array and
// true; false means the allocation failed and *out is null.
bool CopyEffectVertices(EffectVertex** out, const Vertex* vertices, int count) {
  *out = new (std::nothrow) EffectVertex[count > 0 ? count : 0];
  if (!*out) return false;
  for (int i = 0; i < count; ++i) {
    // Normals stay zero: the element's material has only an emissive colour.
    (*out)[i] = EffectVertex{vertices[i].x, vertices[i].y, vertices[i].z, 0, 0, 0, vertices[i].u, vertices[i].v};
  }
  return true;
}

host::scene::UserVisual CreateEffectVisual(EffectVisual* visual, const Vertex* vertices, int count) {
  CopyEffectVertices(&visual->vertices, vertices, count);
  return g_D3DRM.createUserVisual(EffectVisualCallback, visual);
}

bool AttachEffectVisual(host::scene::Frame frame, EffectVisual* visual, int slot, int element, const Vertex* vertices,
                        int count, int texture, int blend, uint8_t zEnable) {
  visual->slot = slot;
  visual->count = count;
  visual->element = element;
  visual->texture = texture;
  visual->blend = blend;
  visual->zEnable = zEnable;
  host::scene::UserVisual user = CreateEffectVisual(visual, vertices, count);
  if (user) frame.addVisual(user);
  // Registered even when no user visual could be made, because the vertex copy may exist by then
  // and is freed through this callback.
  frame.addDestroyCallback(FreeEffectVisualData, visual);
  host::scene::release(user);
  return true;
}

// The return value depends on the reason: 1 means visible for CanSee, while for Render 0 means
// success. Drawing uses g_Direct3DDevice, not the device passed in.
int EffectVisualCallback(host::scene::UserVisual, void* argument, host::scene::Reason reason, host::Device3DRef,
                         host::scene::Viewport viewport) {
  switch (reason) {
    case host::scene::Reason::CanSee:
      return 1;  // an effect is never culled by this test
    case host::scene::Reason::Render:
      return RenderEffectVisual(static_cast<EffectVisual*>(argument), g_Direct3DDevice, viewport) ? kRenderOk
                                                                                                 : kRenderFailed;
  }
  return 0;
}

bool RenderEffectVisual(EffectVisual* visual, const host::Device3D& device, const host::scene::Viewport& viewport) {
  using host::RenderState;
  host::scene::Viewport3D view = viewport.direct3DViewport();
  device.setCurrentViewport(view);
  // The extents start inverted, minimum 2048 and maximum 0, so that the strip's own screen bounds
  // replace them during the draw and can be read back afterwards.
  device.setClipStatus({kClipExtents, 0, 2048.0f, 0.0f, 2048.0f, 0.0f, 0.0f, 0.0f});
  device.setState(RenderState::ZEnable, visual->zEnable);
  // Depth is not written, so a see-through element cannot hide what is drawn behind it later.
  device.setState(RenderState::ZWriteEnable, 0);
  device.setState(RenderState::AlphaBlendEnable, 1);
  device.setState(RenderState::TexturePerspective, 1);
  device.setState(RenderState::SpecularEnable, 0);
  device.setState(RenderState::CullMode, host::CullNone);
  // Any other blend number keeps the factors already set on the device.
  if (visual->blend >= 0 && visual->blend <= 2) {
    device.setState(RenderState::SrcBlend, kBlendFactors[visual->blend][0]);
    device.setState(RenderState::DestBlend, kBlendFactors[visual->blend][1]);
  }
  // A texture number outside the table draws untextured rather than reading past it.
  const bool known = visual->texture >= 0 && visual->texture < kTextureCount;
  device.setState(RenderState::TextureHandle, known ? g_Textures[visual->texture].handle : 0);
  // Looked up at each draw, so a changed material shows in the next render; slot and element must
  // be valid indexes by then.
  const EffectElement& element = g_EffectSlots[visual->slot].elements[visual->element];
  device.setLightMaterial(element.material.handleOn(device));
  device.drawStrip(visual->vertices, visual->count);
  bool result = false;
  if (auto clip = device.getClipStatus()) {
    // The strip is drawn past the scene's own tracking of changed areas, so the viewport is told
    // which rectangle to refresh. Without readable bounds the render reports failure.
    g_Viewport.forceUpdate(static_cast<int>(clip->minX), static_cast<int>(clip->minY), static_cast<int>(clip->maxX),
                           static_cast<int>(clip->maxY));
    result = true;
  }
  // Only culling is put back; the next drawer sets the other states it needs.
  device.setState(RenderState::CullMode, host::CullCcw);
  host::scene::release(view);
  return result;
}

// Frees the vertices but not the EffectVisual, which stays with its owner. The null pointer makes
// a repeated call harmless.
void FreeEffectVisualData(host::scene::Frame, void* argument) {
  auto* visual = static_cast<EffectVisual*>(argument);
  delete[] visual->vertices;
  visual->vertices = nullptr;
}
