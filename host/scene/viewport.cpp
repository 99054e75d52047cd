// Viewports: camera, field, clipping planes, projection, clear and the render walk.
#include <algorithm>

#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"

namespace host::scene {

using namespace detail;
using host::detail::shouldFail;

namespace detail {

ViewportObj::~ViewportObj() {
  releaseHandle(device);
  releaseHandle(camera);
}

Viewport3DObj::~Viewport3DObj() { releaseHandle(viewport); }

}  // namespace detail

namespace {

// Records what would be drawn when no renderer is plugged in.
class NullBackend : public RenderBackend {
 public:
  Status clear(const ViewportInfo&, uint32_t) override {
    ++clears;
    return Status::Ok;
  }
  void beginRender(const ViewportInfo&, const SceneDevice&) override {
    // The face lists are kept for the next render's records: a steady scene allocates nothing.
    for (test::RecordedDraw& d : draws)
      if (d.faces.capacity()) spare.push_back(std::move(d.faces));
    draws.clear();
  }
  void drawFaces(const DrawItem& item) override {
    std::vector<uint32_t> faces;
    if (!spare.empty()) {
      faces = std::move(spare.back());
      spare.pop_back();
    }
    faces.assign(item.faces.begin(), item.faces.end());
    draws.push_back({item.kind, item.frame.id, std::move(faces), item.transparent, 0, 0});
  }
  void beginUserVisual(const DrawItem& item) override {
    draws.push_back({item.kind, item.frame.id, {}, true, item.userVisual.id, 0});
  }
  void endRender() override {}

  std::vector<test::RecordedDraw> draws;
  std::vector<std::vector<uint32_t>> spare;
  int clears = 0;
};

struct RenderState {
  NullBackend null;
  RenderBackend* backend = nullptr;
  int userVisualFailures = 0;
  RenderBackend& current() { return backend ? *backend : null; }
};

RenderState& renderState() {
  static RenderState s;
  return s;
}

ViewportInfo infoOf(const ViewportObj& v, const Mat4& view) {
  DeviceObj* d = get(v.device);
  return {v.x, v.y, v.w, v.h, v.field, v.front, v.back, view, d ? d->binding.device3D : Device3DRef{}};
}

struct Pending {
  DrawItem item;
  float depth;  // view-space z of the face centroid or the frame origin
};

// Depth-first: a frame's visuals in list order, then its children in list order. The items
// live on between renders (only the first `opaqueCount` and `sortedCount` are this render's),
// so that a steady scene allocates nothing.
struct Collected {
  std::vector<DrawItem> opaque;
  std::vector<Pending> sorted;
  size_t opaqueCount = 0, sortedCount = 0;
  std::vector<std::pair<float, uint32_t>> order, scratch;  // depth and index of each sorted item, far first
  // User visuals may release meshes during the render: their data stays until it ends.
  std::vector<std::shared_ptr<MeshData>> meshes;

