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

// Grows the clip extents by a screen point.
[[gnu::always_inline]] inline void grow(ClipStatus& clip, float x, float y, float z) {
  clip.minX = std::min(clip.minX, x);
  clip.maxX = std::max(clip.maxX, x);
  clip.minY = std::min(clip.minY, y);
  clip.maxY = std::max(clip.maxY, y);
  clip.minZ = std::min(clip.minZ, z);
  clip.maxZ = std::max(clip.maxZ, z);
}

// N floats side by side (GCC vectors: each operation works lane by lane).
template <int N>
struct LanesOf {
  typedef float Type __attribute__((vector_size(N * sizeof(float))));
};

// The clip extents of an untransformed strip. The screen points of a group of vertices are
// worked out side by side in one vector with no branch (a point behind the camera is worked out
// too and then left out), then the points in front are taken in order. Each lane does the
// operations of the one-point formula in its order, each rounded alone (no contraction), so
// the width of the vectors never changes a result.
struct ExtentsOf {
  float m[4][3] = {};  // the world-view transform's first three columns
  float w = 0, h = 0, halfW = 0, halfH = 0, left = 0, top = 0, front = 0, field = 0, depthScale = 0;
  float right = 0, bottom = 0;

  ExtentsOf() = default;
  explicit ExtentsOf(const Projection& p)
      : w(static_cast<float>(p.width)),
        h(static_cast<float>(p.height)),
        halfW(w / 2),
        halfH(h / 2),
        left(static_cast<float>(p.x)),
        top(static_cast<float>(p.y)),
        front(p.front),
        field(p.field),
        depthScale(p.back / (p.back - p.front)),
        right(static_cast<float>(p.x + p.width)),
        bottom(static_cast<float>(p.y + p.height)) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = p.worldView.m[r][c];
  }

  // The screen points of the N vertices at v, the first n of them taken into clip.
  template <int N>
  [[gnu::always_inline]] inline void group(const Vertex* v, int n, ClipStatus& clip) const {
    using Lanes = typename LanesOf<N>::Type;
    Lanes x, y, z;
    for (int i = 0; i < N; ++i) x[i] = v[i].x, y[i] = v[i].y, z[i] = v[i].z;
    // The point times the transform, as scene::transformPoint adds its terms.
    const Lanes cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const Lanes cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    const Lanes cz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    const Lanes sx = left + halfW * (1.0f + cx * front / (cz * field));
    const Lanes sy = top + halfH * (1.0f - cy * front * w / (cz * field * h));
    const Lanes sz = depthScale * (1.0f - front / cz);
    // Clamped to the rectangle lane by lane, as std::clamp does: min(max(v, low), high).
    const Lanes zero = {}, low = zero + left, high = zero + right, lowY = zero + top, highY = zero + bottom;
    const Lanes atLeastX = sx < low ? low : sx, atLeastY = sy < lowY ? lowY : sy;
    const Lanes cx2 = high < atLeastX ? high : atLeastX, cy2 = highY < atLeastY ? highY : atLeastY;
    // Then the points in front, in order.
    ClipStatus grown = clip;
    for (int i = 0; i < n; ++i)
      if (cz[i] > 0) grow(grown, cx2[i], cy2[i], sz[i]);
    clip = grown;
  }

  // n < N vertices: copied ahead of zero vertices, whose points are worked out and never read.
  template <int N>
  [[gnu::always_inline]] inline void partialGroup(const Vertex* v, int n, ClipStatus& clip) const {
    Vertex padded[N];
    std::copy(v, v + n, padded);
    group<N>(padded, n, clip);
  }
};

