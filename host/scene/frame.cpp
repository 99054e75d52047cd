// Frames: hierarchy, names, destroy callbacks, visuals and lifetime.
#include <algorithm>
#include <cstring>

#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"

namespace host::scene {

using namespace detail;
using host::detail::shouldFail;

namespace detail {

// Detaching must come first: setParent() reaches the ancestors through parent_ to take this
// subtree off their counts.
FrameObj::~FrameObj() {
  setParent({});  // the ancestors no longer count this subtree's turning frames
  // Callbacks first, then visuals, then the children (a child referenced elsewhere survives
  // as a root). The name goes with the object.
  if (!pools().resetting)
    for (auto& [fn, arg] : destroyCallbacks) fn(wrap<Frame>(self), arg);
  // Gives back the reference that addVisual() took for each entry.
  for (Visual& v : visuals) releaseVisual(v);
  for (auto& c : children) {
    if (FrameObj* child = get(c)) child->setParent({});
    releaseHandle(c);
  }
}

// Compares bits, not values: 0 against -0 counts as a change, while a NaN with the same bits does
// not. An equal matrix leaves the kept world transforms of the whole subtree in place.
void FrameObj::setLocal(const Mat4& m) {
  if (std::memcmp(&m, &local_, sizeof m) == 0) return;  // the same bits: nothing to drop
  local_ = m;
  dropWorld();
  if (const FrameObj* p = get(parent_)) p->markChanged();
}

// Moves only the upward link and the turning counts; the children lists are the caller's work.
// With 3 turning frames in the subtree, the old ancestors lose 3 and the new ones gain 3, while
// this frame's own count goes 3, 0, 3. The first addTurning() must run before parent_ changes, the
// second after.
void FrameObj::setParent(Handle<FrameTag> p) {
  const int64_t n = turning_;
  if (n) addTurning(-n);
  markChanged();  // the old parent loses this child
  parent_ = p;
  if (n) addTurning(n);
  dropWorld();
  markChanged();
}

// An angle of zero means not turning. Only a switch between the two states is counted, so a new
// speed for a frame already turning does not count it twice.
void FrameObj::setRotation(Vec3 axis, float angle) {
  const bool was = rotationAngle_ != 0, is = angle != 0;
  rotationAxis_ = axis;
  rotationAngle_ = angle;
  if (was != is) addTurning(is ? 1 : -1);
}

// turning_ counts the turning frames in the subtree, this one included, so a change has to reach
// every ancestor. The sum is signed 64-bit before it is narrowed: 5 with n = -2 gives 3.
void FrameObj::addTurning(int64_t n) {
  turning_ = static_cast<uint32_t>(turning_ + n);
  for (FrameObj* p = get(parent_); p; p = get(p->parent_)) p->turning_ = static_cast<uint32_t>(p->turning_ + n);
}

// worldInverse() calls world() first, so a kept inverse implies a kept world and needs no test of
// its own.
void FrameObj::dropWorld() const {
  if (!worldKept_ && !drawKept_) return;  // then no frame under this one keeps either
  worldKept_ = inverseKept_ = drawKept_ = false;
  for (auto c : children)
    if (FrameObj* child = get(c)) child->dropWorld();
}

// The parents' worlds are kept by the recursion but not used in the product: local_ times the
// parent's world would group the factors differently and could round to other bits. The reference
// returned is to the kept matrix, which a later call may overwrite.
const Mat4& FrameObj::world() const {
  if (worldKept_) return world_;
  FrameObj* first = get(parent_);
  if (first) first->world();  // kept first: a kept world needs its parent's kept
  // L(F)·L(parent)·L(grandparent)·… multiplied from the left.
  Mat4 w = local_;
  for (FrameObj* p = first; p; p = get(p->parent_)) w = w * p->local_;
  world_ = w;
  worldKept_ = true;
  return world_;
}

// A singular world gives an empty inverse, and that answer is kept as well until dropWorld()
// clears it.
const std::optional<Mat4>& FrameObj::worldInverse() const {
  if (!inverseKept_) {
    inverse_ = inverse(world());
    inverseKept_ = true;
  }
  return inverse_;
}

}  // namespace detail

namespace {

bool isAncestorOrSelf(Handle<FrameTag> candidate, const FrameObj* f) {
  for (const FrameObj* p = f; p; p = get(p->parent()))
    if (p->self == candidate) return true;
  return false;
}

// Erases the list entry without releasing the reference it stood for. The caller inherits that
// reference: addChild() hands it to the new parent, deleteChild() releases it.
void unlinkFromParent(FrameObj& child) {
  if (FrameObj* p = get(child.parent())) {
    auto it = std::find(p->children.begin(), p->children.end(), child.self);
    if (it != p->children.end()) p->children.erase(it);
  }
  child.setParent({});
}

}  // namespace

Frame SceneApi::createFrame(const Frame& parent) const {
  if (!get(handle)) return {};
  FrameObj* p = nullptr;
  // A parent that is given but dead fails the call instead of quietly making a root.
  if (parent && !(p = frame(parent))) return {};
  if (shouldFail("scene.frame.create")) return {};
  auto& pool = pools().frames;
  Frame f = wrap<Frame>(pool.create(std::make_unique<FrameObj>()));
  FrameObj* obj = frame(f);
  obj->self = f.handle;
  if (p) {
    obj->setParent(parent.handle);
    // The parent's list holds a reference of its own, beside the one returned to the caller.
    p->children.push_back(pool.addRef(f.handle));
  }
  return f;
}

Status Frame::addChild(const Frame& child) const {
  FrameObj* self = frame(*this);
  FrameObj* c = frame(child);
  if (!self || !c) return Status::InvalidObject;
  // Refuses a cycle: if B lies under A, adding A to B would make the walks up the parents endless.
  // Adding a frame to itself is refused by the same test.
  if (isAncestorOrSelf(child.handle, self)) return Status::InvalidArgument;
  if (shouldFail("scene.frame.addChild")) return Status::Failed;
  if (c->parent() == handle) return Status::Ok;
  // The reference moves with the child: the old parent's becomes the new parent's.
  Handle<FrameTag> ref = c->parent() ? child.handle : pools().frames.addRef(child.handle);
  // Clears parent(), so the choice of reference above has to be made before it.
  unlinkFromParent(*c);
  c->setParent(handle);
  self->children.push_back(ref);
  return Status::Ok;
}

// Drops the list's reference, which destroys the child if no one else holds one. The release goes
// through a copy because child is const.
Status Frame::deleteChild(const Frame& child) const {
  FrameObj* self = frame(*this);
  FrameObj* c = frame(child);
  if (!self || !c) return Status::InvalidObject;
  if (c->parent() != handle) return Status::NotFound;
  unlinkFromParent(*c);
  Handle<FrameTag> ref = child.handle;
  releaseHandle(ref);
  return Status::Ok;
}

// Each returned frame carries an added reference that the caller must release.
std::vector<Frame> Frame::children() const {
  std::vector<Frame> out;
  if (FrameObj* self = frame(*this))
    for (auto c : self->children) out.push_back(wrap<Frame>(addRefHandle(c)));
  return out;
}

Frame Frame::parent() const {
  FrameObj* self = frame(*this);
  return self ? wrap<Frame>(addRefHandle(self->parent())) : Frame{};
}

Status Frame::setName(std::string_view bytes) const {
  FrameObj* self = frame(*this);
  if (!self) return Status::InvalidObject;
  // Setting the same name again keeps the old sequence number, and with it the frame's place in
  // findNamed().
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

// Among frames sharing a name, the one that got it earliest wins: with sequence numbers 4 and 2
// the second is returned, whatever order the pool is walked in. An empty name finds nothing, or
// any unnamed frame would match.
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

// Duplicates are not filtered: the same pair added twice is called twice.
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

// The same visual may be added more than once; each entry holds its own reference.
Status Frame::addVisual(const Visual& visual) const {
  FrameObj* self = frame(*this);
  if (!self || !visualAlive(visual)) return Status::InvalidObject;
  if (shouldFail("scene.frame.addVisual")) return Status::Failed;
  addVisualRef(visual);
  self->visuals.push_back(visual);
  self->markChanged();
  return Status::Ok;
}

Status Frame::deleteVisual(const Visual& visual) const {
  FrameObj* self = frame(*this);
  if (!self || !visualAlive(visual)) return Status::InvalidObject;
  if (shouldFail("scene.frame.deleteVisual")) return Status::Failed;
  auto it = std::find(self->visuals.begin(), self->visuals.end(), visual);
  if (it == self->visuals.end()) return Status::NotFound;
  // Removes only the first match. The entry is copied out and erased before the release, so the
  // list no longer names the visual when its reference goes.
  Visual v = *it;
  self->visuals.erase(it);
  self->markChanged();
  releaseVisual(v);
  return Status::Ok;
}

// Unlike children(), this adds no references: the copies stay usable only while something else
// keeps the visuals alive.
std::vector<Visual> Frame::visuals() const {
  FrameObj* self = frame(*this);
  return self ? self->visuals : std::vector<Visual>{};
}

}  // namespace host::scene
