// Viewports: camera, field, clipping planes, projection, clear and the render walk.
#include <algorithm>
#include <cstring>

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
  Vec3 centroid;  // a face's, in its frame's coordinates
};

// What a sorted item is ordered by, apart from the items so that the sort and a new view's
// depths read little memory: the view-space z of a face's centroid or of a user visual's frame
// origin, and that origin's row of the frame's world (user visuals).
struct SortKey {
  float depth;
  bool userVisual;
  float origin[4];
};

// Depth-first: a frame's visuals in list order, then its children in list order. The items
// live on between renders (only the first `opaqueCount` and `sortedCount` are this render's),
// so that a steady scene allocates nothing.
//
// The outermost render's lists are kept, and with them each frame's ranges (FrameObj::walkKept):
// a subtree where nothing changed since it was last collected (no mark, no transform worked out
// again, no mesh change anywhere) whose items are still in place (they lie in the last outermost
// render's lists, written or reused then, and this render's items so far end where they begin)
// keeps them; only their depths are worked out again for a new view.
struct Collected {
  std::vector<DrawItem> opaque;
  std::vector<Pending> sorted;
  std::vector<SortKey> keys;  // one per sorted item
  size_t opaqueCount = 0, sortedCount = 0;
  std::vector<std::pair<float, uint32_t>> order, scratch;  // depth and index of each sorted item, far first
  // The mesh builders of the items, and their data held for the render: user visuals may
  // release meshes during the render, their data stays until it ends.
  std::vector<Handle<MeshBuilderTag>> meshBuilders;
  size_t meshCount = 0;
  std::vector<std::shared_ptr<MeshData>> meshes;
  // Kept lists only: this render's number, whether the last one's ranges may be taken (same
  // mesh content), and whether the view changed since.
  bool keeps = false;
  uint64_t serial = 0, meshChanges = 0;
  bool reuse = false, viewChanged = true;
  Mat4 view;

