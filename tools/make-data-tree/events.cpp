#include "tools/make-data-tree/events.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/make-data-tree/characters.hpp"

namespace datatree {

namespace {

// The places the captions name, built into an event's main set around its stage.
enum class Place { None, TowerTop, Chapel, CastleGate, HallInChains, Throne, ThroneAndGate, Garden };

// Who speaks to the heroine besides herself, each drawn in colours of their own.
enum class Who { Master, Sorcerer, Priestess, Girl };

// One figure on the stage. Times are key times of the event: a figure rises out of the floor
// over the key before `in` (0: there from the start), sinks through it over the key before
// `out` (−1: stays) and rises again over the key before `back` (−1: stays away), falls on its
// back over the key before `fall` and gets up over the key before `rise` (−1: neither).
struct Figure {
  Who who;
  double x, z;  // from the stage point
  int facing;   // degrees about +y; 90 faces −x, towards the heroine
  int in = 0, out = -1, fall = -1, rise = -1, back = -1;
};

struct EventSpec {
  const char* camera;  // the frame the event scene looks up
  int lastKey;         // keys cover 0 to this time
  Vec3 stage;          // the point the camera sways around, between the heroine and who she faces
  Place place;
  int heroineFall, heroineRise;  // as for a figure
  Figure cast[2];
  int castCount;
};

// The heroine stands left of the stage point facing +x, whoever speaks with her right of it facing
// her, so that the camera, swaying from −z, sees both side by side. Key times follow the scripts:
// in event 0 the sorcerer comes at 17 ("???"), the master is struck down at 52 and both are gone by
// 92, after the blow at 85 has felled her; in event 1 she comes round and rises at 5; in event 3 the
// sorcerer speaks first unseen ("???", at 5), is gone after the cut to 17 and back at 19; in event 8 the
// sorcerer melts away while the time holds at 4; in event 10 the girl is gone in the cut at 37 to 38.
const EventSpec kEvents[11] = {
    {"Frame42_camera", 100, {0, 12, 0}, Place::TowerTop, 86, -1,
     {{Who::Master, 1.3, 0, 90, 0, 92, 52, -1}, {Who::Sorcerer, 2.5, 1.8, 45, 17, 92, -1, -1}}, 2},
    {"Frame56_camera", 30, {-7, 0, -7}, Place::None, -1, 5, {}, 0},
    {"Frame14_camera", 75, {0, 0, 0}, Place::Chapel, -1, -1, {{Who::Priestess, 1.3, 0, 90}}, 1},
    {"Frame13_camera", 40, {0, 0, 0}, Place::CastleGate, -1, -1, {{Who::Sorcerer, 1.3, 0, 90, 5, 17, -1, -1, 19}}, 1},
    {"Frame13_camera", 15, {0, 0, 0}, Place::CastleGate, -1, -1, {{Who::Sorcerer, 1.3, 0, 90}}, 1},
    {"Frame13_camera", 45, {-7, 0, -6}, Place::HallInChains, -1, -1, {{Who::Master, 1.3, 0, 90}}, 1},
    {"Frame13_camera", 30, {0, 0, 0}, Place::Throne, -1, -1, {{Who::Sorcerer, 1.3, 0, 90}}, 1},
    {"Frame13_camera", 32, {0, 0, 0}, Place::Throne, -1, -1, {{Who::Sorcerer, 1.3, 0, 90}}, 1},
    {"Frame0_camera", 5, {0, 0, 0}, Place::Throne, -1, -1, {{Who::Sorcerer, 1.3, 0, 90, 0, 4}}, 1},
    {"Frame13_camera", 60, {0, 0, 0}, Place::ThroneAndGate, -1, -1, {{Who::Master, 1.3, 0, 90}}, 1},
    {"Frame14_camera", 80, {0, 0, 0}, Place::Garden, -1, -1, {{Who::Girl, 1.3, 0, 90, 0, 38}}, 1}};

constexpr double kHeroineX = -1.3;  // from the stage point
constexpr double kBelow = -2.5;     // a figure sunk this far is under the floor
constexpr double kEyeHeight = 1.3, kCameraDistance = 7;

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

// sin of multiples of 30°.
double sin30(int steps) {
  static const double kSin[12] = {0, 0.5, 0.866025, 1, 0.866025, 0.5, 0, -0.5, -0.866025, -1, -0.866025, -0.5};
  return kSin[((steps % 12) + 12) % 12];
}

// Colours of the figures: none of them is the heroine's or an enemy's (kCharacterColours).
struct Look {
  Rgb robe, trim, skin, hair;
  double scale;
  bool hood, staff, beard;
};

Look lookOf(Who who) {
  switch (who) {
    case Who::Master: return {{212, 180, 48}, {110, 60, 24}, {230, 190, 160}, {245, 245, 245}, 1.0, false, true, true};
    case Who::Sorcerer: return {{200, 40, 160}, {40, 16, 48}, {200, 190, 210}, {40, 16, 48}, 1.05, true, true, false};
    case Who::Priestess: return {{240, 240, 232}, {70, 150, 230}, {240, 205, 175}, {120, 80, 40}, 0.95, false, false, false};
    case Who::Girl: return {{250, 130, 190}, {255, 255, 255}, {245, 215, 190}, {150, 90, 40}, 0.62, false, false, false};
  }
  return {};
}

const char* nameOf(Who who) {
  switch (who) {
    case Who::Master: return "Master";
    case Who::Sorcerer: return "Sorcerer";
    case Who::Priestess: return "Priestess";
    case Who::Girl: return "Girl";
  }
  return "";
}

// A robed figure looking along −z with its feet at the origin: skirt, chest, belt and a stripe down
// the front in the trim colour, arms, head with a nose, hair (or a pointed hood), beard, staff.
Mesh figureMesh(const std::string& name, const Look& k) {
  const double s = k.scale;
  auto at = [s](double x, double y, double z) { return Vec3{x * s, y * s, z * s}; };
  Mesh m;
  m.name = name + "Mesh";
  const int robe = m.material(solid(name + "Robe", k.robe)), trim = m.material(solid(name + "Trim", k.trim));
  const int skin = m.material(solid(name + "Skin", k.skin)), hair = m.material(solid(name + "Hair", k.hair));
  m.box(at(-0.32, 0, -0.24), at(0.32, 0.9, 0.24), robe);
  m.box(at(-0.24, 0.9, -0.16), at(0.24, 1.45, 0.16), robe);
  m.box(at(-0.26, 0.86, -0.18), at(0.26, 0.96, 0.18), trim);
  m.box(at(-0.06, 0, -0.26), at(0.06, 0.86, -0.24), trim);
  for (double side : {-1.0, 1.0}) {
    m.box(at(side > 0 ? 0.24 : -0.36, 0.8, -0.08), at(side > 0 ? 0.36 : -0.24, 1.42, 0.08), robe);
    m.box(at(side > 0 ? 0.25 : -0.35, 0.68, -0.06), at(side > 0 ? 0.35 : -0.25, 0.8, 0.06), skin);
  }
  m.box(at(-0.12, 1.45, -0.12), at(0.12, 1.71, 0.12), skin);
  m.box(at(-0.03, 1.55, -0.16), at(0.03, 1.6, -0.12), skin);
  if (k.hood) {
    const Vec3 apex = at(0, 2.1, 0.04);
    const Vec3 c[4] = {at(-0.16, 1.62, -0.14), at(0.16, 1.62, -0.14), at(0.16, 1.62, 0.16), at(-0.16, 1.62, 0.16)};
    for (int i = 0; i < 4; ++i) {
      const Vec3 a = c[i], b = c[(i + 1) % 4];
      const Vec3 mid = (a + b) * 0.5;
      m.triangle(a, b, apex, mid - Vec3{0, mid.y, 0}, robe);
    }
    m.box(at(-0.15, 1.45, 0.1), at(0.15, 1.66, 0.16), robe);
  } else {
    m.box(at(-0.13, 1.64, -0.06), at(0.13, 1.76, 0.14), hair);
  }
  if (k.beard) m.box(at(-0.1, 1.36, -0.15), at(0.1, 1.53, -0.11), hair);
  if (k.staff) {
    const int wood = m.material(solid(name + "Staff", {96, 64, 36}));
    m.box(at(-0.47, 0, -0.16), at(-0.41, 1.9, -0.1), wood);
    m.box(at(-0.5, 1.9, -0.19), at(-0.38, 2.02, -0.07), trim);
  }
  return m;
}

// Rotation keys of a frame that falls on its back (its +y towards +z) and gets up again.
std::vector<Key> fallKeys(int fall, int rise, int lastKey) {
  struct Mark {
    int time;
    bool down;
  };
  std::vector<Mark> marks;
  const bool downFirst = rise >= 0 && (fall < 0 || rise < fall);
  marks.push_back({0, downFirst});
  if (fall >= 0) {
    marks.push_back({fall - 1, false});
    marks.push_back({fall, true});
  }
  if (rise >= 0) {
    marks.push_back({rise - 1, true});
    marks.push_back({rise, false});
  }
  std::vector<Key> keys;
  for (const Mark& mk : marks) {
    if (!keys.empty() && mk.time <= keys.back().time) continue;
    keys.push_back({mk.time, mk.down ? rotation(Axis::X, 90) : Quat{}, {}});
  }
  const bool endDown = fall >= 0 && (rise < 0 || fall > rise);
  if (keys.back().time < lastKey) keys.push_back({lastKey, endDown ? rotation(Axis::X, 90) : Quat{}, {}});
  return keys;
}

// Position keys of a figure's frame: at `where`, below it before `in` and from `out` on (until
// `back`).
std::vector<Key> stageKeys(Vec3 where, Quat facing, int in, int out, int back, int lastKey) {
  const Vec3 sunk = where + Vec3{0, kBelow, 0};
  std::vector<std::pair<int, bool>> marks{{0, in <= 0}};
  if (in > 0) {
    marks.emplace_back(in - 1, false);
    marks.emplace_back(in, true);
  }
  if (out >= 0) {
    marks.emplace_back(out - 1, true);
    marks.emplace_back(out, false);
  }
  if (back >= 0) {
    marks.emplace_back(back - 1, false);
    marks.emplace_back(back, true);
  }
  marks.push_back({lastKey, out < 0 || back >= 0});
  std::vector<Key> keys;
  for (const auto& [time, shown] : marks) {
    if (!keys.empty() && time <= keys.back().time) continue;
    keys.push_back({time, facing, shown ? where : sunk});
  }
  return keys;
}

// A figure as three frames: the placed one (keyed position and facing), the falling one inside it
// (keyed rotation) and the body.
void addFigure(AnimatedModel& m, const std::string& name, Vec3 where, const Figure& t, int lastKey, Frame body) {
  Frame placed = frame(name, where);
  Frame falling = frame(name + "Fall");
  falling.children.push_back(std::move(body));
  placed.children.push_back(std::move(falling));
  m.root.children.push_back(std::move(placed));
  m.animations.push_back(
      {name + "AnimPlace", name, stageKeys(where, rotation(Axis::Y, t.facing), t.in, t.out, t.back, lastKey)});
  m.animations.push_back({name + "AnimFall", name + "Fall", fallKeys(t.fall, t.rise, lastKey)});
}

// A disc standing upright, facing −z: an octagon of triangles about `centre`.
void uprightDisc(Mesh& m, Vec3 centre, double radius, int mat) {
  static const double kCos[8] = {1, 0.707107, 0, -0.707107, -1, -0.707107, 0, 0.707107};
  for (int i = 0; i < 8; ++i) {
    const int j = (i + 1) % 8;
    const Vec3 a = centre + Vec3{radius * kCos[i], radius * kCos[(i + 6) % 8], 0};
    const Vec3 b = centre + Vec3{radius * kCos[j], radius * kCos[(j + 6) % 8], 0};
    m.triangle(centre, a, b, {0, 0, -1}, mat);
  }
}

// The set pieces of a place, around the stage point (the heroine left, who she faces right, the
// camera at −z): what the captions say is there stands behind them, at +z.
void addPlace(AnimatedModel& m, const std::string& prefix, const EventSpec& spec) {
  const Vec3 o = spec.stage;
  auto v = [&](double x, double y, double z) { return o + Vec3{x, y, z}; };
  Mesh set;
  set.name = prefix + "PlaceMesh";
  const int stone = set.material(solid(prefix + "Stone", {124, 122, 136}));
  switch (spec.place) {
    case Place::None: return;
    case Place::TowerTop: {
      // A tower whose top is the stage, a parapet round it, and the castle beyond, at +z.
      set.box(v(-8, -0.5, -8), v(8, 0, 8), stone);
      set.box(v(-7, -o.y, -7), v(7, -0.5, 7), stone);
      for (int i = -8; i < 8; i += 2) {
        set.box(v(i, 0, 7.6), v(i + 1, 0.9, 8), stone);
        set.box(v(i, 0, -8), v(i + 1, 0.9, -7.6), stone);
        set.box(v(7.6, 0, i), v(8, 0.9, i + 1), stone);
        set.box(v(-8, 0, i), v(-7.6, 0.9, i + 1), stone);
      }
      const int wall = set.material(solid(prefix + "CastleWall", {128, 128, 150}));
      const int roof = set.material(solid(prefix + "CastleRoof", {150, 40, 48}));
      const Vec3 c{0, 0, 28};  // on the room's ground, not the tower's top
      set.box(c + Vec3{-10, 0, -1}, c + Vec3{10, 15, 1}, wall);
      set.box(c + Vec3{-4, 0, 0}, c + Vec3{4, 21, 4}, wall);
      for (double x : {-10.0, 7.0, -1.5}) {
        const double top = x == -1.5 ? 25 : 20;
        set.box(c + Vec3{x, 0, -2}, c + Vec3{x + 3, top, 1}, wall);
        const Vec3 apex = c + Vec3{x + 1.5, top + 4, -0.5};
        set.triangle(c + Vec3{x, top, -2}, c + Vec3{x + 3, top, -2}, apex, {0, 0.5, -1}, roof);
        set.triangle(c + Vec3{x, top, -2}, apex, c + Vec3{x, top, 1}, {-1, 0.5, 0}, roof);
        set.triangle(c + Vec3{x + 3, top, -2}, c + Vec3{x + 3, top, 1}, apex, {1, 0.5, 0}, roof);
      }
      break;
    }
    case Place::Chapel: {
      const int altar = set.material(solid(prefix + "Altar", {236, 230, 214}));
      const int glass = set.material(solid(prefix + "Window", {90, 140, 230}));
      set.box(v(0.6, 0, 2.4), v(2.2, 1.0, 3.2), altar);
      set.box(v(1.35, 1.0, 2.7), v(1.45, 1.8, 2.8), altar);
      set.box(v(1.1, 1.5, 2.7), v(1.7, 1.6, 2.8), altar);
      for (double x : {-3.5, 4.0}) set.box(v(x, 0, 3.5), v(x + 0.6, 7, 4.1), stone);
      set.quad(v(-1, 2.5, 5), v(3, 2.5, 5), v(3, 6.5, 5), v(-1, 6.5, 5), {0, 0, -1}, glass);
      break;
    }
    case Place::CastleGate: {
      const int door = set.material(solid(prefix + "Door", {70, 48, 30}));
      set.box(v(-4.5, 0, 5), v(-2.5, 7, 6.5), stone);
      set.box(v(2.5, 0, 5), v(4.5, 7, 6.5), stone);
      set.box(v(-2.5, 4.5, 5.2), v(2.5, 6.5, 6.3), stone);
      set.quad(v(-2.5, 0, 5.9), v(2.5, 0, 5.9), v(2.5, 4.5, 5.9), v(-2.5, 4.5, 5.9), {0, 0, -1}, door);
      for (double x : {-4.5, -3.3, 2.5, 3.7}) set.box(v(x, 7, 5), v(x + 0.8, 7.8, 6.5), stone);
      break;
    }
    case Place::HallInChains: {
      // A frame of two posts and a beam behind him (seen from the heroine), a chain from each
      // post to his hand.
      const int iron = set.material(solid(prefix + "Chain", {64, 64, 72}));
      set.box(v(1.95, 2.1, -0.9), v(2.1, 2.25, 0.9), stone);
      for (double side : {-1.0, 1.0}) {
        const double post = 0.82 * side, hand = 0.3 * side;
        set.box(v(1.95, 0, post - 0.08), v(2.1, 2.1, post + 0.08), stone);
        set.box(v(1.3, 0.7, hand - 0.03), v(1.95, 0.76, hand + 0.03), iron);
        set.box(v(1.92, 0.7, std::min(hand, post)), v(1.98, 0.76, std::max(hand, post)), iron);
      }
      for (double x : {-4.0, 4.5}) set.box(v(x, 0, 4), v(x + 0.8, 8, 4.8), stone);
      break;
    }
    case Place::Throne:
    case Place::ThroneAndGate: {
      const int red = set.material(solid(prefix + "Throne", {140, 24, 40}));
      const int wood = set.material(solid(prefix + "ThroneWood", {90, 60, 40}));
      set.box(v(0.4, 0, 2.4), v(2.2, 0.3, 3.8), wood);
      set.box(v(0.8, 0.3, 2.8), v(1.8, 0.9, 3.6), red);
      set.box(v(0.7, 0.3, 3.5), v(1.9, 3.0, 3.8), red);
      set.box(v(0.7, 0.9, 2.8), v(0.85, 1.3, 3.6), wood);
      set.box(v(1.75, 0.9, 2.8), v(1.9, 1.3, 3.6), wood);
      if (spec.place == Place::Throne) break;
      // The gate of the dead left open behind the throne, which sinks away as it closes (38 to 41).
      Frame gate = frame(prefix + "Gate", v(1.3, 0, 6));
      Mesh g;
      g.name = prefix + "GateMesh";
      uprightDisc(g, {0, 3, 0.02}, 2.8, g.material(solid(prefix + "GateRim", {110, 40, 150})));
      uprightDisc(g, {0, 3, 0}, 2.2, g.material(solid(prefix + "GateDark", {12, 4, 20})));
      gate.meshes.push_back(g);
      m.root.children.push_back(gate);
      const Vec3 at = v(1.3, 0, 6), gone = v(1.3, -7, 6);
      m.animations.push_back({prefix + "AnimGate", prefix + "Gate",
                              {{0, {}, at}, {38, {}, at}, {41, {}, gone}, {spec.lastKey, {}, gone}}});
      break;
    }
    case Place::Garden: {
      const int bark = set.material(solid(prefix + "Bark", {100, 70, 40}));
      const int leaves = set.material(solid(prefix + "Leaves", {60, 140, 60}));
      set.box(v(2.8, 0, 3.3), v(3.2, 2.2, 3.7), bark);
      set.box(v(1.8, 2.2, 2.5), v(4.2, 4.2, 4.5), leaves);
      set.box(v(-4.2, 0, 4.3), v(-3.8, 1.8, 4.7), bark);
      set.box(v(-5, 1.8, 3.7), v(-3, 3.4, 5.3), leaves);
      break;
    }
  }
  m.root.meshes.push_back(set);
}

}  // namespace

AnimatedModel eventMainSet(int event) {
  const EventSpec& spec = kEvents[event];
  const std::string prefix = numbered("E%02d_", event);
  AnimatedModel m;
  m.setName = prefix + "Set";
  m.root = frame(prefix + "Root");
  m.root.children.push_back(frame(spec.camera));
  addPlace(m, prefix, spec);

  HeroinePalette palette;
  palette.torso = event <= 3 ? Rgb{220, 80, 120} : event <= 7 ? Rgb{220, 160, 60} : Rgb{120, 200, 120};
  // Alone, she faces the camera; else the one she speaks with.
  const bool alone = spec.castCount == 0;
  Figure heroine{Who::Master, alone ? 0 : kHeroineX, 0, alone ? 0 : -90};  // `who` unused for her
  heroine.fall = spec.heroineFall;
  heroine.rise = spec.heroineRise;
  addFigure(m, prefix + "Actor", spec.stage + Vec3{heroine.x, 0, 0}, heroine, spec.lastKey,
            heroineHierarchy(prefix, palette));
  for (int i = 0; i < spec.castCount; ++i) {
    const Figure& f = spec.cast[i];
    const std::string name = prefix + nameOf(f.who);
    Frame body = frame(name + "Body");
    body.meshes.push_back(figureMesh(name, lookOf(f.who)));
    addFigure(m, name, spec.stage + Vec3{f.x, 0, f.z}, f, spec.lastKey, std::move(body));
  }

  // The camera sways from 30° left to 30° right of −z and back, kCameraDistance from the stage
  // point at eye height, always looking at it (its +z turned by ψ about +y).
  Animation cam{prefix + "AnimCamera", spec.camera, {}};
  static const int kSway[5] = {-1, 0, 1, 0, -1};  // ψ in steps of 30°
  for (int i = 0; i < 5; ++i) {
    const int steps = kSway[i];
    const Vec3 p = spec.stage + Vec3{-kCameraDistance * sin30(steps), kEyeHeight, -kCameraDistance * sin30(steps + 3)};
    cam.keys.push_back({spec.lastKey * i / 4, rotation(Axis::Y, 30 * steps), p});
  }
  m.animations.insert(m.animations.begin(), cam);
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
