// Internal to host/render: the GL context, the 3D targets of back buffers with their CPU sync,
// and GL textures made from 16-bit surfaces.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <optional>

#include "host/display/display_detail.hpp"
#include "host/render/objects.hpp"

namespace host::render_internal::gl {

// Framebuffer-object entry points, loaded with the context.
struct Fbo {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};
const Fbo& fbo();

// Binds the back buffer's target (made on first use) for 3D work: a pending clear is applied
// and changed CPU pixels are uploaded first. False when GL is unavailable or the surface is
// not a live back buffer.
bool beginGpuWork(Surface backBuffer);
// The target now holds output the CPU side has not seen.
void endGpuWork(Surface backBuffer);
// A clear of the whole target deferred until one side works on it.
void deferClear(Surface backBuffer, uint32_t argb);

// Binds a texture surface's pixels (uploaded again when they changed), or the pixels of a
// scene texture; returns whether the bound texture has keyed texels.
bool bindTexture(Surface surface, scene::TextureFilter filter);
bool bindSceneTexture(scene::TextureData& texture, scene::TextureFilter filter);

// An 8-bit RGBA word (bytes r, g, b, a) of a 16-bit pixel, widened by bit replication.
uint32_t widen(PixelLayout layout, uint16_t pixel);

}  // namespace host::render_internal::gl
