// Models built in memory read back through the model reader with their values: numbers rounded to six
// decimals (never -0), colours k/255, alpha from percent, texture names and texture coordinates only on
// meshes with a textured material, frame translations, and rotation then position keys with options.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/xfile/reader.hpp"
#include "tools/make-data-tree/model.hpp"

namespace {

namespace xf = host::xfile;
using datatree::Axis;
using datatree::Material;
using datatree::Mesh;

// A parse error is recorded without stopping the test, and whatever document came back is
// returned. Callers therefore assert the sizes of its lists before indexing them.
xf::Document read(const std::string& text) {
  const xf::ReadResult r = xf::parse(text);
  EXPECT_EQ(r.status, host::Status::Ok) << r.error;
  return r.document;
}

TEST(ModelWriter, StaticMeshReadsBackWithItsValues) {
  Mesh m;
  m.name = "Sample";
  // material() returns the index that faces refer to: 0 here and 1 for the next, as faceMaterials
  // shows below.
  const int tex = m.material({"Tiled", {128, 0, 255}, {10, 20, 30}, 50, "obj/tex/floor.bmp"});
  const int plain = m.material(datatree::solid("Plain", {255, 64, 0}));
  // Two coordinates probe the rounding: 1.23456789 must come back as 1.234568, and −1e-9 as plain
  // 0.
  m.quad({0, 0, 0}, {1.23456789, 0, 0}, {1, 0, 1}, {-1e-9, 0, 1}, {0, 1, 0}, tex);
  m.triangle({0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, plain);

  const xf::Document d = read(datatree::writeStaticModel(m));
  ASSERT_TRUE(d.frames.empty());
  ASSERT_EQ(d.meshes.size(), 1u);
  const xf::Mesh& got = d.meshes[0];
  EXPECT_EQ(got.name, "Sample");
  // Four corners from the quad and three from the triangle.
  ASSERT_EQ(got.positions.size(), 7u);
  EXPECT_EQ(got.positions[1][0], 1.234568f);
  // This comparison alone would accept −0, which equals 0, hence the sign check after it.
  EXPECT_EQ(got.positions[3][0], 0.0f);
  EXPECT_FALSE(std::signbit(got.positions[3][0]));  // a value that rounds to zero is written as 0
  ASSERT_EQ(got.faces.size(), 3u);
  // One entry per face: the quad becomes two triangles of material 0, followed by the single
  // triangle of material 1.
  EXPECT_EQ(got.faceMaterials, (std::vector<uint32_t>{0, 0, 1}));
  for (std::size_t f = 0; f < got.faces.size(); ++f) {
    ASSERT_EQ(got.faces[f].size(), 3u);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(got.faces[f][static_cast<std::size_t>(c)], static_cast<uint32_t>(m.faces[f].v[c]));
  }
  // One textured material is enough for the whole mesh to carry coordinates, including the three
  // corners of the untextured triangle.
  ASSERT_EQ(got.texcoords.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(got.texcoords[i][0], static_cast<float>(m.uv[2 * i]));
    EXPECT_EQ(got.texcoords[i][1], static_cast<float>(m.uv[2 * i + 1]));
  }
  ASSERT_EQ(got.materials.size(), 2u);
  const xf::Material& a = got.materials[0];
  EXPECT_EQ(a.name, "Tiled");
  // The expected values are the written decimals, because the comparison is exact: 128 / 255 =
  // 0.50196078… is written as 0.501961, and 50 percent becomes 0.5.
  EXPECT_EQ(a.faceColor, (std::array<float, 4>{0.501961f, 0.0f, 1.0f, 0.5f}));
  EXPECT_EQ(a.emissive, (xf::Vec3f{0.039216f, 0.078431f, 0.117647f}));
  EXPECT_EQ(a.power, 0.0f);
  EXPECT_EQ(a.specular, (xf::Vec3f{0, 0, 0}));
  EXPECT_EQ(a.textureFile, "obj/tex/floor.bmp");
  const xf::Material& b = got.materials[1];
  EXPECT_EQ(b.faceColor, (std::array<float, 4>{1.0f, 0.250980f, 0.0f, 1.0f}));
  // A solid material gives off its own colour, so emissive repeats the face colour without alpha.
  EXPECT_EQ(b.emissive, (xf::Vec3f{1.0f, 0.250980f, 0.0f}));
  EXPECT_TRUE(b.textureFile.empty());

  // Without a textured material the mesh carries no texture coordinates.
  Mesh solidOnly;
  solidOnly.name = "Solid";
  // The box has six sides of two triangles each, hence 12 faces, and 40 percent opacity reads back
  // as 0.4.
  solidOnly.box({0, 0, 0}, {1, 1, 1}, solidOnly.material(datatree::solid("Grey", {128, 128, 128}, 40)));
  const xf::Document s = read(datatree::writeStaticModel(solidOnly));
  ASSERT_EQ(s.meshes.size(), 1u);
  EXPECT_TRUE(s.meshes[0].texcoords.empty());
  EXPECT_EQ(s.meshes[0].faces.size(), 12u);
  EXPECT_EQ(s.meshes[0].materials.at(0).faceColor[3], 0.4f);
}

TEST(ModelWriter, AnimatedModelReadsBackWithFramesAndKeys) {
  datatree::AnimatedModel model;
  model.setName = "Set";
  model.root.name = "Root";
  model.root.position = {0, 0.9, -2.5};
  datatree::Frame arm;
  arm.name = "Arm";
  arm.position = {0.25, 0.5, 0};
  Mesh armMesh;
  armMesh.name = "ArmMesh";
  armMesh.box({-0.05, -0.5, -0.05}, {0.05, 0, 0.05}, armMesh.material(datatree::solid("Skin", {240, 200, 170})));
  arm.meshes.push_back(armMesh);
  model.root.children.push_back(arm);
  // An empty rotation stands for no turn and reads back as {1, 0, 0, 0}; an empty position reads
  // back as the origin. Both cases appear in these two animations.
  model.animations.push_back({"AnimArm", "Arm", {{0, {}, {0.25, 0.5, 0}}, {120, datatree::rotation(Axis::X, 90), {0.25, 0.5, 1}}}});
  model.animations.push_back({"AnimRoot", "Root", {{0, datatree::rotation(Axis::Y, -150), {}}, {60, {}, {1, 2, 3}}}});

  const xf::Document d = read(datatree::writeAnimatedModel(model));
  // An animated model keeps its meshes inside frames, so none may appear at the top level.
  ASSERT_TRUE(d.meshes.empty());
  ASSERT_EQ(d.frames.size(), 1u);
  const xf::Frame& root = d.frames[0];
  EXPECT_EQ(root.name, "Root");
  // The frame position lands in elements 12 to 14 of the matrix, and the rest stays identity.
  EXPECT_EQ(root.matrix, (xf::Mat16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.9f, -2.5f, 1}));
  EXPECT_TRUE(root.meshes.empty());
  ASSERT_EQ(root.children.size(), 1u);
  const xf::Frame& gotArm = root.children[0];
  EXPECT_EQ(gotArm.name, "Arm");
  EXPECT_EQ(gotArm.matrix[12], 0.25f);
  EXPECT_EQ(gotArm.matrix[13], 0.5f);
  ASSERT_EQ(gotArm.meshes.size(), 1u);
  EXPECT_EQ(gotArm.meshes[0].name, "ArmMesh");
  // Each of the six sides has four corners of its own; the box does not share its 8 corners
  // between sides.
  EXPECT_EQ(gotArm.meshes[0].positions.size(), 24u);

  ASSERT_EQ(d.animationSets.size(), 1u);
  EXPECT_EQ(d.animationSets[0].name, "Set");
  const std::vector<xf::Animation>& anims = d.animationSets[0].animations;
  ASSERT_EQ(anims.size(), 2u);
  // What one animation should read back as; entry k of times, rotations and positions describes
  // the same key.
  struct Expected {
    const char* name;
    const char* frame;
    std::vector<uint32_t> times;
    std::vector<std::vector<float>> rotations, positions;
  };
  // Rotations are w, x, y, z with half the angle: 90° about x gives cos 45° = sin 45° = 0.707107,
  // and −150° about y gives cos(−75°) = 0.258819 and sin(−75°) = −0.965926. Animations keep the
  // order in which they were added, so the arm comes before its parent.
  const Expected expected[] = {
      {"AnimArm", "Arm", {0, 120}, {{1, 0, 0, 0}, {0.707107f, 0.707107f, 0, 0}}, {{0.25f, 0.5f, 0}, {0.25f, 0.5f, 1}}},
      {"AnimRoot", "Root", {0, 60}, {{0.258819f, 0, -0.965926f, 0}, {1, 0, 0, 0}}, {{0, 0, 0}, {1, 2, 3}}},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].name);
    const xf::Animation& a = anims[i];
    EXPECT_EQ(a.name, expected[i].name);
    EXPECT_EQ(a.frameName, expected[i].frame);
    EXPECT_TRUE(a.hasOptions);
    EXPECT_EQ(a.openClosed, 1u);
    EXPECT_EQ(a.positionQuality, 1u);
    // Rotation must be list 0 and position list 1, since the loop below indexes them by that
    // order.
    ASSERT_EQ(a.keyLists.size(), 2u);
    EXPECT_EQ(a.keyLists[0].type, xf::KeyType::Rotation);
    EXPECT_EQ(a.keyLists[1].type, xf::KeyType::Position);
    for (std::size_t k = 0; k < 2; ++k) {
      ASSERT_EQ(a.keyLists[0].keys.size(), 2u);
      ASSERT_EQ(a.keyLists[1].keys.size(), 2u);
      EXPECT_EQ(a.keyLists[0].keys[k].time, expected[i].times[k]);
      EXPECT_EQ(a.keyLists[1].keys[k].time, expected[i].times[k]);
      // The reader scales rotation keys to unit length, so these match to the last written decimal.
      const std::vector<float>& q = a.keyLists[0].keys[k].values;
      ASSERT_EQ(q.size(), 4u);
      // The written pair 0.707107, 0.707107 is slightly longer than 1, so scaling gives about
      // 0.7071068, some 2e-7 off the expected value and within the 1e-6 allowed.
      for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(q[c], expected[i].rotations[k][c], 1e-6) << c;
      // Positions are not rescaled, so they must match exactly.
      EXPECT_EQ(a.keyLists[1].keys[k].values, expected[i].positions[k]);
    }
  }
}

}  // namespace
