// Every model file of the tree parses through the model reader in the shape the game loads it: one
// mesh for the static files, one frame hierarchy and one timeline for the animated ones, triangles
// only, and the names the game looks up where it looks for them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/xfile/reader.hpp"
#include "tests/tools/make_data_tree/generated.hpp"

namespace {

using namespace testing_datatree;
namespace xf = host::xfile;

// Tells by path which shape a model must have. Shadows, events, doors and characters are animated;
// the two Icon_ files sit among the characters but are static, as are maps, magic, items and the
// obj/etc models.
bool animated(const std::string& path) {
  return path.rfind("obj/shadow/", 0) == 0 || path.rfind("obj/event/", 0) == 0 ||
         (path.rfind("obj/chr/", 0) == 0 && path.find("Icon_") == std::string::npos);
}

// Visits a frame before its children, down the whole hierarchy.
void walk(const xf::Frame& f, const std::function<void(const xf::Frame&)>& fn) {
  fn(f);
  for (const xf::Frame& c : f.children) walk(c, fn);
}

// Checks what static and animated models have in common: at least one face, three corners to a
// face and one material entry per face. A material may go without a texture, but a texture it
// names must be the exact path of a file in the tree.
void checkMesh(const xf::Mesh& m, const std::string& path) {
  EXPECT_FALSE(m.faces.empty()) << path;
  for (const auto& face : m.faces) EXPECT_EQ(face.size(), 3u) << path;
  EXPECT_EQ(m.faceMaterials.size(), m.faces.size()) << path;
  for (const xf::Material& mat : m.materials) {
    if (!mat.textureFile.empty()) {
      EXPECT_NE(tree().find(mat.textureFile), nullptr) << path << " names " << mat.textureFile;
    }
  }
}

TEST(GeneratedModels, EveryModelParsesInTheShapeItIsLoadedIn) {
  int models = 0;
  for (const datatree::File& file : tree().files()) {
    // Textures share the obj/ prefix but are bitmaps, not models.
    if (file.path.rfind("obj/", 0) != 0 || file.path.rfind("obj/tex/", 0) == 0) continue;
    ++models;
    SCOPED_TRACE(file.path);
    const xf::ReadResult r = xf::parse(file.bytes);
    ASSERT_EQ(r.status, host::Status::Ok) << r.error;
    const xf::Document& d = r.document;
    if (!animated(file.path)) {
      EXPECT_TRUE(d.frames.empty());
      EXPECT_TRUE(d.animationSets.empty());
      ASSERT_EQ(d.meshes.size(), 1u);
      checkMesh(d.meshes[0], file.path);
      continue;
    }
    EXPECT_TRUE(d.meshes.empty());
    // A failure here must end the test, since the first frame and animation set are indexed below.
    ASSERT_EQ(d.frames.size(), 1u);
    ASSERT_EQ(d.animationSets.size(), 1u);
    std::set<std::string> names;
    walk(d.frames[0], [&](const xf::Frame& f) {
      // Animations refer to frames by name, so a repeated name would leave their target unclear.
      // The names are gathered first and the animations checked against them afterwards.
      EXPECT_TRUE(names.insert(f.name).second) << "frame name twice: " << f.name;
      EXPECT_NE(f.name.rfind("AnimationFrame", 0), 0u) << f.name;
      for (const xf::Mesh& m : f.meshes) checkMesh(m, file.path);
    });
    for (const xf::Animation& a : d.animationSets[0].animations) {
      EXPECT_TRUE(names.count(a.frameName)) << a.frameName;
      // Both key lists of an animation need the same number of keys, and the first list must start
      // at time 0.
      ASSERT_EQ(a.keyLists.size(), 2u);
      EXPECT_EQ(a.keyLists[0].keys.size(), a.keyLists[1].keys.size());
      EXPECT_EQ(a.keyLists[0].keys.front().time, 0u);
    }
  }
  // By folder: 385 room files and the compass, 11 characters, 9 shadows, 6 magic, 10 items, 3 from
  // obj/etc, and 26 events and doors, 451 in all.
  EXPECT_EQ(models, 386 + 11 + 9 + 6 + 10 + 3 + 26);
}

// Lists frame names with children ahead of their parent, so the root comes last. A frame's place
// in the list is its number.
std::vector<std::string> postOrder(const xf::Frame& f) {
  std::vector<std::string> out;
  std::function<void(const xf::Frame&)> visit = [&](const xf::Frame& g) {
    for (const xf::Frame& c : g.children) visit(c);
    out.push_back(g.name);
  };
  visit(f);
  return out;
}

TEST(GeneratedModels, HeroineNumberingAsReadFromHerFile) {
  const xf::ReadResult r = xf::parse(bytesOf("obj/chr/heroine"));
  ASSERT_EQ(r.status, host::Status::Ok) << r.error;
  ASSERT_EQ(r.document.frames.size(), 1u);
  // Numbers 0 upwards in post-order; the game's body frame above the file's root takes number 12.
  const std::vector<std::string> order = postOrder(r.document.frames[0]);
  // Twelve frames take the numbers 0 to 11, with the file's root at 11, which leaves 12 as the
  // next number. Adding or reordering joints in the model would shift the numbers checked below.
  ASSERT_EQ(order.size(), 12u);
  const std::map<int, std::string> required = {{0, "Head"}, {1, "HandR"}, {3, "HandL"}, {6, "FootR"}, {9, "FootL"}};
  for (const auto& [number, joint] : required) EXPECT_EQ(order[static_cast<std::size_t>(number)], joint) << number;
  EXPECT_EQ(r.document.animationSets[0].animations.back().keyLists[0].keys.back().time, 240u);
}

TEST(GeneratedModels, EventAndDoorSetsCarryTheirCameraFrameOnce) {
  const std::map<std::string, std::string> cameras = {
      {"obj/event/event2_01", "Frame42_camera"}, {"obj/event/event2_02", "Frame56_camera"},
      {"obj/event/event2_03", "Frame14_camera"}, {"obj/event/event2_04", "Frame13_camera"},
      {"obj/event/event2_05", "Frame13_camera"}, {"obj/event/event2_06", "Frame13_camera"},
      {"obj/event/event2_07", "Frame13_camera"}, {"obj/event/event2_08", "Frame13_camera"},
      {"obj/event/event2_09", "Frame0_camera"},  {"obj/event/event2_10", "Frame13_camera"},
      {"obj/event/event2_11", "Frame14_camera"}, {"obj/event/door_1", "Frame2_camera"},
      {"obj/event/door_2", "Frame2_camera"},     {"obj/event/door_3", "Frame2_camera"},
      {"obj/event/door_4", "Frame2_camera"},     {"obj/event/door_5", "Frame2_camera"}};
  // Every camera name, and where it may occur.
  std::set<std::string> allCameras;
  // Several files share a camera name, so the set holds only six different ones.
  for (const auto& [path, camera] : cameras) allCameras.insert(camera);
  for (const datatree::File& file : tree().files()) {
    if (file.path.rfind("obj/", 0) != 0 || file.path.rfind("obj/tex/", 0) == 0 || !animated(file.path)) continue;
    SCOPED_TRACE(file.path);
    const xf::ReadResult r = xf::parse(file.bytes);
    ASSERT_EQ(r.status, host::Status::Ok);
    std::map<std::string, int> count;
    walk(r.document.frames[0], [&](const xf::Frame& f) { ++count[f.name]; });
    const auto own = cameras.find(file.path);
    for (const std::string& camera : allCameras) {
      // Each animated model is checked against all the camera names, not just its own. In
      // event2_03, Frame14_camera must occur once and Frame13_camera not at all; in the heroine's
      // file none may occur. A name that was never counted reads as 0 from the map.
      const int expected = own != cameras.end() && own->second == camera ? 1 : 0;
      EXPECT_EQ(count[camera], expected) << camera;
    }
  }
}

}  // namespace
