// Frames: hierarchy, names, destroy callbacks, visuals and lifetime.
#include <algorithm>

#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"

namespace host::scene {

using namespace detail;
using host::detail::shouldFail;

namespace detail {

FrameObj::~FrameObj() {
  // Callbacks first, then visuals, then the children (a child referenced elsewhere survives
  // as a root). The name goes with the object.
  if (!pools().resetting)
    for (auto& [fn, arg] : destroyCallbacks) fn(wrap<Frame>(self), arg);
  for (Visual& v : visuals) releaseVisual(v);
  for (auto& c : children) {
    if (FrameObj* child = get(c)) child->parent = {};
    releaseHandle(c);
  }
}

Mat4 worldOf(const FrameObj& f) {
  Mat4 w = f.local;
  for (FrameObj* p = get(f.parent); p; p = get(p->parent)) w = w * p->local;
  return w;
}

}  // namespace detail

namespace {

bool isAncestorOrSelf(Handle<FrameTag> candidate, const FrameObj* f) {
  for (const FrameObj* p = f; p; p = get(p->parent))
    if (p->self == candidate) return true;
  return false;
}

void unlinkFromParent(FrameObj& child) {
  if (FrameObj* p = get(child.parent)) {
    auto it = std::find(p->children.begin(), p->children.end(), child.self);
    if (it != p->children.end()) p->children.erase(it);
  }
  child.parent = {};
}

}  // namespace

Frame SceneApi::createFrame(const Frame& parent) const {
  if (!get(handle)) return {};
  FrameObj* p = nullptr;
  if (parent && !(p = frame(parent))) return {};
  if (shouldFail("scene.frame.create")) return {};
  auto& pool = pools().frames;
  Frame f = wrap<Frame>(pool.create(std::make_unique<FrameObj>()));
  FrameObj* obj = frame(f);
  obj->self = f.handle;
  if (p) {
    obj->parent = parent.handle;
    p->children.push_back(pool.addRef(f.handle));
  }
  return f;
}

Status Frame::addChild(const Frame& child) const {
  FrameObj* self = frame(*this);
  FrameObj* c = frame(child);
  if (!self || !c) return Status::InvalidObject;
  if (isAncestorOrSelf(child.handle, self)) return Status::InvalidArgument;
  if (shouldFail("scene.frame.addChild")) return Status::Failed;
  if (c->parent == handle) return Status::Ok;
  // The reference moves with the child: the old parent's becomes the new parent's.
  Handle<FrameTag> ref = c->parent ? child.handle : pools().frames.addRef(child.handle);
  unlinkFromParent(*c);
  c->parent = handle;
  self->children.push_back(ref);
  return Status::Ok;
}

Status Frame::deleteChild(const Frame& child) const {
  FrameObj* self = frame(*this);
  FrameObj* c = frame(child);
  if (!self || !c) return Status::InvalidObject;
  if (c->parent != handle) return Status::NotFound;
  unlinkFromParent(*c);
  Handle<FrameTag> ref = child.handle;
  releaseHandle(ref);
  return Status::Ok;
}

std::vector<Frame> Frame::children() const {
  std::vector<Frame> out;
  if (FrameObj* self = frame(*this))
    for (auto c : self->children) out.push_back(wrap<Frame>(addRefHandle(c)));
  return out;
}

Frame Frame::parent() const {
  FrameObj* self = frame(*this);
  return self ? wrap<Frame>(addRefHandle(self->parent)) : Frame{};
}

Status Frame::setName(std::string_view bytes) const {
  FrameObj* self = frame(*this);
  if (!self) return Status::InvalidObject;
  if (self->name != bytes) {
    self->name = std::string(bytes);
    self->nameSeq = ++pools().nameCounter;
  }
  return Status::Ok;
}

std::string Frame::name() const {
  FrameObj* self = frame(*this);
  return self ? self->name : std::string();
}

Frame SceneApi::findNamed(std::string_view bytes) const {
  if (!get(handle) || bytes.empty() || shouldFail("scene.findNamed")) return {};
  Handle<FrameTag> best;
  uint64_t bestSeq = 0;
  pools().frames.forEach([&](Handle<FrameTag> h, const FrameObj& f) {
    if (f.name == bytes && (!best || f.nameSeq < bestSeq)) {
      best = h;
      bestSeq = f.nameSeq;
    }
  });
  return wrap<Frame>(addRefHandle(best));
}

Status Frame::addDestroyCallback(DestroyCallback fn, void* arg) const {
  FrameObj* self = frame(*this);
  if (!self) return Status::InvalidObject;
  if (!fn) return Status::InvalidArgument;
  self->destroyCallbacks.emplace_back(fn, arg);
  return Status::Ok;
}

Status Frame::setSceneBackground(uint32_t argb) const {
  FrameObj* self = frame(*this);
  if (!self) return Status::InvalidObject;
  self->background = argb;
  return Status::Ok;
}

uint32_t Frame::sceneBackground() const {
  FrameObj* self = frame(*this);
  return self ? self->background : 0;
}

namespace {
bool visualAlive(const Visual& v) {
  if (v.kind == Visual::Kind::Mesh) return get(Handle<MeshBuilderTag>{v.id, v.gen}) != nullptr;
  if (v.kind == Visual::Kind::User) return get(Handle<UserVisualTag>{v.id, v.gen}) != nullptr;
  return false;
}
}  // namespace

Status Frame::addVisual(const Visual& visual) const {
  FrameObj* self = frame(*this);
  if (!self || !visualAlive(visual)) return Status::InvalidObject;
  if (shouldFail("scene.frame.addVisual")) return Status::Failed;
  addVisualRef(visual);
  self->visuals.push_back(visual);
  return Status::Ok;
}

Status Frame::deleteVisual(const Visual& visual) const {
  FrameObj* self = frame(*this);
  if (!self || !visualAlive(visual)) return Status::InvalidObject;
  if (shouldFail("scene.frame.deleteVisual")) return Status::Failed;
  auto it = std::find(self->visuals.begin(), self->visuals.end(), visual);
  if (it == self->visuals.end()) return Status::NotFound;
  Visual v = *it;
  self->visuals.erase(it);
  releaseVisual(v);
  return Status::Ok;
}

std::vector<Visual> Frame::visuals() const {
  FrameObj* self = frame(*this);
  return self ? self->visuals : std::vector<Visual>{};
}

}  // namespace host::scene
