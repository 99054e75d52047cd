// The objects behind the 3D device's handles, and the device's state calls inline: an effect
// strip sets ten render states, a material and the clip status around each draw, so these calls
// look the device up in place instead of through a call. Included at the end of render.hpp; game
// code uses the calls, never these objects.
#pragma once

#include <cstdint>
#include <optional>

#include "host/display/display.hpp"
#include "host/render/render.hpp"
#include "host/scene/scene.hpp"
#include "host/system/handle.hpp"
#include "host/system/testing.hpp"

namespace host::render_internal {

struct Direct3DObj {};

struct DeviceObj {
  Surface backBuffer;  // not counted: the device draws into it while it lives
  bool depth = false;  // a Z-buffer was attached when the device was made
  uint32_t states[9] = {};
  uint32_t lightMaterial = 0;
  scene::Viewport3D viewport;  // counted
  ClipStatus clip;
  bool clipSet = false;
  ~DeviceObj();
};

struct MaterialObj {
  MaterialDesc desc;
  uint32_t number = 0;  // its handle value
};

struct TextureObj {
  Surface surface;  // counted: the texture keeps its surface
  uint32_t number = 0;
  ~TextureObj();
};

// The pools, made on first use and never destroyed (objects alive at exit release each other
// through them). The accessors are inline: every device call starts with one.
struct Pools {
  ObjectPool<Direct3DObj, Direct3DTag> direct3Ds{"render.direct3D"};
  ObjectPool<DeviceObj, Device3DTag> devices{"render.device"};
  ObjectPool<MaterialObj, Material3DTag> materials{"render.material"};
  ObjectPool<TextureObj, Texture3DTag> textures{"render.texture"};
};
extern Pools* g_pools;
Pools& makePools();
inline Pools& pools() { return g_pools ? *g_pools : makePools(); }
inline ObjectPool<Direct3DObj, Direct3DTag>& direct3Ds() { return pools().direct3Ds; }
inline ObjectPool<DeviceObj, Device3DTag>& devices() { return pools().devices; }
inline ObjectPool<MaterialObj, Material3DTag>& materials() { return pools().materials; }
inline ObjectPool<TextureObj, Texture3DTag>& textures() { return pools().textures; }

// The device looked up last: the calls around a draw all go to one device. A device clears it
// when it goes, before anything else of it is released.
struct LastDevice {
  Device3DRef handle;
  DeviceObj* object = nullptr;
};
extern LastDevice g_lastDevice;
DeviceObj* lookUpDevice(Device3DRef h);  // through the pool, kept as the last

[[gnu::always_inline]] inline DeviceObj* deviceOf(Device3DRef h) {
  return h == g_lastDevice.handle ? g_lastDevice.object : lookUpDevice(h);
}

inline bool validBlend(uint32_t b) { return b >= BlendZero && b <= BlendInvSrcAlpha; }

}  // namespace host::render_internal

namespace host {

inline Status Device3D::setState(RenderState s, uint32_t value) const {
  render_internal::DeviceObj* d = render_internal::deviceOf(h_);
  if (!d) return Status::InvalidObject;
  if ((s == RenderState::SrcBlend || s == RenderState::DestBlend) && !render_internal::validBlend(value))
    return Status::InvalidArgument;
  if (s == RenderState::CullMode && (value < CullNone || value > CullCcw)) return Status::InvalidArgument;
  d->states[static_cast<int>(s)] = value;
  return Status::Ok;
}

inline uint32_t Device3D::state(RenderState s) const {
  const render_internal::DeviceObj* d = render_internal::deviceOf(h_);
  return d ? d->states[static_cast<int>(s)] : 0;
}

inline Status Device3D::setLightMaterial(uint32_t materialHandle) const {
  render_internal::DeviceObj* d = render_internal::deviceOf(h_);
  if (!d) return Status::InvalidObject;
  d->lightMaterial = materialHandle;
  return Status::Ok;
}

inline Status Device3D::setClipStatus(const ClipStatus& status) const {
  render_internal::DeviceObj* d = render_internal::deviceOf(h_);
  if (!d) return Status::InvalidObject;
  d->clip = status;
  d->clipSet = true;
  return Status::Ok;
}

inline std::optional<ClipStatus> Device3D::getClipStatus() const {
  const render_internal::DeviceObj* d = render_internal::deviceOf(h_);
  if (!d || detail::shouldFail("render.clipStatus.get")) return std::nullopt;
  return d->clip;
}

inline uint32_t Material::handleOn(const Device3D& device) const {
  const render_internal::MaterialObj* m = render_internal::materials().get(h_);
  return m && render_internal::deviceOf(device.handle()) ? m->number : 0;
}

}  // namespace host
