/*
 * Builds and inverts the matrices that frame transforms are composed of, and blends quaternion
 * keys. The functions share no state: each takes values and returns a new one. A new Mat4 starts
 * as the identity, so the builders write only the elements that differ. Quaternions pass through
 * slerp() and then toMatrix(), which needs unit length; that is why slerp() normalises its linear
 * blend.
 */
#include "host/scene/math.hpp"

#include <cmath>

namespace host::scene {


Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.setRow(3, t);
  return r;
}

Mat4 Mat4::scale(Vec3 s) {
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

// The axis must have unit length, or the result also distorts. For +y and a quarter turn, c = 0
// and s = t = 1, so row 2 becomes (1,0,0): +z goes to +x.
Mat4 Mat4::rotation(Vec3 a, float angle) {
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  Mat4 r;
  r.m[0][0] = c + t * a.x * a.x;
  r.m[0][1] = t * a.x * a.y + s * a.z;
  r.m[0][2] = t * a.x * a.z - s * a.y;
  r.m[1][0] = t * a.y * a.x - s * a.z;
  r.m[1][1] = c + t * a.y * a.y;
  r.m[1][2] = t * a.y * a.z + s * a.x;
  r.m[2][0] = t * a.z * a.x + s * a.y;
  r.m[2][1] = t * a.z * a.y - s * a.x;
  r.m[2][2] = c + t * a.z * a.z;
  return r;
}



Vec3 transformDirection(Vec3 d, const Mat4& m) {
  return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
          d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
          d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}

std::optional<Mat4> inverse(const Mat4& a) {
  const auto& m = a.m;
  const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  // The limit applies to the determinant, which shrinks with the cube of a uniform scale: 0.001
  // gives 1e-9 and passes, 1e-11 gives 1e-33 and is refused.
  if (!std::isfinite(det) || std::fabs(det) < 1e-30f) return std::nullopt;
  const float k = 1.0f / det;
  Mat4 r;
  r.m[0][0] = c00 * k;
  r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
  r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
  r.m[1][0] = c01 * k;
  r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
  r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
  r.m[2][0] = c02 * k;
  r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
  r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
  // The translation row of the inverse is −t·(3x3)⁻¹.
  const Vec3 t = transformDirection(a.translationPart(), r);
  r.setRow(3, {-t.x, -t.y, -t.z});
  return r;
}

Mat4 toMatrix(Quat q) {
  const float w = q.w, x = q.x, y = q.y, z = q.z;
  Mat4 r;
  r.m[0][0] = 1 - 2 * (y * y + z * z);
  r.m[0][1] = 2 * (x * y + w * z);
  r.m[0][2] = 2 * (x * z - w * y);
  r.m[1][0] = 2 * (x * y - w * z);
  r.m[1][1] = 1 - 2 * (x * x + z * z);
  r.m[1][2] = 2 * (y * z + w * x);
  r.m[2][0] = 2 * (x * z + w * y);
  r.m[2][1] = 2 * (y * z - w * x);
  r.m[2][2] = 1 - 2 * (x * x + y * y);
  return r;
}

Quat slerp(Quat q0, Quat q1, float u) {
  float d = q0.w * q1.w + q0.x * q1.x + q0.y * q1.y + q0.z * q1.z;
  // q and -q are the same rotation; flipping one takes the shorter way round.
  if (d < 0) {
    q1 = {-q1.w, -q1.x, -q1.y, -q1.z};
    d = -d;
  }
  // Rounding can lift the product of unit quaternions just above 1, where acos gives NaN.
  if (d > 1) d = 1;
  float a, b;
  // For close keys sin(omega) nears zero and the division below would break down.
  if (d > 0.9995f) {
    a = 1 - u;
    b = u;
  } else {
    const float omega = std::acos(d);
    const float s = std::sin(omega);
    a = std::sin((1 - u) * omega) / s;
    b = std::sin(u * omega) / s;
  }
  Quat q{a * q0.w + b * q1.w, a * q0.x + b * q1.x, a * q0.y + b * q1.y, a * q0.z + b * q1.z};
  if (d > 0.9995f) {
    const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    q = {q.w / n, q.x / n, q.y / n, q.z / n};
  }
  return q;
}

}  // namespace host::scene
