// The immediate-mode device: the Direct3D object and its device list, devices with their
// render states, materials and textures with their handles, the draws and the clip status.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/render/objects.hpp"
#include "host/scene/objects.hpp"
#include "host/system/backend.hpp"
#include "host/system/testing.hpp"

namespace host {
namespace render_internal {
namespace {

// Numbers looked up lately and their objects' handles, one slot per number modulo the size:
// a frame's draws use few materials and textures. A handle whose object has gone no longer
// resolves, as its number no longer does.
template <class Tag>
struct NumberCache {
  static constexpr uint32_t kSlots = 1024;
  uint32_t numbers[kSlots] = {};
  Handle<Tag> handles[kSlots];
};

struct State {
  std::vector<test::TestDevice> devices{{1, 2, ZDepth16 | ZDepth24 | ZDepth32}};
  std::vector<test::DrawRecord> draws;
  bool recordDraws = false;
  std::unordered_map<uint32_t, Handle<Material3DTag>> materialNumbers;
  std::unordered_map<uint32_t, Handle<Texture3DTag>> textureNumbers;
  uint32_t nextNumber = 1;
  scene::Mat4 world;
  NumberCache<Material3DTag> materialCache;
  NumberCache<Texture3DTag> textureCache;
  // The camera world transform of the last draw and its inverse (the view), when it has one;
  // the current world transform of the last draw and its product with that view.
  scene::Mat4 cameraWorld;
  std::optional<scene::Mat4> view;
  bool viewKnown = false;
  scene::Mat4 drawWorld;
  scene::Mat4 worldView;
  bool worldViewKnown = false;
};

State& state() {
  static State s;
  return s;
}

struct Reset {
  Reset() {
    host::detail::registerReset([] {
      gl::dropBatch();
      textures().clear();
      materials().clear();
      devices().clear();
      direct3Ds().clear();
      state() = State{};
      gl::reset();
    });
  }
} reset;

constexpr uint32_t kInitialStates[9] = {1, 1, 0, BlendOne, BlendZero, 0, 0, CullCcw, 0};

void trace(const std::string& text) {
  if (host::detail::tracing("render")) host::detail::traceCall("render", text);
}

bool validBlend(uint32_t b) { return b >= BlendZero && b <= BlendInvSrcAlpha; }

DrawSetup setupOf(Device3DRef h, const DeviceObj& d) {
  DrawSetup s;
  s.target = d.backBuffer;
  s.depth = d.depth;
  s.zEnable = d.depth && d.states[static_cast<int>(RenderState::ZEnable)] != 0;
  s.zWrite = d.depth && d.states[static_cast<int>(RenderState::ZWriteEnable)] != 0;
  s.blend = d.states[static_cast<int>(RenderState::AlphaBlendEnable)] != 0;
  s.src = d.states[static_cast<int>(RenderState::SrcBlend)];
  s.dst = d.states[static_cast<int>(RenderState::DestBlend)];
  s.cull = d.states[static_cast<int>(RenderState::CullMode)];
  if (TextureObj* t = textureByNumber(d.states[static_cast<int>(RenderState::TextureHandle)])) s.texture = t->surface;
  s.filter = filterOf(h);
  return s;
}

void record(test::DrawRecord::Kind kind, int count, const DeviceObj& d) {
  State& s = state();
  if (!s.recordDraws) return;
  if (s.draws.size() >= test::kMaxDrawRecords)
    s.draws.erase(s.draws.begin(), s.draws.begin() + static_cast<long>(test::kMaxDrawRecords / 2));
  test::DrawRecord r;
  r.kind = kind;
  r.count = count;
  r.texture = d.states[static_cast<int>(RenderState::TextureHandle)];
  r.material = d.lightMaterial;
  r.srcBlend = d.states[static_cast<int>(RenderState::SrcBlend)];
  r.destBlend = d.states[static_cast<int>(RenderState::DestBlend)];
  r.zEnable = d.states[static_cast<int>(RenderState::ZEnable)] != 0;
  r.zWrite = d.states[static_cast<int>(RenderState::ZWriteEnable)] != 0;
  r.blend = d.states[static_cast<int>(RenderState::AlphaBlendEnable)] != 0;
  r.cull = d.states[static_cast<int>(RenderState::CullMode)];
  s.draws.push_back(r);
}

// Grows the clip extents by a screen point, clamped to the rectangle.
void extend(ClipStatus& clip, float x, float y, float z, int left, int top, int right, int bottom) {
  x = std::clamp(x, static_cast<float>(left), static_cast<float>(right));
  y = std::clamp(y, static_cast<float>(top), static_cast<float>(bottom));
  clip.minX = std::min(clip.minX, x);
  clip.maxX = std::max(clip.maxX, x);
  clip.minY = std::min(clip.minY, y);
  clip.maxY = std::max(clip.maxY, y);
  clip.minZ = std::min(clip.minZ, z);
  clip.maxZ = std::max(clip.maxZ, z);
}

// The scene's objects are read in place: a draw takes no references and looks each up once.
std::optional<Projection> projectionOf(const DeviceObj& d) {
  const scene::detail::Viewport3DObj* view3d = scene::detail::get(d.viewport.handle);
  const scene::detail::ViewportObj* v = view3d ? scene::detail::get(view3d->viewport) : nullptr;
  const scene::detail::FrameObj* camera = v ? scene::detail::get(v->camera) : nullptr;
  if (!camera) return std::nullopt;
  // The camera and the world transform mostly stay from draw to draw: the view and the product
  // are worked out again only when a transform they come from differs in any bit.
  State& s = state();
  const scene::Mat4 cameraWorld = scene::detail::worldOf(*camera);
  if (!s.viewKnown || std::memcmp(&cameraWorld, &s.cameraWorld, sizeof cameraWorld) != 0) {
    s.cameraWorld = cameraWorld;
    s.view = scene::inverse(cameraWorld);
    s.viewKnown = true;
    s.worldViewKnown = false;
  }
  if (!s.view) return std::nullopt;
  if (!s.worldViewKnown || std::memcmp(&s.world, &s.drawWorld, sizeof s.world) != 0) {
    s.drawWorld = s.world;
    s.worldView = s.world * *s.view;
    s.worldViewKnown = true;
  }
  Projection p{v->x, v->y, v->w, v->h, v->field, v->front, v->back, s.worldView};
  return p;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

DeviceObj::~DeviceObj() {
  scene::release(viewport);
}

TextureObj::~TextureObj() {
  gl::flushBatch();  // strips waiting to be drawn may use it
  state().textureNumbers.erase(number);
  release(surface);
}

Pools* g_pools = nullptr;

Pools& makePools() {
  if (!g_pools) g_pools = new Pools;
  return *g_pools;
}

namespace {

// A handle value to its object through the table of numbers, recent answers kept.
template <class Obj, class Tag>
Obj* byNumber(uint32_t number, const std::unordered_map<uint32_t, Handle<Tag>>& numbers, NumberCache<Tag>& cache,
              const ObjectPool<Obj, Tag>& pool) {
  const uint32_t slot = number % NumberCache<Tag>::kSlots;
  if (number && cache.numbers[slot] == number) return pool.get(cache.handles[slot]);
  auto it = numbers.find(number);
  if (it == numbers.end()) return nullptr;
  cache.numbers[slot] = number;
  cache.handles[slot] = it->second;
  return pool.get(it->second);
}

}  // namespace

MaterialObj* materialByNumber(uint32_t number) {
  State& s = state();
  return byNumber(number, s.materialNumbers, s.materialCache, materials());
}

TextureObj* textureByNumber(uint32_t number) {
  State& s = state();
  return byNumber(number, s.textureNumbers, s.textureCache, textures());
}

scene::TextureFilter filterOf(Device3DRef device) {
  // The newest scene device made on this device decides.
  scene::TextureFilter filter = scene::TextureFilter::Nearest;
  scene::detail::pools().devices.forEach([&](auto, const scene::detail::DeviceObj& d) {
    if (d.binding.device3D == device) filter = d.filter;
  });
  return filter;
}

const scene::Mat4& currentWorld() { return state().world; }
void setCurrentWorld(const scene::Mat4& world) { state().world = world; }

}  // namespace render_internal

using namespace render_internal;

Direct3D direct3DOf(const Display& display) {
  if (!display || detail::shouldFail("render.direct3D")) return {};
  return Direct3D(direct3Ds().create(std::make_unique<Direct3DObj>()));
}

Status Direct3D::enumDevices(DeviceEnumCallback callback, void* context) const {
  if (!direct3Ds().get(h_)) return Status::InvalidObject;
  // The real system offers one hardware device; tests choose the list.
  const std::vector<test::TestDevice> real{{1, 2, ZDepth16 | ZDepth24 | ZDepth32}};
  const auto list = headless() ? state().devices : real;
  for (const test::TestDevice& t : list) {
    DeviceDesc hw{t.hardwareColourModel, t.hardwareColourModel ? t.zDepths : 0};
    DeviceDesc sw{t.hardwareColourModel ? 0u : 2u, t.hardwareColourModel ? 0 : t.zDepths};
    const std::string name = "device " + std::to_string(t.id);
    if (!callback(DeviceId{DeviceKind::Hardware, t.id}, name.c_str(), name.c_str(), hw, sw, context)) break;
  }
  return Status::Ok;
}

Device3D Direct3D::createDevice(const DeviceId& id, Surface backBuffer) const {
  if (!direct3Ds().get(h_)) return {};
  const auto px = detail::shapeOf(backBuffer);
  if (!px || px->kind != SurfaceKind::BackBuffer) return {};
  const char* injection = "render.device.rgb";
  switch (id.kind) {
    case DeviceKind::Hardware: {
      injection = "render.device.hardware";
      const auto& list = state().devices;
      const bool known = !headless() ? id.id == 1
                                     : std::any_of(list.begin(), list.end(), [&](const test::TestDevice& t) {
                                         return t.id == id.id && t.hardwareColourModel != 0;
                                       });
      if (!known) return {};
      break;
    }
    case DeviceKind::Ramp: injection = "render.device.ramp"; break;
    case DeviceKind::Mmx: injection = "render.device.mmx"; break;
    case DeviceKind::Rgb: break;
  }
  if (detail::shouldFail(injection)) return {};
  auto d = std::make_unique<DeviceObj>();
  d->backBuffer = backBuffer;
  d->depth = static_cast<bool>(detail::attachedZBuffer(backBuffer));
  std::copy(std::begin(kInitialStates), std::end(kInitialStates), d->states);
  Device3D device(devices().create(std::move(d)));
  if (gl::available()) scene::setRenderBackend(gl::sceneBackend());
  return device;
}

Material Direct3D::createMaterial() const {
  if (!direct3Ds().get(h_) || detail::shouldFail("render.material")) return {};
  auto m = std::make_unique<MaterialObj>();
  m->number = state().nextNumber++;
  const uint32_t number = m->number;
  Material material(materials().create(std::move(m)));
  state().materialNumbers[number] = material.handle();
  return material;
}

Status Material::set(const MaterialDesc& desc) const {
  MaterialObj* m = materials().get(h_);
  if (!m) return Status::InvalidObject;
  m->desc = desc;
  return Status::Ok;
}

std::optional<MaterialDesc> Material::get() const {
  MaterialObj* m = materials().get(h_);
  return m ? std::optional(m->desc) : std::nullopt;
}

uint32_t Material::handleOn(const Device3D& device) const {
  MaterialObj* m = materials().get(h_);
  return m && devices().get(device.handle()) ? m->number : 0;
}

Texture3D textureOf(Surface surface) {
  const auto px = detail::shapeOf(surface);
  if (!px || px->kind != SurfaceKind::Texture || detail::shouldFail("render.texture")) return {};
  auto t = std::make_unique<TextureObj>();
  t->surface = addRef(surface);
  t->number = state().nextNumber++;
  const uint32_t number = t->number;
  Texture3D texture(textures().create(std::move(t)));
  state().textureNumbers[number] = texture.handle();
  return texture;
}

uint32_t Texture3D::handleOn(const Device3D& device) const {
  TextureObj* t = textures().get(h_);
  return t && devices().get(device.handle()) ? t->number : 0;
}

Status Device3D::setState(RenderState s, uint32_t value) const {
  DeviceObj* d = devices().get(h_);
  if (!d) return Status::InvalidObject;
  if ((s == RenderState::SrcBlend || s == RenderState::DestBlend) && !validBlend(value)) return Status::InvalidArgument;
  if (s == RenderState::CullMode && (value < CullNone || value > CullCcw)) return Status::InvalidArgument;
  d->states[static_cast<int>(s)] = value;
  return Status::Ok;
}

uint32_t Device3D::state(RenderState s) const {
  DeviceObj* d = devices().get(h_);
  return d ? d->states[static_cast<int>(s)] : 0;
}

Status Device3D::setLightMaterial(uint32_t materialHandle) const {
  DeviceObj* d = devices().get(h_);
  if (!d) return Status::InvalidObject;
  d->lightMaterial = materialHandle;
  return Status::Ok;
}

Status Device3D::beginScene() const { return devices().get(h_) ? Status::Ok : Status::InvalidObject; }
Status Device3D::endScene() const { return devices().get(h_) ? Status::Ok : Status::InvalidObject; }

Status Device3D::setCurrentViewport(const scene::Viewport3D& viewport) const {
  DeviceObj* d = devices().get(h_);
  if (!d) return Status::InvalidObject;
  const scene::detail::Viewport3DObj* view3d = scene::detail::get(viewport.handle);
  if (!view3d || !scene::detail::get(view3d->viewport)) return Status::InvalidObject;
  if (d->viewport.handle == viewport.handle) return Status::Ok;  // already the current one
  scene::Viewport3D keep = scene::addRef(viewport);
  scene::release(d->viewport);
  d->viewport = keep;
  return Status::Ok;
}

Status Device3D::drawStrip(const Vertex* vertices, int count) const {
  DeviceObj* d = devices().get(h_);
  if (!d) return Status::InvalidObject;
  MaterialObj* m = materialByNumber(d->lightMaterial);
  if (!m) return Status::InvalidObject;  // no lighting material: nothing to draw with
  auto projection = projectionOf(*d);
  if (!projection) return Status::Failed;
  if (count < 3 || !vertices) return Status::Ok;
  record(test::DrawRecord::Strip, count, *d);
  const Projection& p = *projection;
  // The screen points are worked out a block of vertices at a time with no branch (vector code;
  // a point behind the camera is worked out too and then left out), then taken in order.
  constexpr int kBlock = 32;  // a multiple of the widest vector
  float xs[kBlock], ys[kBlock], zs[kBlock], sxs[kBlock], sys[kBlock], szs[kBlock];
  const scene::Mat4 wv = p.worldView;
  const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
  const float left = static_cast<float>(p.x), top = static_cast<float>(p.y), front = p.front, field = p.field;
  const float depthScale = p.back / (p.back - p.front);
  ClipStatus clip = d->clip;
  for (int base = 0; base < count; base += kBlock) {
    const int n = std::min(kBlock, count - base);
    const Vertex* v = vertices + base;
    // The block's points side by side, padded with zeros to a whole number of vectors (their
    // results are never read).
    const int padded = (n + 7) & ~7;
    for (int i = 0; i < n; ++i) xs[i] = v[i].x, ys[i] = v[i].y, zs[i] = v[i].z;
    for (int i = n; i < padded; ++i) xs[i] = ys[i] = zs[i] = 0;
    for (int i = 0; i < padded; ++i) {
      const scene::Vec3 c = scene::transformPoint({xs[i], ys[i], zs[i]}, wv);
      zs[i] = c.z;
      sxs[i] = left + w / 2 * (1 + c.x * front / (c.z * field));
      sys[i] = top + h / 2 * (1 - c.y * front * w / (c.z * field * h));
      szs[i] = depthScale * (1 - front / c.z);
    }
    for (int i = 0; i < n; ++i)
      if (zs[i] > 0) extend(clip, sxs[i], sys[i], szs[i], p.x, p.y, p.x + p.width, p.y + p.height);
  }
  d->clip = clip;
  if (!gl::available()) return Status::Ok;  // the null renderer: the clip extents are all a draw leaves
  const Color lit{clamp01(m->desc.emissive.r), clamp01(m->desc.emissive.g), clamp01(m->desc.emissive.b),
                  clamp01(m->desc.diffuse.a)};
  gl::drawStrip(setupOf(h_, *d), p, vertices, count, lit);
  return Status::Ok;
}

Status Device3D::drawStripTL(const TLVertex* vertices, int count) const {
  DeviceObj* d = devices().get(h_);
  if (!d) return Status::InvalidObject;
  if (count < 3 || !vertices) return Status::Ok;
  record(test::DrawRecord::StripTL, count, *d);
  const auto px = detail::shapeOf(d->backBuffer);
  const int w = px ? px->width : 0, h = px ? px->height : 0;
  for (int i = 0; i < count; ++i) extend(d->clip, vertices[i].x, vertices[i].y, vertices[i].z, 0, 0, w, h);
  if (gl::available()) gl::drawStripTL(setupOf(h_, *d), vertices, count);
  return Status::Ok;
}

Status Device3D::setClipStatus(const ClipStatus& status) const {
  DeviceObj* d = devices().get(h_);
  if (!d) return Status::InvalidObject;
  d->clip = status;
  d->clipSet = true;
  return Status::Ok;
}

std::optional<ClipStatus> Device3D::getClipStatus() const {
  DeviceObj* d = devices().get(h_);
  if (!d || detail::shouldFail("render.clipStatus.get")) return std::nullopt;
  return d->clip;
}

Direct3D addRef(const Direct3D& d) { return Direct3D(direct3Ds().addRef(d.handle())); }
Device3D addRef(const Device3D& d) { return Device3D(devices().addRef(d.handle())); }
Material addRef(const Material& m) { return Material(materials().addRef(m.handle())); }
Texture3D addRef(const Texture3D& t) { return Texture3D(textures().addRef(t.handle())); }

void release(Direct3D& d) {
  if (d) trace("release " + host::detail::labelOf("render.direct3D", d.handle().id));
  direct3Ds().release(d.handle());
}
void release(Device3D& d) {
  if (d) trace("release " + host::detail::labelOf("render.device", d.handle().id));
  devices().release(d.handle());
}
void release(Material& m) {
  if (MaterialObj* o = materials().get(m.handle()); o && materials().refCount(m.handle()) == 1)
    state().materialNumbers.erase(o->number);
  materials().release(m.handle());
}
void release(Texture3D& t) { textures().release(t.handle()); }

bool rendererActive() { return gl::available(); }

namespace test {
void setDevices(std::vector<TestDevice> list) { state().devices = std::move(list); }
void recordDraws(bool on) { state().recordDraws = on; }
const std::vector<DrawRecord>& draws() { return state().draws; }
Transfers transfers() { return gl::transfers(); }
}  // namespace test

}  // namespace host