  DrawItem& nextOpaque() {
    if (opaqueCount == opaque.size()) opaque.emplace_back();
    return opaque[opaqueCount++];
  }
  Pending& nextSorted() {
    if (sortedCount == sorted.size()) sorted.emplace_back(), keys.emplace_back();
    return sorted[sortedCount++];
  }
  void addMesh(Handle<MeshBuilderTag> h) {
    if (meshCount == meshBuilders.size()) meshBuilders.emplace_back();
    meshBuilders[meshCount++] = h;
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

// View-space depth of a user visual (its frame's origin) or of a transparent face's centroid;
// `toView` is world·view, worked out on first use.
struct ViewDepth {
  const Mat4& world;
  const Mat4& view;
  Mat4 toView;
  bool known = false;
  float origin() const { return known ? toView.m[3][2] : rowTimes(world, 3, view).z; }
  float of(Vec3 c) {
    if (!known) toView = world * view, known = true;
    return transformPoint(c, toView).z;
  }
};

// `root`: f is the render's root and `parentWorld` its parent's world; otherwise the parent's
// draw matrix, `parentFresh` when worked out anew in this walk. `inPlace`: f's kept ranges
// still hold what it collected (kept lists only).
void collect(const FrameObj& f, const Mat4& parentWorld, bool root, bool parentFresh, bool inPlace,
             const Mat4& view, Collected& out) {
  bool fresh = false;
  const Mat4& world = f.drawWorld(parentWorld, root, parentFresh, fresh);
  KeptItems& kept = f.walkKept;
  if (inPlace && !fresh && !f.walkChanged && kept.opaqueBegin == out.opaqueCount &&
      kept.sortedBegin == out.sortedCount && kept.meshBegin == out.meshCount) {
    if (out.viewChanged) {
      detail::Lanes rows[4];
      std::memcpy(rows, view.m, sizeof rows);
      for (uint32_t i = kept.sortedBegin; i < kept.sortedEnd; ++i) {
        SortKey& key = out.keys[i];
        if (key.userVisual) {
          key.depth = detail::rowTimes(key.origin, rows)[2];
        } else {
          const Pending& p = out.sorted[i];
          ViewDepth depth{p.item.world, view};
          key.depth = depth.of(p.centroid);
        }
      }
    }
    out.opaqueCount = kept.opaqueEnd;
    out.sortedCount = kept.sortedEnd;
    out.meshCount = kept.meshEnd;
    kept.seen = out.serial;
    return;
  }
  const uint64_t descended = kept.descended;
  const uint32_t opaqueBegin = static_cast<uint32_t>(out.opaqueCount);
  const uint32_t sortedBegin = static_cast<uint32_t>(out.sortedCount);
  const uint32_t meshBegin = static_cast<uint32_t>(out.meshCount);
  ViewDepth depth{world, view};
  for (const Visual& v : f.visuals) {
    if (v.kind == Visual::Kind::User) {
      Pending& p = out.nextSorted();
      reset(p.item, DrawItem::Kind::UserVisual, f, world).userVisual = {v.id, v.gen};
      SortKey& key = out.keys[out.sortedCount - 1];
      key.depth = depth.origin();
      key.userVisual = true;
      std::memcpy(key.origin, world.m[3], sizeof key.origin);
      continue;
    }
    const Handle<MeshBuilderTag> builder{v.id, v.gen};
    MeshBuilderObj* m = get(builder);
    if (!m) continue;
    out.addMesh(builder);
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
      p.centroid = c;
      out.keys[out.sortedCount - 1] = {depth.of(c), false, {}};
    }
  }
  for (auto c : f.children)
    if (FrameObj* child = get(c))
      collect(*child, world, false, fresh, inPlace && child->walkKept.seen == descended, view, out);
  if (out.keeps) {
    kept = {out.serial,
            out.serial,
            opaqueBegin,
            static_cast<uint32_t>(out.opaqueCount),
            sortedBegin,
            static_cast<uint32_t>(out.sortedCount),
            meshBegin,
            static_cast<uint32_t>(out.meshCount)};
    f.walkChanged = false;
  }
}

// Far to near; equal depths keep their collection order. Without a NaN that is the order of
// (depth descending, index ascending), whatever the way there: the last render's order, when it
// had as many items, is sorted by insertion, which takes a few steps when little moved. Otherwise,
// or when the insertion moves too much, a merge sort into kept storage.
void sortFarToNear(Collected& c) {
  const size_t n = c.sortedCount;
  bool nan = false;
  for (size_t i = 0; i < n; ++i) nan |= c.keys[i].depth != c.keys[i].depth;
  if (!nan && c.order.size() == n && n > 0) {
    for (auto& [depth, index] : c.order) depth = c.keys[index].depth;
    const auto before = [](const std::pair<float, uint32_t>& a, const std::pair<float, uint32_t>& b) {
      return a.first > b.first || (a.first == b.first && a.second < b.second);
    };
    size_t budget = 8 * n;
    bool done = true;
    for (size_t i = 1; i < n && done; ++i) {
      const auto item = c.order[i];
      size_t j = i;
      for (; j > 0 && before(item, c.order[j - 1]); --j) {
        c.order[j] = c.order[j - 1];
        if (--budget == 0) {
          done = false;
          break;
        }
      }
      c.order[j] = item;
    }
    if (done) return;
  }
  c.order.clear();
  for (uint32_t i = 0; i < n; ++i) c.order.emplace_back(c.keys[i].depth, i);
  c.scratch.resize(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::merge(c.order.begin() + lo, c.order.begin() + mid, c.order.begin() + mid, c.order.begin() + hi,
                 c.scratch.begin() + lo, [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    c.order.swap(c.scratch);
  }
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
  c.opaqueCount = c.sortedCount = c.meshCount = 0;
  bool inPlace = false;
  if (depth > 1) {
    // This walk works drawn transforms out anew, after the outermost render kept its items: the
    // next outermost render takes none of them.
    ++kept.serial;
  } else {
    c.keeps = true;
    inPlace = c.meshChanges == pools().meshChanges && r->walkKept.seen == c.serial && c.serial != 0;
    c.meshChanges = pools().meshChanges;
    c.viewChanged = std::memcmp(&c.view, &*view, sizeof c.view) != 0;
    c.view = *view;
    ++c.serial;
  }
  const Mat4 rootParent = r->parent() ? worldOf(*get(r->parent())) : Mat4{};
  collect(*r, rootParent, true, false, inPlace, *view, c);
  for (size_t i = 0; i < c.meshCount; ++i)
    if (MeshBuilderObj* m = get(c.meshBuilders[i])) c.meshes.push_back(m->data);
  sortFarToNear(c);

  RenderState& rs = renderState();
  RenderBackend& backend = rs.current();
  const SceneDevice device = wrap<SceneDevice>(v->device);
  backend.beginRender(infoOf(*v, *view), device);
  for (size_t i = 0; i < c.opaqueCount; ++i) backend.drawFaces(c.opaque[i]);
  for (size_t k = 0; k < c.order.size(); ++k) {
    const Pending& p = c.sorted[c.order[k].second];
    // The items lie in sort order all over their list: the next one is asked for early.
    if (k + 1 < c.order.size()) {
      const Pending& next = c.sorted[c.order[k + 1].second];
      __builtin_prefetch(&next.item.kind);
      __builtin_prefetch(&next.item.userVisual);
    }
    if (p.item.kind == DrawItem::Kind::Faces) {
      backend.drawFaces(p.item);
      continue;
    }
    // The callback may release objects: look the visual up again for each call.
    UserVisualObj* u = get(p.item.userVisual);
    if (!u) continue;
    const UserVisual visual = wrap<UserVisual>(p.item.userVisual);
    const DeviceObj* d = get(device.handle);
    const Device3DRef d3d = d ? d->binding.device3D : Device3DRef{};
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

namespace {
// The first immediate-mode view of a viewport, or one after the last was released.
[[gnu::noinline]] Viewport3D newDirect3DViewport(ViewportObj& obj, Handle<ViewportTag> handle) {
  auto v = std::make_unique<Viewport3DObj>();
  v->viewport = addRefHandle(handle);
  obj.direct3D = pools().viewport3ds.create(std::move(v));
  return wrap<Viewport3D>(obj.direct3D);
}
}  // namespace

// Asked for at every user visual's render: the common case, a live view, stays a short call.
Viewport3D Viewport::direct3DViewport() const {
  ViewportObj* obj = get(handle);
  if (!obj || shouldFail("scene.viewport.d3d")) return {};
  if (get(obj->direct3D)) return wrap<Viewport3D>(addRefHandle(obj->direct3D));
  return newDirect3DViewport(*obj, handle);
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
