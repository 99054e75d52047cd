// Small model documents for the model reader and scene tests, written with the xfile writer.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "host/xfile/document.hpp"
#include "host/xfile/writer.hpp"

namespace support {

// A unit quad in the z = 0 plane (vertices clockwise seen from −z) with one material.
inline host::xfile::Mesh quadMesh(const std::string& name, std::array<float, 3> emissive,
                                  float alpha = 1, const std::string& texture = "") {
  host::xfile::Mesh m;
  m.name = name;
  m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  m.faces = {{0, 1, 2, 3}};
  m.texcoords = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  host::xfile::Material mat;
  mat.name = name + "_mat";
  mat.faceColor = {emissive[0], emissive[1], emissive[2], alpha};
  mat.emissive = emissive;
  mat.textureFile = texture;
  m.materials = {mat};
  m.faceMaterials = {0};
  return m;
}

inline host::xfile::Mat16 translation(float x, float y, float z) {
  host::xfile::Mat16 m = host::xfile::kIdentity;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// A two-joint arm: "Body" at the origin holding "Arm" at (0, 1, 0), which holds "Hand" at
// (0, −1, 0) and carries a box mesh. The arm turns about +x from 0° at key 0 to 90° at key 10.
inline host::xfile::Document twoJointModel() {
  using namespace host::xfile;
  Document d;
  Frame body;
  body.name = "Body";
  Frame arm;
  arm.name = "Arm";
  arm.matrix = translation(0, 1, 0);
  arm.meshes.push_back(quadMesh("ArmBox", {1, 0, 0}));
  Frame hand;
  hand.name = "Hand";
  hand.matrix = translation(0, -1, 0);
  arm.children.push_back(hand);
  body.children.push_back(arm);
  d.frames.push_back(body);

  const float h = std::sqrt(0.5f);
  Animation a;
  a.name = "ArmAnim";
  a.frameName = "Arm";
  a.keyLists.push_back({KeyType::Rotation, {{0, {1, 0, 0, 0}}, {10, {h, h, 0, 0}}}});
  a.keyLists.push_back({KeyType::Position, {{0, {0, 1, 0}}, {10, {0, 1, 0}}}});
  a.hasOptions = true;
  AnimationSet set;
  set.name = "Timeline";
  set.animations.push_back(a);
  d.animationSets.push_back(set);
  return d;
}

// A document in every form the writer makes: text, binary with 32- and 64-bit floats, and
// compressed (in small blocks too, so that blocks refer back into the block before).
struct WrittenForm {
  const char* form;
  std::string bytes;
};
inline std::vector<WrittenForm> writtenForms(const host::xfile::Document& d) {
  using namespace host::xfile;
  const std::string text = writeText(d), bin = writeBinary(d), bin64 = writeBinary(d, true);
  return {
      {"text", text},
      {"binary 32", bin},
      {"binary 64", bin64},
      {"compressed text", compress(text, 100)},
      {"compressed binary", compress(bin)},
      {"compressed binary 64", compress(bin64, 64)},
  };
}

}  // namespace support
