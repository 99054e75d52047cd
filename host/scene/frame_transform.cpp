// Frames: local and world transforms. W(F) = L(F)·W(parent); "relative to R" means in R's
// coordinates with R's full world transform, as the transforms stand before the call.
#include <cmath>

#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"

namespace host::scene {

using namespace detail;
using host::detail::shouldFail;

namespace {

// The first test keeps a root from matching an empty ref, since both handles would be null.
bool isParent(const FrameObj& f, const Frame& ref) { return f.parent() && f.parent() == ref.handle; }

// The frame's origin in ref's coordinates.
std::optional<Vec3> originIn(const FrameObj& f, const Frame& ref) {
  // The first two cases need no inverse, so they answer even when ref's world transform is
  // singular, and they add no rounding. The callers have already checked that ref is alive.
  if (ref.handle == f.self) return Vec3{0, 0, 0};
  if (isParent(f, ref)) return f.local().translationPart();
  const auto& inv = inverseWorldOf(*frame(ref));
  if (!inv) return std::nullopt;
  return transformPoint(worldOf(f).translationPart(), *inv);
}

// A direction given in ref's coordinates, carried into the parent's coordinates of f.
std::optional<Vec3> directionInParent(const FrameObj& f, const Frame& ref, Vec3 d) {
  if (isParent(f, ref)) return d;
  const Vec3 world = transformDirection(d, worldOf(*frame(ref)));
  // A root has no parent space, so world coordinates are already the ones its local transform
  // uses.
  if (!f.parent()) return world;
  const auto& inv = inverseWorldOf(*get(f.parent()));
  if (!inv) return std::nullopt;
  return transformDirection(world, *inv);
}

// Builds the axes from dir and the part of up at right angles to it. With dir (0,0,2) and up
// (0,1,1), z is (0,0,1), y is (0,1,0) and x = y × z is (1,0,0). The new rows have unit length, so
// any scale in the old local is lost, while the position stays.
Status orient(FrameObj& f, const Frame& ref, Vec3 dir, Vec3 up) {
  auto d = directionInParent(f, ref, dir);
  auto u = directionInParent(f, ref, up);
  if (!d || !u) return Status::Failed;
  const float dl = length(*d), ul = length(*u);
  // Written as !(dl > 0) so that NaN is refused along with zero.
  if (!(dl > 0) || !(ul > 0) || !std::isfinite(dl) || !std::isfinite(ul))
    return Status::InvalidArgument;
  const Vec3 z = *d * (1.0f / dl);
  const Vec3 yRaw = *u - z * dot(*u, z);
  const float yl = length(yRaw);
  if (!(yl > 1e-6f * ul)) return Status::InvalidArgument;  // up parallel to dir
  const Vec3 y = yRaw * (1.0f / yl);
  const Vec3 x = cross(y, z);
  Mat4 l = f.local();
  l.setRow(0, x);
  l.setRow(1, y);
  l.setRow(2, z);
  l.m[0][3] = l.m[1][3] = l.m[2][3] = 0;
  f.setLocal(l);
  return Status::Ok;
}

// Visits only the subtrees that hold a turning frame.
void moveSubtree(FrameObj& f, float delta) {
  // The rotation stands on the left, so it acts first, in the frame's own coordinates about its
  // own origin. The position row comes through unchanged.
  if (f.rotationAngle() != 0)
    f.setLocal(Mat4::rotation(f.rotationAxis(), f.rotationAngle() * delta) * f.local());
  for (auto c : f.children)
    if (FrameObj* child = get(c); child && child->turning()) moveSubtree(*child, delta);
}

}  // namespace

Status Frame::setPosition(const Frame& ref, float x, float y, float z) const {
  FrameObj* f = frame(*this);
  if (!f || !frame(ref)) return Status::InvalidObject;
  if (shouldFail("scene.frame.setPosition")) return Status::Failed;
  const Vec3 p{x, y, z};
  Vec3 t;
  if (ref.handle == handle) {
    // Relative to itself, the point goes through the current local into the parent's space: an
    // unrotated frame at (5,0,0) given (1,0,0) moves to (6,0,0).
    t = transformPoint(p, f->local());
  } else if (isParent(*f, ref)) {
    t = p;
  } else {
    // Goes from ref to world, then from world into the parent's space, where the position row is
    // expressed.
    t = transformPoint(p, worldOf(*frame(ref)));
    if (f->parent()) {
      const auto& inv = inverseWorldOf(*get(f->parent()));
      if (!inv) return Status::Failed;
      t = transformPoint(t, *inv);
    }
  }
  Mat4 l = f->local();
  l.setRow(3, t);
  f->setLocal(l);
  return Status::Ok;
}

std::optional<Vec3> Frame::getPosition(const Frame& ref) const {
  FrameObj* f = frame(*this);
  if (!f || !frame(ref) || shouldFail("scene.frame.getPosition")) return std::nullopt;
  return originIn(*f, ref);
}

Status Frame::setOrientation(const Frame& ref, Vec3 dir, Vec3 up) const {
  FrameObj* f = frame(*this);
  if (!f || !frame(ref)) return Status::InvalidObject;
  if (shouldFail("scene.frame.setOrientation")) return Status::Failed;
  return orient(*f, ref, dir, up);
}

// Up is +y of ref, not of the world. Looking along that axis, or at a target in the same place,
// gives InvalidArgument from orient() and leaves the frame unturned.
Status Frame::lookAt(const Frame& target, const Frame& ref) const {
  FrameObj* f = frame(*this);
  FrameObj* t = frame(target);
  if (!f || !t || !frame(ref)) return Status::InvalidObject;
  auto to = originIn(*t, ref);
  auto from = originIn(*f, ref);
  if (!to || !from) return Status::Failed;
  return orient(*f, ref, *to - *from, Vec3{0, 1, 0});
}

Status Frame::addScale(Combine combine, float sx, float sy, float sz) const {
  FrameObj* f = frame(*this);
  if (!f) return Status::InvalidObject;
  const Mat4 s = Mat4::scale({sx, sy, sz});
  // The scale stands on the right and so acts after the local transform, stretching the position
  // too: (1,2,3) scaled by 2 becomes (2,4,6). Replace drops rotation and position altogether.
  f->setLocal(combine == Combine::Replace ? s : f->local() * s);
  return Status::Ok;
}

// The axis is stored in the frame's own coordinates, because moveSubtree() applies the turn there.
// It is converted once, so later movement of ref does not redirect it.
Status Frame::setRotation(const Frame& ref, Vec3 axis, float radiansPerTick) const {
  FrameObj* f = frame(*this);
  if (!f || !frame(ref)) return Status::InvalidObject;
  Vec3 a = axis;
  // Stopping a rotation skips the conversion, so it works even on a frame whose world has no
  // inverse.
  if (ref.handle != handle && radiansPerTick != 0 && length(axis) > 0) {
    const auto& inv = inverseWorldOf(*f);
    if (!inv) return Status::Failed;
    a = transformDirection(transformDirection(axis, worldOf(*frame(ref))), *inv);
  }
  const float l = length(a);
  // A zero speed or an unusable axis stops the turning and still counts as success.
  if (radiansPerTick == 0 || !(l > 0) || !std::isfinite(l)) {
    f->setRotation({}, 0);
    return Status::Ok;
  }
  f->setRotation(a * (1.0f / l), radiansPerTick);
  return Status::Ok;
}

// delta scales the stored angle: 0.1 radians per tick with delta 2 turns by 0.2. The count lets a
// subtree at rest return at once.
Status Frame::move(float delta) const {
  FrameObj* f = frame(*this);
  if (!f) return Status::InvalidObject;
  if (f->turning()) moveSubtree(*f, delta);
  return Status::Ok;
}

// Takes F to world, then world into ref's space; empty when ref's world is singular.
std::optional<Mat4> Frame::transform(const Frame& ref) const {
  FrameObj* f = frame(*this);
  FrameObj* r = frame(ref);
  if (!f || !r) return std::nullopt;
  const auto& inv = inverseWorldOf(*r);
  if (!inv) return std::nullopt;
  return worldOf(*f) * *inv;
}

std::optional<Mat4> Frame::local() const {
  FrameObj* f = frame(*this);
  if (!f) return std::nullopt;
  return f->local();
}

std::optional<Mat4> Frame::world() const {
  FrameObj* f = frame(*this);
  if (!f) return std::nullopt;
  return worldOf(*f);
}

}  // namespace host::scene
