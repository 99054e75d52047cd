// Models as the generator builds them: meshes of triangles with materials, frame hierarchies and key
// lists. They are written through the model writer (host/xfile) as text, every number rounded to six
// decimals first (colours k/255 in integers), so the files read back the same on every machine.
#pragma once

#include <string>
#include <vector>

#include "host/xfile/document.hpp"
#include "tools/make-data-tree/bitmap.hpp"

namespace datatree {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Material {
  std::string name;
  Rgb colour;              // face colour
  Rgb emissive;            // what a face shows, since no light is ever created
  int alphaPercent = 100;  // face colour's alpha
  std::string texture;     // path from the tree root, or empty
};

// A material showing its colour: face colour and emissive alike.
inline Material solid(std::string name, Rgb c, int alphaPercent = 100) {
  return {std::move(name), c, c, alphaPercent, {}};
}

struct Triangle {
  int v[3];
  int material;
};

struct Mesh {
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<double> uv;  // u, v per vertex; empty when no material is textured
  std::vector<Triangle> faces;
  std::vector<Material> materials;

  int material(const Material& m);  // index of the material, added when new
  // A quad p0..p3 (in order around its edge) as two triangles whose front normal points along
  // `front`; texture coordinates span the quad.
  void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 front, int material);
  void triangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 front, int material);
  // Axis-aligned box with outward faces.
  void box(Vec3 lo, Vec3 hi, int material);
  void append(const Mesh& other, Vec3 offset = {});
};

// Rotation key value (w, x, y, z): cos and sin of half the angle, from a fixed table.
struct Quat {
  double w = 1, x = 0, y = 0, z = 0;
};
enum class Axis { X, Y, Z };
// Degrees must be one of the angles of the table (multiples of 45, ±20, ±30, ±150).
Quat rotation(Axis axis, int degrees);

struct Frame {
  std::string name;
  Vec3 position;  // rest translation relative to the parent
  std::vector<Mesh> meshes;
  std::vector<Frame> children;
};

struct Key {
  int time;
  Quat rotation;
  Vec3 position;
};

struct Animation {
  std::string name;
  std::string frame;
  std::vector<Key> keys;
};

struct AnimatedModel {
  Frame root;
  std::string setName;
  std::vector<Animation> animations;
};

// The model writer's form of a static model (one mesh, no frame) and of an animated one (one root
// frame and one animation set, each animation a rotation and a position key list, with options).
host::xfile::Document staticDocument(const Mesh& mesh);
host::xfile::Document animatedDocument(const AnimatedModel& model);
// Their DirectX text files.
std::string writeStaticModel(const Mesh& mesh);
std::string writeAnimatedModel(const AnimatedModel& model);

}  // namespace datatree
