// Animation sets: each bound frame's local transform recomputed from its keys at a time.
#include "host/scene/objects.hpp"

namespace host::scene {

using namespace detail;

namespace {

Vec3 lerp(Vec3 a, Vec3 b, float u) { return a + (b - a) * u; }
Quat lerp(Quat a, Quat b, float u) { return slerp(a, b, u); }
Mat4 lerp(const Mat4& a, const Mat4& b, float u) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[i][j] + (b.m[i][j] - a.m[i][j]) * u;
  return r;
}

// The value at time t: clamped to the first and last key, interpolated between keys. The clamp
// is deliberate whatever the file's open/closed option: scripts drive times to their range ends.
template <class V>
V sample(const std::vector<std::pair<float, V>>& keys, float t) {
  if (!(t > keys.front().first)) return keys.front().second;
  if (!(t < keys.back().first)) return keys.back().second;
  size_t k = 0;
  while (keys[k + 1].first <= t) ++k;
  const float u = (t - keys[k].first) / (keys[k + 1].first - keys[k].first);
  return lerp(keys[k].second, keys[k + 1].second, u);
}

Mat4 pose(const AnimationTrack& tr, float t) {
  if (!tr.matrices.empty()) return sample(tr.matrices, t);
  const Vec3 s = tr.scales.empty() ? tr.restScale : sample(tr.scales, t);
  const Mat4 r = tr.rotations.empty() ? tr.restRotation : toMatrix(sample(tr.rotations, t));
  Mat4 l;  // S·R·T
  for (int i = 0; i < 3; ++i) l.setRow(i, r.row(i) * (&s.x)[i]);
  l.setRow(3, tr.positions.empty() ? tr.restTranslation : sample(tr.positions, t));
  return l;
}

}  // namespace

Status AnimationSet::setTime(float t) const {
  AnimationSetObj* set = get(handle);
  if (!set) return Status::InvalidObject;
  for (const AnimationTrack& tr : set->tracks) {
    FrameObj* f = get(tr.frame);
    if (!f) continue;  // destroyed frames drop out
    if (tr.matrices.empty() && tr.rotations.empty() && tr.scales.empty() && tr.positions.empty())
      continue;
    f->setLocal(pose(tr, t));
  }
  return Status::Ok;
}

}  // namespace host::scene