  DrawItem& nextOpaque() {
    if (opaqueCount == opaque.size()) opaque.emplace_back();
    return opaque[opaqueCount++];
  }
  Pending& nextSorted() {
    if (sortedCount == sorted.size()) sorted.emplace_back();
    return sorted[sortedCount++];
  }
};

// A render's item of `kind` for frame `f` drawn with `world`, its faces cleared.
DrawItem& reset(DrawItem& item, DrawItem::Kind kind, const FrameObj& f, const Mat4& world) {
  item.kind = kind;
  item.frame = f.self;
  item.world = world;
  item.mesh = nullptr;
  item.faces.clear();
  item.transparent = false;
  item.userVisual = {};
  return item;
}

// `root`: f is the render's root and `parentWorld` its parent's world; otherwise the parent's
// draw matrix, `parentFresh` when worked out anew in this walk.
void collect(const FrameObj& f, const Mat4& parentWorld, bool root, bool parentFresh, const Mat4& view,
             Collected& out) {
  bool fresh = false;
  const Mat4& world = f.drawWorld(parentWorld, root, parentFresh, fresh);
  // The view-space transform, worked out at the frame's first item to sort.
  Mat4 toView;
  bool toViewKnown = false;
  auto viewSpace = [&]() -> const Mat4& {
    if (!toViewKnown) toView = world * view, toViewKnown = true;
    return toView;
  };
  for (const Visual& v : f.visuals) {
    if (v.kind == Visual::Kind::User) {
      Pending& p = out.nextSorted();
      reset(p.item, DrawItem::Kind::UserVisual, f, world).userVisual = {v.id, v.gen};
      p.depth = viewSpace().m[3][2];
      continue;
    }
    MeshBuilderObj* m = get(Handle<MeshBuilderTag>{v.id, v.gen});
    if (!m) continue;
    out.meshes.push_back(m->data);
    const MeshData& mesh = *m->data;
    DrawItem* solid = nullptr;
    for (uint32_t i = 0; i < mesh.faces.size(); ++i) {
      const FaceData& face = mesh.faces[i];
      if ((face.color >> 24) == 0xFF) {
        if (!solid) {
          solid = &reset(out.nextOpaque(), DrawItem::Kind::Faces, f, world);
          solid->mesh = &mesh;
        }
        solid->faces.push_back(i);
        continue;
      }
      Vec3 c{0, 0, 0};
      for (uint32_t idx : face.indices) c = c + mesh.positions[idx];
      if (!face.indices.empty()) c = c * (1.0f / static_cast<float>(face.indices.size()));
      Pending& p = out.nextSorted();
      DrawItem& item = reset(p.item, DrawItem::Kind::Faces, f, world);
      item.mesh = &mesh;
      item.faces.push_back(i);
      item.transparent = true;
      p.depth = transformPoint(c, viewSpace()).z;
    }
  }
  for (auto c : f.children)
    if (FrameObj* child = get(c)) collect(*child, world, false, fresh, view, out);
}

}  // namespace

void setRenderBackend(RenderBackend* backend) {
  renderState().backend = backend;
  if (!backend) {
    renderState().null = NullBackend{};
    renderState().userVisualFailures = 0;
  }
}

Viewport SceneApi::createViewport(const SceneDevice& device, const Frame& camera, int x, int y,
                                  int w, int h) const {
  if (!get(handle) || !get(device.handle) || !frame(camera)) return {};
  if (w <= 0 || h <= 0 || shouldFail("scene.viewport.create")) return {};
  auto v = std::make_unique<ViewportObj>();
  v->device = addRefHandle(device.handle);
  v->camera = addRefHandle(camera.handle);
  v->x = x;
  v->y = y;
  v->w = w;
  v->h = h;
  return wrap<Viewport>(pools().viewports.create(std::move(v)));
}

Status Viewport::setField(float f) const {
  ViewportObj* v = get(handle);
  if (!v) return Status::InvalidObject;
  if (!(f > 0)) return Status::InvalidArgument;
  v->field = f;
  return Status::Ok;
}

Status Viewport::setFront(float d) const {
  ViewportObj* v = get(handle);
  if (!v) return Status::InvalidObject;
  if (!(d > 0) || !(d < v->back)) return Status::InvalidArgument;
  v->front = d;
  return Status::Ok;
}

Status Viewport::setBack(float d) const {
  ViewportObj* v = get(handle);
  if (!v) return Status::InvalidObject;
  if (!(d > v->front)) return Status::InvalidArgument;
  v->back = d;
  return Status::Ok;
}

float Viewport::field() const {
  ViewportObj* v = get(handle);
  return v ? v->field : 0;
}
float Viewport::front() const {
  ViewportObj* v = get(handle);
  return v ? v->front : 0;
}
float Viewport::back() const {
  ViewportObj* v = get(handle);
  return v ? v->back : 0;
}
int Viewport::x() const {
  ViewportObj* v = get(handle);
  return v ? v->x : 0;
}
int Viewport::y() const {
  ViewportObj* v = get(handle);
  return v ? v->y : 0;
}
int Viewport::width() const {
  ViewportObj* v = get(handle);
  return v ? v->w : 0;
}
int Viewport::height() const {
  ViewportObj* v = get(handle);
  return v ? v->h : 0;
}

Frame Viewport::camera() const {
  ViewportObj* v = get(handle);
  return v ? wrap<Frame>(addRefHandle(v->camera)) : Frame{};
}

SceneDevice Viewport::device() const {
  ViewportObj* v = get(handle);
  return v ? wrap<SceneDevice>(addRefHandle(v->device)) : SceneDevice{};
}

std::optional<ScreenPoint> Viewport::project(Vec3 world) const {
  ViewportObj* v = get(handle);
  FrameObj* cam = v ? get(v->camera) : nullptr;
  if (!cam) return std::nullopt;
  const auto& view = inverseWorldOf(*cam);
  if (!view) return std::nullopt;
  const Vec3 p = transformPoint(world, *view);
  if (!(p.z > 0)) return std::nullopt;
  const float w = static_cast<float>(v->w), h = static_cast<float>(v->h);
  ScreenPoint s;
  s.x = static_cast<float>(v->x) + w / 2 * (1 + p.x * v->front / (p.z * v->field));
  s.y = static_cast<float>(v->y) + h / 2 * (1 - p.y * v->front * w / (p.z * v->field * h));
  s.depth = (v->back / (v->back - v->front)) * (1 - v->front / p.z);
  return s;
}

Status Viewport::clear() const {
  ViewportObj* v = get(handle);
  if (!v) return Status::InvalidObject;
  FrameObj* top = get(v->camera);
  while (top && get(top->parent())) top = get(top->parent());
  const uint32_t background = top ? top->background : 0;
  const Mat4 view = top ? inverseWorldOf(*get(v->camera)).value_or(Mat4{}) : Mat4{};
  return renderState().current().clear(infoOf(*v, view), background);
}

Status Viewport::render(const Frame& root) const {
  ViewportObj* v = get(handle);
  FrameObj* r = frame(root);
  if (!v || !r) return Status::InvalidObject;
  const std::optional<Mat4> view = inverseWorldOf(*get(v->camera));
  if (!view) return Status::Failed;
  // One set of items kept for the outermost render; a render from inside a user visual makes its own.
  static Collected kept;
  static int depth = 0;
  std::optional<Collected> own;
  Collected& c = depth == 0 ? kept : own.emplace();
  struct Nesting {
    Collected& c;
    explicit Nesting(Collected& c) : c(c) { ++depth; }
    ~Nesting() {
      --depth;
      c.meshes.clear();
    }
  } nesting(c);
  c.opaqueCount = c.sortedCount = 0;
  const Mat4 rootParent = r->parent() ? worldOf(*get(r->parent())) : Mat4{};
  collect(*r, rootParent, true, false, *view, c);
  // Far to near; equal depths keep their collection order (a merge sort into kept storage).
  c.order.clear();
  for (uint32_t i = 0; i < c.sortedCount; ++i) c.order.emplace_back(c.sorted[i].depth, i);
  c.scratch.resize(c.order.size());
  for (size_t width = 1, n = c.order.size(); width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::merge(c.order.begin() + lo, c.order.begin() + mid, c.order.begin() + mid, c.order.begin() + hi,
                 c.scratch.begin() + lo, [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    c.order.swap(c.scratch);
  }

  RenderState& rs = renderState();
  RenderBackend& backend = rs.current();
  const SceneDevice device = wrap<SceneDevice>(v->device);
  backend.beginRender(infoOf(*v, *view), device);
  for (size_t i = 0; i < c.opaqueCount; ++i) backend.drawFaces(c.opaque[i]);
  for (const auto& [unused, index] : c.order) {
    const Pending& p = c.sorted[index];
    if (p.item.kind == DrawItem::Kind::Faces) {
      backend.drawFaces(p.item);
      continue;
    }
    // The callback may release objects: look the visual up again for each call.
    UserVisualObj* u = get(p.item.userVisual);
    if (!u) continue;
    const UserVisual visual = wrap<UserVisual>(p.item.userVisual);
    const Device3DRef d3d = device.device3D();
    if (u->callback(visual, u->arg, Reason::CanSee, d3d, *this) == 0) continue;
    backend.beginUserVisual(p.item);
    u = get(p.item.userVisual);
    if (!u) continue;
    const int result = u->callback(visual, u->arg, Reason::Render, d3d, *this);
    if (result == 0) ++rs.userVisualFailures;
    if (!rs.backend && !rs.null.draws.empty()) rs.null.draws.back().result = result;
  }
  backend.endRender();
  return Status::Ok;
}

Status Viewport::forceUpdate(int, int, int, int) const {
  return get(handle) ? Status::Ok : Status::InvalidObject;
}

Viewport3D Viewport::direct3DViewport() const {
  ViewportObj* obj = get(handle);
  if (!obj || shouldFail("scene.viewport.d3d")) return {};
  if (get(obj->direct3D)) return wrap<Viewport3D>(addRefHandle(obj->direct3D));
  auto v = std::make_unique<Viewport3DObj>();
  v->viewport = addRefHandle(handle);
  obj->direct3D = pools().viewport3ds.create(std::move(v));
  return wrap<Viewport3D>(obj->direct3D);
}

Viewport Viewport3D::viewport() const {
  Viewport3DObj* v = get(handle);
  return v ? wrap<Viewport>(addRefHandle(v->viewport)) : Viewport{};
}

namespace test {
const std::vector<RecordedDraw>& recordedDraws() { return renderState().null.draws; }
int clearCount() { return renderState().null.clears; }
int userVisualFailures() { return renderState().userVisualFailures; }
}  // namespace test

}  // namespace host::scene
