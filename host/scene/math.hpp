// Vectors, 4x4 matrices and quaternions of the scene graph.
//
// Row vectors: p' = p·M, translation in the last row. Left-handed, +y up; a positive rotation
// about +y turns +z towards +x. Everything is float arithmetic.
#pragma once

#include <optional>

namespace host::scene {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);  // standard formula: (a.y b.z − a.z b.y, a.z b.x − a.x b.z, a.x b.y − a.y b.x)
float length(Vec3 a);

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
Mat4 operator*(const Mat4& a, const Mat4& b);
Vec3 transformPoint(Vec3 p, const Mat4& m);      // p·M with w = 1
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