// A viewport's rectangle and view volume, compared bit by bit from draw to draw.
struct Frustum {
  int x = 0, y = 0, w = 0, h = 0;
  float field = 0, front = 0, back = 0;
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
  bool worldViewKnown = false;
  // The viewport's rectangle and view volume at the last draw, the projection they and the
  // product make, and the constants of the clip extents worked out from that.
  Frustum frustum;
  Projection projection;
  ExtentsOf extents;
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

// Called only while draws are recorded.
void record(State& s, test::DrawRecord::Kind kind, int count, const DeviceObj& d) {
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

// Whether two transforms are the same in every bit.
bool sameBits(const scene::Mat4& a, const scene::Mat4& b) {
  uint32_t x[16], y[16];
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  uint32_t differ = 0;
  for (int i = 0; i < 16; ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

// The scene's objects are read in place: a draw takes no references and looks each up once.
// The result is kept in the state until the next draw.
const Projection* projectionOf(State& s, const DeviceObj& d) {
  const scene::detail::Viewport3DObj* view3d = scene::detail::get(d.viewport.handle);
  const scene::detail::ViewportObj* v = view3d ? scene::detail::get(view3d->viewport) : nullptr;
  const scene::detail::FrameObj* camera = v ? scene::detail::get(v->camera) : nullptr;
  if (!camera) return nullptr;
  // The camera and the world transform mostly stay from draw to draw: the view and the product
  // are worked out again only when a transform they come from differs in any bit.
  const scene::Mat4& cameraWorld = scene::detail::worldOf(*camera);
  if (!s.viewKnown || !sameBits(cameraWorld, s.cameraWorld)) {
    s.cameraWorld = cameraWorld;
    s.view = scene::inverse(cameraWorld);
    s.viewKnown = true;
    s.worldViewKnown = false;
  }
  if (!s.view) return nullptr;
  Projection& p = s.projection;
  bool changed = false;
  if (!s.worldViewKnown || !sameBits(s.world, s.drawWorld)) {
    s.drawWorld = s.world;
    p.worldView = s.world * *s.view;
    s.worldViewKnown = true;
    changed = true;
  }
  const Frustum frustum{v->x, v->y, v->w, v->h, v->field, v->front, v->back};
  if (changed || std::memcmp(&frustum, &s.frustum, sizeof frustum) != 0) {
    s.frustum = frustum;
    p.x = v->x, p.y = v->y, p.width = v->w, p.height = v->h;
    p.field = v->field, p.front = v->front, p.back = v->back;
    s.extents = ExtentsOf(p);
  }
  return &p;
}

// Longer strips (an effect's trail) in groups of 8 vertices, one AVX2 vector where the
// processor has it (no FMA: each product is rounded as in the one-point formula).
#if defined(__x86_64__)
#define VELK_AVX2_CLONE [[gnu::target_clones("avx2", "default")]]
#else
#define VELK_AVX2_CLONE
#endif
VELK_AVX2_CLONE void extentsOfLong(const ExtentsOf& e, const Vertex* v, int count, ClipStatus& extents) {
  ClipStatus clip = extents;
  int base = 0;
  for (; base + 8 <= count; base += 8) e.group<8>(v + base, 8, clip);
  if (base < count) e.partialGroup<8>(v + base, count - base, clip);
  extents = clip;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

DeviceObj::~DeviceObj() {
  if (g_lastDevice.object == this) g_lastDevice = {};
  scene::release(viewport);
}

TextureObj::~TextureObj() {
  gl::flushBatch();  // strips waiting to be drawn may use it
  state().textureNumbers.erase(number);
  release(surface);
}

Pools* g_pools = nullptr;
LastDevice g_lastDevice;

DeviceObj* lookUpDevice(Device3DRef h) {
  DeviceObj* d = devices().get(h);
  if (d) g_lastDevice = {h, d};
  return d;
}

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

Status Device3D::beginScene() const { return devices().get(h_) ? Status::Ok : Status::InvalidObject; }
Status Device3D::endScene() const { return devices().get(h_) ? Status::Ok : Status::InvalidObject; }

Status Device3D::setCurrentViewport(const scene::Viewport3D& viewport) const {
  DeviceObj* d = deviceOf(h_);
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
  DeviceObj* d = deviceOf(h_);
  if (!d) return Status::InvalidObject;
  State& s = render_internal::state();
  MaterialObj* m = byNumber(d->lightMaterial, s.materialNumbers, s.materialCache, materials());
  if (!m) return Status::InvalidObject;  // no lighting material: nothing to draw with
  const Projection* p = projectionOf(s, *d);
  if (!p) return Status::Failed;
  if (count < 3 || !vertices) return Status::Ok;
  if (s.recordDraws) record(s, test::DrawRecord::Strip, count, *d);
  // Most strips are quads: one vector of 4 and no set-up of blocks.
  const ExtentsOf& extents = s.extents;
  if (count <= 4) {
    ClipStatus clip = d->clip;
    if (count == 4)
      extents.group<4>(vertices, 4, clip);
    else
      extents.partialGroup<4>(vertices, count, clip);
    d->clip = clip;
  } else {
    extentsOfLong(extents, vertices, count, d->clip);
  }
  if (!gl::available()) return Status::Ok;  // the null renderer: the clip extents are all a draw leaves
  const Color lit{clamp01(m->desc.emissive.r), clamp01(m->desc.emissive.g), clamp01(m->desc.emissive.b),
                  clamp01(m->desc.diffuse.a)};
  gl::drawStrip(setupOf(h_, *d), *p, vertices, count, lit);
  return Status::Ok;
}

Status Device3D::drawStripTL(const TLVertex* vertices, int count) const {
  DeviceObj* d = deviceOf(h_);
  if (!d) return Status::InvalidObject;
  if (count < 3 || !vertices) return Status::Ok;
  if (State& s = render_internal::state(); s.recordDraws) record(s, test::DrawRecord::StripTL, count, *d);
  const auto px = detail::shapeOf(d->backBuffer);
  const int w = px ? px->width : 0, h = px ? px->height : 0;
  // Clamped to the back buffer as std::clamp does.
  for (int i = 0; i < count; ++i)
    grow(d->clip, std::clamp(vertices[i].x, 0.0f, static_cast<float>(w)),
         std::clamp(vertices[i].y, 0.0f, static_cast<float>(h)), vertices[i].z);
  if (gl::available()) gl::drawStripTL(setupOf(h_, *d), vertices, count);
  return Status::Ok;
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
