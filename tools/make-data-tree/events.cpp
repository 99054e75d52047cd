#include "tools/make-data-tree/events.hpp"

#include <cstdio>
#include <string>

#include "tools/make-data-tree/characters.hpp"

namespace datatree {

namespace {

struct EventSpec {
  const char* camera;  // the frame the event scene looks up
  int lastKey;         // keys cover 0 to this time
  Vec3 stage;          // the point the camera circles and the actor stands on
};

const EventSpec kEvents[11] = {
    {"Frame42_camera", 100, {0, 0, 0}}, {"Frame56_camera", 30, {-7, 0, -7}}, {"Frame14_camera", 75, {0, 0, 0}},
    {"Frame13_camera", 40, {0, 0, 0}},  {"Frame13_camera", 15, {0, 0, 0}},   {"Frame13_camera", 45, {-7, 0, -6}},
    {"Frame13_camera", 30, {0, 0, 0}},  {"Frame13_camera", 32, {0, 0, 0}},   {"Frame0_camera", 5, {0, 0, 0}},
    {"Frame13_camera", 60, {0, 0, 0}},  {"Frame14_camera", 80, {0, 0, 0}}};

// A name from a letter and a number ("E03_"), formatted in one step: GCC 12 at -O3 warns
// falsely (-Wrestrict) on a literal prepended to a temporary std::string.
std::string numbered(const char* format, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

Frame frame(const std::string& name, Vec3 position = {}) {
  Frame f;
  f.name = name;
  f.position = position;
  return f;
}

// sin of multiples of 45°, from the same table as every rotation.
double sin45(int steps) {
  static const double kSin[8] = {0, 0.707107, 1, 0.707107, 0, -0.707107, -1, -0.707107};
  return kSin[((steps % 8) + 8) % 8];
}

}  // namespace

AnimatedModel eventMainSet(int event) {
  const EventSpec& spec = kEvents[event];
  const std::string prefix = numbered("E%02d_", event);
  AnimatedModel m;
  m.setName = prefix + "Set";
  m.root = frame(prefix + "Root");

  Frame camera = frame(spec.camera);
  HeroinePalette palette;
  palette.torso = event <= 3 ? Rgb{220, 80, 120} : event <= 7 ? Rgb{220, 160, 60} : Rgb{120, 200, 120};
  Frame actor = frame(prefix + "Actor", spec.stage);
  actor.children.push_back(heroineHierarchy(prefix, palette));
  m.root.children = {camera, actor};

  // The camera circles the stage point at radius 7 and eye height, always looking at it.
  const int turns = event == 8 ? 4 : 8;
  Animation cam{prefix + "AnimCamera", spec.camera, {}};
  for (int i = 0; i <= turns; ++i) {
    const int t = spec.lastKey * i / turns;
    const int steps45 = 8 * i / turns;  // ψ = 45° · steps45
    const Vec3 p = spec.stage + Vec3{-7 * sin45(steps45), 1.6, -7 * sin45(steps45 + 2)};
    cam.keys.push_back({t, rotation(Axis::Y, 45 * steps45), p});
  }
  Animation act{prefix + "AnimActor", prefix + "Actor", {}};
  act.keys.push_back({0, rotation(Axis::Y, 0), spec.stage});
  act.keys.push_back({spec.lastKey / 2, rotation(Axis::Y, 90), spec.stage});
  act.keys.push_back({spec.lastKey, rotation(Axis::Y, 180), spec.stage});
  m.animations = {cam, act};
  return m;
}

AnimatedModel eventFlatSet(int number) {
  // event_s_(n + 1) goes with event n; event_s_10 serves events 9 and 10, so it covers event 10's keys.
  const int lastKey = number == 10 ? kEvents[10].lastKey : kEvents[number - 1].lastKey;
  const std::string prefix = numbered("S%02d_", number);
  AnimatedModel m;
  m.setName = prefix + "Set";
  m.root = frame(prefix + "Root");
  Mesh shadow;
  shadow.name = prefix + "Shadow";
  shadow.box({-0.3, 0, -0.15}, {0.3, 0.02, 0.15}, shadow.material(solid(prefix + "Black", kBlack)));
  m.root.meshes.push_back(shadow);
  m.animations.push_back({prefix + "AnimRoot", prefix + "Root", {{0, {}, {}}, {lastKey, {}, {}}}});
  return m;
}

AnimatedModel doorSet(int door) {
  static const Rgb kDoorColours[5] = {{150, 100, 60}, {150, 150, 160}, {240, 200, 60}, {90, 110, 220}, {200, 60, 60}};
  const Rgb colour = kDoorColours[door];
  const std::string prefix = numbered("D%d_", door);
  AnimatedModel m;
  m.setName = prefix + "Set";
  m.root = frame(prefix + "Root");

  Frame wall = frame(prefix + "Wall");
  Mesh w;
  w.name = prefix + "WallMesh";
  const int wallMat = w.material(solid(prefix + "DoorColour", colour));
  const int floorMat = w.material(solid(prefix + "Floor", {80, 80, 80}));
  const int backMat = w.material(solid(prefix + "Backdrop", scaled(colour, 150, 100)));
  const Vec3 towardsCamera{0, 0, -1};
  w.quad({-3, 0, 0}, {-1, 0, 0}, {-1, 4, 0}, {-3, 4, 0}, towardsCamera, wallMat);
  w.quad({1, 0, 0}, {3, 0, 0}, {3, 4, 0}, {1, 4, 0}, towardsCamera, wallMat);
  w.quad({-1, 2.5, 0}, {1, 2.5, 0}, {1, 4, 0}, {-1, 4, 0}, towardsCamera, wallMat);
  w.quad({-4, 0, -6}, {4, 0, -6}, {4, 0, 2}, {-4, 0, 2}, {0, 1, 0}, floorMat);
  w.quad({-3, 0, 3}, {3, 0, 3}, {3, 4, 3}, {-3, 4, 3}, towardsCamera, backMat);
  wall.meshes.push_back(w);

  Frame leaf = frame(prefix + "Leaf", {-1, 0, 0});  // the hinge
  Mesh l;
  l.name = prefix + "LeafMesh";
  l.box({0, 0, -0.05}, {2, 2.5, 0.05}, l.material(solid(prefix + "LeafColour", colour)));
  leaf.meshes.push_back(l);

  const std::string camera = "Frame2_camera";
  m.root.children = {wall, leaf, frame(camera)};
  // The leaf swings away from the camera while the camera moves up to the doorway.
  m.animations.push_back({prefix + "AnimLeaf",
                          prefix + "Leaf",
                          {{0, rotation(Axis::Y, 0), {-1, 0, 0}},
                           {4, rotation(Axis::Y, -90), {-1, 0, 0}},
                           {8, rotation(Axis::Y, -90), {-1, 0, 0}}}});
  m.animations.push_back(
      {prefix + "AnimCamera", camera, {{0, {}, {0, 1.6, -5}}, {4, {}, {0, 1.6, -3.5}}, {8, {}, {0, 1.6, -1.5}}}});
  return m;
}

void addEventSets(Tree& tree) {
  for (int n = 1; n <= 10; ++n)
    tree.add(numbered("obj/event/event_s_%d", n), writeAnimatedModel(eventFlatSet(n)));
  for (int event = 0; event < 11; ++event)
    tree.add(numbered("obj/event/event2_%02d", event + 1), writeAnimatedModel(eventMainSet(event)));
}

void addDoorSets(Tree& tree) {
  for (int door = 0; door < 5; ++door)
    tree.add(numbered("obj/event/door_%d", door + 1), writeAnimatedModel(doorSet(door)));
}

}  // namespace datatree
