// The content of a DirectX-format model file as read: frames, meshes, materials and
// animation sets, in file order. Plain data, independent of the scene graph.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host::xfile {

using Vec3f = std::array<float, 3>;
using Mat16 = std::array<float, 16>;  // row vectors, translation in elements 12 to 14

inline constexpr Mat16 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Material {
  std::string name;
  std::array<float, 4> faceColor{1, 1, 1, 1};  // r, g, b, a
  float power = 0;
  Vec3f specular{0, 0, 0};
  Vec3f emissive{0, 0, 0};
  std::string textureFile;  // empty when untextured; as written in the file
};

struct Mesh {
  std::string name;
  uint32_t order = 0;  // position among all meshes of the file
  std::vector<Vec3f> positions;
  std::vector<std::vector<uint32_t>> faces;  // polygons of at least 3 indices
  std::vector<std::array<float, 2>> texcoords;  // one per vertex, or empty
  std::vector<Material> materials;             // the material list, or empty
  std::vector<uint32_t> faceMaterials;         // one per face when materials is not empty
};

struct Frame {
  std::string name;
  Mat16 matrix = kIdentity;
  std::vector<Frame> children;  // in file order
  std::vector<Mesh> meshes;     // in file order
};

enum class KeyType { Rotation = 0, Scale = 1, Position = 2, Matrix = 4 };

struct Key {
  uint32_t time = 0;
  std::vector<float> values;  // 4 (w, x, y, z), 3 or 16
};

struct KeyList {
  KeyType type = KeyType::Rotation;
  std::vector<Key> keys;  // times increase strictly
};

struct Animation {
  std::string name;
  std::string frameName;  // the animated frame, by name
  std::vector<KeyList> keyLists;
  bool hasOptions = false;
  uint32_t openClosed = 1, positionQuality = 1;  // read, not honoured
};

struct AnimationSet {
  std::string name;
  std::vector<Animation> animations;
};

struct Document {
  std::vector<Frame> frames;  // top-level frames (frames written inside an Animation too)
  std::vector<Mesh> meshes;   // meshes outside any frame
  std::vector<AnimationSet> animationSets;
};

}  // namespace host::xfile
