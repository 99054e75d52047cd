// Mesh builders and animation sets loaded from model files.
#include <gtest/gtest.h>

#include <cmath>

#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"
#include "host/xfile/writer.hpp"
#include "tests/host/scene/scene_test_util.hpp"
#include "tests/support/model_samples.hpp"
#include "tests/support/temp_dir.hpp"

namespace host::scene {
namespace {

using testutil::expectNear;

// Checks that model files turn into the right mesh faces, frame hierarchies and animated poses.
// Most tests build or alter an xfile document in memory, write it as text into a temporary
// directory, load it through the scene API and inspect the resulting handles. Failure tests also
// use truncated text, absent paths and an injected failure, then check that the builder or parent
// frame is unchanged. Live-object counts show whether loaded objects go away once their handles
// and tree links are gone.
class ModelLoad : public testutil::SceneFixture {
 protected:
  support::TempDir dir;
  void write(const std::string& path, const xfile::Document& d) { dir.write(path, xfile::writeText(d)); }
  // Lists child names in the order children() returns them. Each child handle is released once its
  // name is read, so listing does not keep frames alive.
  static std::vector<std::string> names(const Frame& f) {
    std::vector<std::string> out;
    for (Frame c : f.children()) {
      out.push_back(c.name());
      release(c);
    }
    return out;
  }
};

TEST_F(ModelLoad, MeshesMergeInFileOrderWithTheirFramesTransforms) {
  xfile::Document d;
  // This mesh sits outside any frame, so its vertices stay where the file puts them, while the two
  // meshes in the frame below are shifted by 10 along x.
  d.meshes.push_back(support::quadMesh("First", {1, 0, 0}));
  xfile::Frame f;
  f.matrix = support::translation(10, 0, 0);
  f.meshes.push_back(support::quadMesh("Second", {0, 0, 1}, 0.5f, "obj/tex/a.bmp"));
  f.meshes.push_back(support::quadMesh("Third", {0, 1, 0}, 1, "obj\\tex\\a.bmp"));
  d.frames.push_back(f);
  write("obj/item/leaf", d);
  // The file only has to exist with these two bytes for the faces to get a texture here; no
  // complete image is needed.
  dir.write("obj/tex/a.bmp", "BM");
  MeshBuilder mb = api.createMeshBuilder();
  ASSERT_EQ(mb.load("obj/item/leaf"), Status::Ok);
  FaceArray faces = mb.faces();
  ASSERT_EQ(faces.size(), 3);
  Face first = faces.element(0), second = faces.element(1), third = faces.element(2);
  EXPECT_EQ(first.vertexCount(), 4);  // polygons stay whole
  // Corner 2 is (1, 1, 0) in the mesh, and the frame's translation of (10, 0, 0) is baked in to
  // give (11, 1, 0).
  expectNear(*second.vertex(2), {11, 1, 0});
  EXPECT_EQ(first.color(), 0xFFFF0000u);
  // The opacity of 0.5 ends up in the top byte as 0x80, above the blue of the file's material.
  EXPECT_EQ(second.color(), 0x800000FFu);
  SceneMaterial m = second.material();
  expectNear(*m.emissive(), {0, 0, 1});
  SceneTexture t2 = second.texture(), t3 = third.texture(), t1 = first.texture();
  EXPECT_TRUE(t2);
  EXPECT_EQ(t2, t3);  // one texture per file within a load, backslashes as separators
  EXPECT_FALSE(t1);
  // Vertices run clockwise seen from −z: the front normal points to −z.
  expectNear(*first.normal(), {0, 0, -1});
  // Faces keep their mesh data after the builder goes.
  release(mb);
  expectNear(*third.vertex(0), {10, 0, 0});
  // The counts below reach zero only after these handles are released as well, since faces outlive
  // the builder.
  for (auto* h : {&first, &second, &third}) release(*h);
  release(m), release(t1), release(t2), release(t3), release(faces);
  EXPECT_EQ(host::test::liveCount("scene.texture"), 0);
  EXPECT_EQ(host::test::liveCount("scene.material"), 0);
}

TEST_F(ModelLoad, MissingTexturesLeaveFacesUntexturedAndAMeshWithoutMaterialsIsWhite) {
  xfile::Document d;
  d.meshes.push_back(support::quadMesh("Q", {1, 1, 1}, 1, "obj/tex/missing.bmp"));
  xfile::Mesh plain = support::quadMesh("P", {1, 1, 1});
  // Both lists are emptied together, so no face index is left pointing at a removed material.
  plain.materials.clear();
  plain.faceMaterials.clear();
  d.meshes.push_back(plain);
  write("m", d);
  MeshBuilder mb = api.createMeshBuilder();
  // A texture file that cannot be found does not fail the load; the face is just left without one.
  ASSERT_EQ(mb.load("m"), Status::Ok);
  FaceArray faces = mb.faces();
  Face q = faces.element(0), p = faces.element(1);
  EXPECT_FALSE(q.texture());
  EXPECT_EQ(p.color(), 0xFFFFFFFFu);
  expectNear(*p.material().emissive(), {0, 0, 0});
}

TEST_F(ModelLoad, AFailedLoadLeavesTheBuilderAsItWas) {
  write("good", [] {
    xfile::Document d;
    d.meshes.push_back(support::quadMesh("Q", {1, 0, 0}));
    return d;
  }());
  // Cutting the text after 200 characters leaves a file that exists but ends midway, a different
  // failure from the absent path.
  dir.write("bad", xfile::writeText(support::twoJointModel()).substr(0, 200));
  MeshBuilder mb = api.createMeshBuilder();
  ASSERT_EQ(mb.load("good"), Status::Ok);
  EXPECT_NE(mb.load("bad"), Status::Ok);
  EXPECT_NE(mb.load("absent"), Status::Ok);
  // The injected failure makes even the file that loaded before fail, so the result does not
  // depend on bad content.
  host::test::injectFailure("scene.mesh.load");
  EXPECT_EQ(mb.load("good"), Status::Failed);
  // One quad is one face: the three failed loads neither cleared the first result nor added to it.
  EXPECT_EQ(mb.faceCount(), 1);
}

TEST_F(ModelLoad, AnimationSetBuildsTheHierarchyInFileOrder) {
  xfile::Document d = support::twoJointModel();
  xfile::Frame second;
  second.name = "Second";
  // Appended after the existing child Arm, so the order of Body's children can be checked.
  d.frames[0].children.push_back(second);
  write("obj/chr/heroine", d);
  Frame parent = child(root);
  AnimationSet set = api.createAnimationSet();
  ASSERT_EQ(set.load("obj/chr/heroine", parent), Status::Ok);
  EXPECT_EQ(names(parent), (std::vector<std::string>{"Body"}));
  Frame body = api.findNamed("Body");
  EXPECT_EQ(names(body), (std::vector<std::string>{"Arm", "Second"}));
  Frame arm = api.findNamed("Arm");
  ASSERT_EQ(arm.visuals().size(), 1u);
  EXPECT_EQ(arm.visuals()[0].kind, Visual::Kind::Mesh);
  expectNear(*arm.getPosition(root), {0, 1, 0});
}

TEST_F(ModelLoad, TwoJointAttackPointAtThreeTimes) {
  write("obj/chr/arm", support::twoJointModel());
  Frame parent = child(root);
  // The loaded frames hang under this parent, so its offset shows up as x = 5 in each expected
  // position.
  parent.setPosition(root, 5, 0, 0);
  AnimationSet set = api.createAnimationSet();
  ASSERT_EQ(set.load("obj/chr/arm", parent), Status::Ok);
  Frame hand = api.findNamed("Hand");
  Frame point = api.createFrame(hand);
  // Hand lies 1 below Arm in the rest pose, so this point is 1.5 from the joint, the radius of the
  // arc in the cases below.
  point.setPosition(hand, 0, -0.5f, 0);
  Frame arm = api.findNamed("Arm");
  arm.setName("AnimationFrame 1");  // renaming keeps the binding
  // Sine and cosine of 45°: at time 5 the point is at y = 1 − 1.5 · 0.7071 ≈ −0.061 and z ≈
  // −1.061.
  const float r = std::sqrt(0.5f);
  const struct {
    float t;
    Vec3 expected;
  } cases[] = {
      {-3, {5, -0.5f, 0}},                    // before the first key: its pose
      {0, {5, -0.5f, 0}},                     // arm straight down: (0, 1, 0) + (0, −1.5, 0)
      {5, {5, 1 - 1.5f * r, -1.5f * r}},      // 45° about +x: −y turns towards −z
      {10, {5, 1, -1.5f}},                    // 90°
      {25, {5, 1, -1.5f}},                    // past the last key: clamped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    ASSERT_EQ(set.setTime(c.t), Status::Ok);
    expectNear(*point.getPosition(root), c.expected);
  }
}

TEST_F(ModelLoad, MatrixKeysInterpolateElementByElement) {
  xfile::Document d = support::twoJointModel();
  xfile::Animation& a = d.animationSets[0].animations[0];
  xfile::Mat16 m0 = support::translation(0, 0, 0), m1 = support::translation(4, 0, 0);
  m1[0] = 3;  // x scaled by 3
  // Replaces the model's own key lists, because matrix keys beside rotation keys make a load fail.
  a.keyLists = {{xfile::KeyType::Matrix, {{0, {m0.begin(), m0.end()}}, {4, {m1.begin(), m1.end()}}}}};
  write("m", d);
  Frame parent = child(root);
  AnimationSet set = api.createAnimationSet();
  ASSERT_EQ(set.load("m", parent), Status::Ok);
  set.setTime(1);
  Mat4 l = *api.findNamed("Arm").local();
  // Time 1 is a quarter of the way from key 0 to key 4: the scale is 1 + (3 − 1) / 4 = 1.5 and the
  // x translation, held in row 3, is 4 / 4 = 1.
  EXPECT_FLOAT_EQ(l.m[0][0], 1.5f);
  EXPECT_FLOAT_EQ(l.m[3][0], 1.0f);
}

TEST_F(ModelLoad, AFailedAnimationLoadLeavesNothingUnderTheParent) {
  xfile::Document d = support::twoJointModel();
  xfile::Mat16 m = xfile::kIdentity;
  // Added to the existing keys rather than replacing them, which creates the forbidden mix.
  d.animationSets[0].animations[0].keyLists.push_back({xfile::KeyType::Matrix, {{0, {m.begin(), m.end()}}}});
  write("both", d);  // matrix keys beside rotation keys
  dir.write("cut", xfile::writeText(support::twoJointModel()).substr(0, 400));
  Frame parent = child(root);
  AnimationSet set = api.createAnimationSet();
  // Taken after the parent is made, so the baseline includes root and parent and a frame left by a
  // failed load would show as a surplus.
  const int framesBefore = host::test::liveCount("scene.frame");
  for (const char* path : {"both", "cut", "absent"}) {
    SCOPED_TRACE(path);
    EXPECT_NE(set.load(path, parent), Status::Ok);
    EXPECT_TRUE(parent.children().empty());
    EXPECT_EQ(host::test::liveCount("scene.frame"), framesBefore);
    EXPECT_EQ(host::test::liveCount("scene.meshBuilder"), 0);
  }
}

TEST_F(ModelLoad, SetsAndTheirFramesReleaseInEitherOrder) {
  write("arm", support::twoJointModel());
  // Both passes share one root, so the frame count of 1 in the second pass also depends on the
  // first having left nothing behind.
  for (bool setFirst : {true, false}) {
    SCOPED_TRACE(setFirst);
    Frame parent = child(root);
    AnimationSet set = api.createAnimationSet();
    ASSERT_EQ(set.load("arm", parent), Status::Ok);
    if (setFirst) release(set);
    // Unlinking from root and releasing the handle are both done before the count; the loaded
    // frames and their mesh builder then go with the parent, even while the set is still alive.
    root.deleteChild(parent);
    release(parent);
    EXPECT_EQ(host::test::liveCount("scene.frame"), 1);
    EXPECT_EQ(host::test::liveCount("scene.meshBuilder"), 0);
    EXPECT_EQ(set.setTime(5), setFirst ? Status::InvalidObject : Status::Ok);  // no frames left
    release(set);
  }
}

}  // namespace
}  // namespace host::scene
