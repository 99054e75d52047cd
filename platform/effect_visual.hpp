// The user visual that draws one effect element: its vertex strip with the element's blend
// mode, texture and emissive material, called by the scene's render with the element's frame
// transform in force.
#pragma once

#include <cstdint>

#include "host/render/render.hpp"
#include "host/scene/scene.hpp"
#include "platform/vertex_templates.hpp"

// An untransformed vertex: position, normal, texture coordinates (32 bytes).
using EffectVertex = host::Vertex;

struct EffectVisual {
  EffectVertex* vertices;  // the visual's own copy of the strip
  int32_t count;
  int32_t slot;     // the element's effect slot
  int32_t element;  // the element's index within the slot
  int32_t texture;  // index into g_Textures
  uint8_t zEnable;
  int32_t blend;  // 0 alpha, 1 additive, 2 multiply
};

// Copies the strip into `visual`, hangs a user visual drawing it on `frame` and frees the copy
// when the frame is destroyed. Always true.
bool AttachEffectVisual(host::scene::Frame frame, EffectVisual* visual, int slot, int element, const Vertex* vertices,
                        int count, int texture, int blend, uint8_t zEnable);

// The callback of the user visual; `argument` is the EffectVisual.
int EffectVisualCallback(host::scene::UserVisual visual, void* argument, host::scene::Reason reason,
                         host::Device3DRef device, host::scene::Viewport viewport);
// The frame's destroy callback: frees the vertex copy.
void FreeEffectVisualData(host::scene::Frame frame, void* argument);

// Steps.
bool CopyEffectVertices(EffectVertex** out, const Vertex* vertices, int count);
host::scene::UserVisual CreateEffectVisual(EffectVisual* visual, const Vertex* vertices, int count);
bool RenderEffectVisual(EffectVisual* visual, const host::Device3D& device, const host::scene::Viewport& viewport);
