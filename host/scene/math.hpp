// Vectors, 4x4 matrices and quaternions of the scene graph.
//
// Row vectors: p' = p·M, translation in the last row. Left-handed, +y up; a positive rotation
// about +y turns +z towards +x. Everything is float arithmetic.
#pragma once

#include <cmath>
#include <cstring>
#include <optional>

namespace host::scene {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// The small operations are inline: they run in every tick's collision and transform work.
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Standard formula: (a.y b.z − a.z b.y, a.z b.x − a.x b.z, a.x b.y − a.y b.x).
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  friend bool operator==(const Mat4&, const Mat4&) = default;

  static Mat4 identity() { return Mat4{}; }
  static Mat4 translation(Vec3 t);
  static Mat4 scale(Vec3 s);
  // Rotation by angle radians about a unit axis; for +y it maps +z to (sin θ, 0, cos θ).
  static Mat4 rotation(Vec3 axis, float angle);

  Vec3 row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
  void setRow(int i, Vec3 v) { m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; }
  Vec3 translationPart() const { return row(3); }
};

// a·b: apply a first, then b.
// Each row of the result is worked out four columns at once; every element still sums
// 0 + a[i][0]*b[0][j] + ... + a[i][3]*b[3][j] in that order, so results are the same bits.
// rowTimes(a, i, b) is row i of a·b alone, the same bits.
namespace detail {
typedef float Lanes __attribute__((vector_size(16)));
inline Lanes rowTimes(const float (&row)[4], const Lanes (&rows)[4]) {
  Lanes sum = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) sum += row[k] * rows[k];
  return sum;
}
}  // namespace detail
inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  detail::Lanes rows[4];
  std::memcpy(rows, b.m, sizeof rows);
  Mat4 r;
  for (int i = 0; i < 4; ++i) {
    const detail::Lanes sum = detail::rowTimes(a.m[i], rows);
    std::memcpy(r.m[i], &sum, sizeof sum);
  }
  return r;
}
inline Vec3 rowTimes(const Mat4& a, int i, const Mat4& b) {
  detail::Lanes rows[4];
  std::memcpy(rows, b.m, sizeof rows);
  const detail::Lanes sum = detail::rowTimes(a.m[i], rows);
  return {sum[0], sum[1], sum[2]};
}
// p·M with w = 1.
inline Vec3 transformPoint(Vec3 p, const Mat4& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}
Vec3 transformDirection(Vec3 d, const Mat4& m);  // d·M with w = 0 (the 3x3 part only)
// Inverse of an affine matrix (last column 0, 0, 0, 1); none when its 3x3 part is singular.
std::optional<Mat4> inverse(const Mat4& m);

struct Quat {
  float w = 1, x = 0, y = 0, z = 0;
};

// The rotation matrix of a unit quaternion (w, x, y, z), rows
// (1 − 2(y² + z²), 2(xy + wz), 2(xz − wy)), (2(xy − wz), 1 − 2(x² + z²), 2(yz + wx)),
// (2(xz + wy), 2(yz − wx), 1 − 2(x² + y²)).
Mat4 toMatrix(Quat q);
// Spherical interpolation along the shorter arc; nearly equal keys are blended linearly.
Quat slerp(Quat q0, Quat q1, float u);

}  // namespace host::scene
