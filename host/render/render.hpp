// host/render: the immediate-mode 3D device and the drawing of the scene graph.
//
// The device objects (Direct3D object, devices, materials, textures, render states) are CPU
// data reached through handles. Drawing goes to OpenGL 2.1 fixed function: the game window's
// context in the real backend, an offscreen context (SDL's offscreen driver) in the headless
// backend when StartOptions::headlessRenderer asks for it; otherwise draws are only recorded
// (the null renderer). The GL target of a back buffer and its CPU pixels are kept in step:
// see docs/host-render.md.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/display/display.hpp"
#include "host/scene/scene.hpp"
#include "host/system/handle.hpp"
#include "host/system/status.hpp"

namespace host {

struct Material3DTag;
struct Texture3DTag;

enum class DeviceKind { Hardware, Ramp, Mmx, Rgb };

struct DeviceId {
  DeviceKind kind = DeviceKind::Hardware;
  uint32_t id = 0;  // the hardware device's number
  friend bool operator==(const DeviceId&, const DeviceId&) = default;
};

// Z-buffer depths a device supports (the platform's bit-depth flags).
enum : uint32_t { ZDepth32 = 0x100, ZDepth24 = 0x200, ZDepth16 = 0x400 };

// One half of a device's description: colour model 0 means the half does not apply.
struct DeviceDesc {
  uint32_t colourModel = 0;
  uint32_t zDepths = 0;
};

// Returns true to go on with the enumeration.
using DeviceEnumCallback = bool (*)(const DeviceId& id, const char* description, const char* name,
                                    const DeviceDesc& hardware, const DeviceDesc& software, void* context);

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

struct MaterialDesc {
  Color diffuse, ambient, specular, emissive;
  float power = 0;
  uint32_t textureHandle = 0;  // stored, unused
};

enum class RenderState { ZEnable, ZWriteEnable, AlphaBlendEnable, SrcBlend, DestBlend, TexturePerspective,
                         SpecularEnable, CullMode, TextureHandle };
// Blend factors and cull modes, numbered as the platform numbers them.
enum Blend : uint32_t { BlendZero = 1, BlendOne = 2, BlendSrcColor = 3, BlendInvSrcColor = 4, BlendSrcAlpha = 5,
                        BlendInvSrcAlpha = 6 };
enum Cull : uint32_t { CullNone = 1, CullCw = 2, CullCcw = 3 };

// Untransformed vertex (32 bytes): position, normal (unused), texture coordinates.
struct Vertex {
  float x = 0, y = 0, z = 0, nx = 0, ny = 0, nz = 0, u = 0, v = 0;
};
// Pre-transformed, lit vertex: pixels (centres at integers), depth 0..1, rhw, ARGB colours.
struct TLVertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  uint32_t diffuse = 0xFFFFFFFF, specular = 0;
  float u = 0, v = 0;
};

// Screen extents of what was drawn since the last set.
struct ClipStatus {
  uint32_t flags = 0, status = 0;
  float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
};

class Device3D;

class Material {
 public:
  Material() = default;
  explicit Material(Handle<Material3DTag> h) : h_(h) {}
  explicit operator bool() const { return static_cast<bool>(h_); }
  Handle<Material3DTag> handle() const { return h_; }
  Handle<Material3DTag>& handle() { return h_; }
  Status set(const MaterialDesc& desc) const;
  std::optional<MaterialDesc> get() const;
  // Non-zero and stable for the material's life; 0 for a dead material or device.
  uint32_t handleOn(const Device3D& device) const;

 private:
  Handle<Material3DTag> h_;
};

class Texture3D {
 public:
  Texture3D() = default;
  explicit Texture3D(Handle<Texture3DTag> h) : h_(h) {}
  explicit operator bool() const { return static_cast<bool>(h_); }
  Handle<Texture3DTag> handle() const { return h_; }
  Handle<Texture3DTag>& handle() { return h_; }
  // Non-zero and valid until the texture is released; 0 for a dead texture or device.
  uint32_t handleOn(const Device3D& device) const;

 private:
  Handle<Texture3DTag> h_;
};

class Device3D {
 public:
  Device3D() = default;
  explicit Device3D(Device3DRef h) : h_(h) {}
  explicit operator bool() const { return static_cast<bool>(h_); }
  Device3DRef handle() const { return h_; }
  Device3DRef& handle() { return h_; }

  Status setState(RenderState state, uint32_t value) const;
  uint32_t state(RenderState state) const;
  // The material that lights untransformed vertices.
  Status setLightMaterial(uint32_t materialHandle) const;
  Status beginScene() const;
  Status endScene() const;
  Status setCurrentViewport(const scene::Viewport3D& viewport) const;
  // A triangle strip of untransformed vertices through the current viewport; inside a user
  // visual's render the frame's world transform is in force.
  Status drawStrip(const Vertex* vertices, int count) const;
  Status drawStripTL(const TLVertex* vertices, int count) const;
  Status setClipStatus(const ClipStatus& status) const;
  std::optional<ClipStatus> getClipStatus() const;

 private:
  Device3DRef h_;
};

class Direct3D {
 public:
  Direct3D() = default;
  explicit Direct3D(Direct3DRef h) : h_(h) {}
  explicit operator bool() const { return static_cast<bool>(h_); }
  Direct3DRef handle() const { return h_; }
  Direct3DRef& handle() { return h_; }

  Status enumDevices(DeviceEnumCallback callback, void* context) const;
  // A device on the back buffer; depth is tested when a Z-buffer was attached to it before.
  Device3D createDevice(const DeviceId& id, Surface backBuffer) const;
  Material createMaterial() const;

 private:
  Direct3DRef h_;
};

// The Direct3D object of a display (null on failure).
Direct3D direct3DOf(const Display& display);
// The texture interface of a texture surface; it keeps the surface alive.
Texture3D textureOf(Surface surface);

Direct3D addRef(const Direct3D& d);
Device3D addRef(const Device3D& d);
Material addRef(const Material& m);
Texture3D addRef(const Texture3D& t);
void release(Direct3D& d);
void release(Device3D& d);
void release(Material& m);
void release(Texture3D& t);

// True when draws reach GL (real backend, or headless with headlessRenderer).
bool rendererActive();

namespace test {

struct TestDevice {
  uint32_t id = 0;
  uint32_t hardwareColourModel = 0;  // 0: a software device
  uint32_t zDepths = 0;
};
// The devices the headless enumeration lists (default: one hardware device with 16, 24, 32).
void setDevices(std::vector<TestDevice> devices);

struct DrawRecord {
  enum Kind { Strip, StripTL } kind = Strip;
  int count = 0;
  uint32_t texture = 0, material = 0;
  uint32_t srcBlend = 0, destBlend = 0;
  bool zEnable = false, zWrite = false, blend = false;
  uint32_t cull = 0;
};
// Immediate-mode draws are recorded only while a test asks for them (off after each reset); at
// most kMaxDrawRecords are held, the oldest half going when the list is full.
void recordDraws(bool on);
constexpr size_t kMaxDrawRecords = 1 << 16;
// The recorded draws since the last reset.
const std::vector<DrawRecord>& draws();

// CPU-GPU transfers of back buffers (uploads plus read-backs) since the last reset.
struct Transfers {
  int uploads = 0;
  int readBacks = 0;
};
Transfers transfers();

}  // namespace test

}  // namespace host

// The device's state calls are inline.
#include "host/render/device_record.hpp"  // IWYU pragma: export
