// The models as built in memory: the heroine's joint numbering and strike reach, the rooms' openings
// against the room table, and the names the event and door scenes look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/make-data-tree/characters.hpp"
#include "tools/make-data-tree/events.hpp"
#include "tools/make-data-tree/rooms.hpp"

namespace {

using datatree::AnimatedModel;
using datatree::Frame;
using datatree::Quat;
using datatree::Vec3;

void postOrder(const Frame& f, std::vector<std::string>& out) {
  for (const Frame& c : f.children) postOrder(c, out);
  out.push_back(f.name);
}

TEST(GeneratedHeroine, PostOrderNumbersLandOnTheLookedUpJoints) {
  std::vector<std::string> order;
  postOrder(datatree::heroineModel({}).root, order);
  // The game's body frame takes the next number; twelve joints come from the file.
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(order[0], "Head");
  EXPECT_EQ(order[1], "HandR");
  EXPECT_EQ(order[3], "HandL");
  EXPECT_EQ(order[6], "FootR");
  EXPECT_EQ(order[9], "FootL");
}

// Point p (row vector) through rotation q and translation t: p·R + t, R as the model reader builds it.
Vec3 apply(Quat q, Vec3 t, Vec3 p) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                          {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                          {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
  return {p.x * r[0][0] + p.y * r[1][0] + p.z * r[2][0] + t.x, p.x * r[0][1] + p.y * r[1][1] + p.z * r[2][1] + t.y,
          p.x * r[0][2] + p.y * r[1][2] + p.z * r[2][2] + t.z};
}

// Position of point p of the named frame at key time t, relative to the model's parent.
bool pointAt(const AnimatedModel& m, const std::string& name, Vec3 p, int t, Vec3& out) {
  std::vector<const Frame*> chain;
  std::function<bool(const Frame&)> find = [&](const Frame& f) {
    chain.push_back(&f);
    if (f.name == name) return true;
    for (const Frame& c : f.children)
      if (find(c)) return true;
    chain.pop_back();
    return false;
  };
  if (!find(m.root)) return false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Quat q;
    Vec3 pos = (*it)->position;
    for (const auto& a : m.animations)
      if (a.frame == (*it)->name) {
        bool keyed = false;
        for (const auto& k : a.keys)
          if (k.time == t) {
            q = k.rotation;
            pos = k.position;
            keyed = true;
          }
        if (!keyed) return false;  // strike keys sit at every integer of a hit part
      }
    p = apply(q, pos, p);
  }
  out = p;
  return true;
}

TEST(GeneratedHeroine, EveryHitPartHoldsItsPointInFrontAtStrikingHeight) {
  const Vec3 blade{0, -0.45, 0}, foot{0, 0, 0};
  struct Part {
    double a, b;
    std::vector<std::pair<const char*, Vec3>> points;
  };
  const std::vector<std::pair<const char*, Vec3>> ap0 = {{"HandL", blade}}, both = {{"HandL", blade}, {"HandR", blade}},
                                                  k9 = {{"FootL", foot}}, k6 = {{"FootR", foot}};
  const Part parts[] = {{81, 82.5, ap0},   {83, 84.5, ap0},    {86, 87.5, ap0},    {89.5, 90.5, ap0},
                        {93.5, 95.5, ap0}, {151.5, 152.7, ap0}, {157, 157.7, ap0}, {224, 225, ap0},
                        {226, 226.8, ap0}, {162, 162.5, ap0},  {219, 219.7, both}, {229, 230.7, both},
                        {111.5, 112.5, k9}, {119.5, 120.5, k9}, {141, 141.7, k9},  {167, 170.5, k9},
                        {196, 198.5, k9},  {199, 200.5, k9},   {115.5, 116.5, k6}, {124.5, 125.5, k6},
                        {182, 183, k6},    {186, 187, k6},     {190, 191, k6},     {213, 214, k6}};
  const AnimatedModel heroine = datatree::heroineModel({});
  for (const Part& part : parts)
    for (int t = static_cast<int>(std::floor(part.a)); t <= static_cast<int>(std::ceil(part.b)); ++t)
      for (const auto& [frame, local] : part.points) {
        Vec3 p;
        ASSERT_TRUE(pointAt(heroine, frame, local, t, p)) << frame << " at " << t;
        EXPECT_GE(-p.z, 0.75) << frame << " at " << t;
        EXPECT_LE(-p.z, 1.0) << frame << " at " << t;
        EXPECT_GE(p.y, 0.85) << frame << " at " << t;
        EXPECT_LE(p.y, 1.45) << frame << " at " << t;
      }
}

TEST(GeneratedCharacters, KeysCoverEveryPlayedTimeAndRotationsAreUnit) {
  std::vector<std::pair<AnimatedModel, int>> models = {{datatree::heroineModel({}), 240}};
  for (int kind = 0; kind < 8; ++kind) models.push_back({datatree::enemyModel(kind, false), 120});
  for (const auto& [m, last] : models) {
    ASSERT_FALSE(m.animations.empty());
    for (const auto& a : m.animations) {
      ASSERT_FALSE(a.keys.empty());
      EXPECT_EQ(a.keys.front().time, 0) << a.frame;
      EXPECT_EQ(a.keys.back().time, last) << a.frame;
      for (std::size_t i = 1; i < a.keys.size(); ++i) EXPECT_LT(a.keys[i - 1].time, a.keys[i].time) << a.frame;
      for (const auto& k : a.keys) {
        const Quat q = k.rotation;
        EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0, 1e-5);
      }
    }
  }
}

// Neighbours and doors per room as tabled (+x, −x, +z, −z): "N" open to room N, "0" closed, a
// trailing 's' or 'm' a sun- or moon-key door, ":d" the door scene played on arrival through it.
const char* const kRoomTable[55][4] = {
    {"2", "0", "0", "0"},          {"3", "1", "0", "0"},         {"0", "2", "4", "0"},
    {"0", "0", "5", "3"},          {"0", "0", "6", "4"},         {"7", "18", "13", "5"},
    {"8", "6", "12", "0"},         {"23", "7", "9", "0"},        {"24", "12", "10", "8"},
    {"25", "11", "39", "9"},       {"10", "0", "41s", "12"},     {"9", "13", "11", "7"},
    {"12", "14s", "0", "6"},       {"13s", "15", "16", "18"},    {"14:4", "0", "17", "19"},
    {"0", "17", "0", "14"},        {"16", "0", "0", "15"},       {"6", "19", "14", "0"},
    {"18", "0", "15", "0"},        {"26", "23", "21", "0"},      {"27", "24", "22", "20"},
    {"28", "25", "33s", "21"},     {"20", "8", "24", "0"},       {"21", "9", "25", "23"},
    {"22", "10", "36", "24"},      {"0", "20", "27", "0"},       {"29", "21", "28", "26"},
    {"0", "22", "43", "27"},       {"30", "27", "0", "0"},       {"0", "29", "31", "0"},
    {"0", "0", "32", "30"},        {"0", "46", "48:0", "31"},    {"43", "36", "34:0", "22s"},
    {"44", "37", "35:0", "33:0"},  {"45s", "38s", "0", "34:0"},  {"33", "39m", "37", "25"},
    {"34", "40m", "38", "36"},     {"35s", "0", "0", "37"},      {"36m", "41", "40m", "10"},
    {"37m", "42", "0", "39m"},     {"39", "0", "42", "11s"},     {"40", "0", "0", "41"},
    {"46m", "33", "44", "28"},     {"47m", "34", "45", "43"},    {"0", "35s", "54:1", "44"},
    {"32", "43m", "47m", "0"},     {"48", "44m", "0", "46m"},    {"49", "47", "0", "32:0"},
    {"0", "48", "50", "0"},        {"0", "0", "51:0", "49"},     {"0", "52:0", "0", "50:0"},
    {"51:0", "53", "0", "0"},      {"52", "54s", "0", "0"},      {"53s", "0", "0", "45:1"},
    {"0", "0", "0", "0"}};

const datatree::Edge kEdges[4] = {datatree::Edge::PlusX, datatree::Edge::MinusX, datatree::Edge::PlusZ,
                                  datatree::Edge::MinusZ};

TEST(GeneratedRooms, EdgesFollowTheRoomGridAndDoors) {
  for (int room = 1; room <= 55; ++room)
    for (int e = 0; e < 4; ++e) {
      const std::string cell = kRoomTable[room - 1][e];
      const datatree::EdgeInfo info = datatree::roomEdge(room, kEdges[e]);
      SCOPED_TRACE("room " + std::to_string(room) + " edge " + std::to_string(e));
      EXPECT_EQ(info.neighbour, std::stoi(cell));
      const bool sun = cell.find('s') != std::string::npos, moon = cell.find('m') != std::string::npos;
      EXPECT_EQ(info.lock, sun ? datatree::Lock::SunKey : moon ? datatree::Lock::MoonKey : datatree::Lock::None);
      const auto colon = cell.find(':');
      const int door = sun ? 2 : moon ? 3 : colon != std::string::npos ? std::stoi(cell.substr(colon + 1)) : -1;
      EXPECT_EQ(info.doorScene, door);
    }
}

Vec3 normalOf(const datatree::Mesh& m, const datatree::Triangle& t) {
  const Vec3 a = m.vertices[static_cast<std::size_t>(t.v[0])], b = m.vertices[static_cast<std::size_t>(t.v[1])],
             c = m.vertices[static_cast<std::size_t>(t.v[2])];
  const Vec3 n = datatree::cross(b - a, c - a);
  const double len = std::sqrt(datatree::dot(n, n));
  return len > 0 ? n * (1 / len) : Vec3{};
}

TEST(GeneratedRooms, CollisionWallsOpenExactlyTowardsRealNeighbours) {
  for (int room = 1; room <= 55; ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    const datatree::Mesh m = datatree::roomCollisionMesh(room);
    // Covered stretches of each edge, from its wall faces.
    std::map<int, std::vector<std::pair<double, double>>> covered;
    for (const auto& t : m.faces) {
      const Vec3 n = normalOf(m, t);
      ASSERT_GT(datatree::dot(n, n), 0.5) << "degenerate face";
      if (n.y > 0.5 || n.y < -0.5) {
        if (n.y < 0) {
          EXPECT_NEAR(m.vertices[static_cast<std::size_t>(t.v[0])].y, 40, 1e-9) << "ceilings only";
        }
        continue;
      }
      // The wall's edge by where it faces: the +x wall faces −x, and so on.
      const int edge = n.x < -0.99 ? 0 : n.x > 0.99 ? 1 : n.z < -0.99 ? 2 : n.z > 0.99 ? 3 : -1;
      ASSERT_GE(edge, 0) << "walls face straight into the room";
      double lo = 1e9, hi = -1e9, lowY = 1e9, highY = -1e9;
      bool onEdge = true;
      for (int i = 0; i < 3; ++i) {
        const Vec3 v = m.vertices[static_cast<std::size_t>(t.v[i])];
        const double across = edge <= 1 ? v.x : v.z, along = edge <= 1 ? v.z : v.x;
        onEdge = onEdge && across == (edge % 2 == 0 ? 15 : -15);
        lo = std::min(lo, along);
        hi = std::max(hi, along);
        lowY = std::min(lowY, v.y);
        highY = std::max(highY, v.y);
      }
      if (!onEdge) {
        EXPECT_EQ(room, 55) << "only the practice room has a wall inside";
        continue;
      }
      // Walls reach above every placement.
      EXPECT_EQ(lowY, 0);
      EXPECT_EQ(highY, 40);
      covered[edge].push_back({lo, hi});
    }
    for (int e = 0; e < 4; ++e) {
      const bool open = std::stoi(kRoomTable[room - 1][e]) != 0;
      // A probe every half unit along the edge is covered unless it lies inside the opening.
      for (double s = -14.75; s < 15; s += 0.5) {
        bool wall = false;
        for (const auto& [a, b] : covered[e]) wall = wall || (a <= s && s <= b);
        EXPECT_EQ(wall, !(open && s > -4 && s < 4)) << "edge " << e << " at " << s;
      }
    }
  }
}

TEST(GeneratedRooms, VisibleAndRadarMeshesFaceTheViewer) {
  for (int room = 1; room <= 55; ++room) {
    const datatree::Mesh radar = datatree::roomRadarMesh(room);
    for (const auto& t : radar.faces) EXPECT_GT(normalOf(radar, t).y, 0.99) << room;
    const datatree::Mesh visible = datatree::roomVisibleMesh(room);
    for (const auto& t : visible.faces) {
      const Vec3 n = normalOf(visible, t);
      EXPECT_GT(datatree::dot(n, n), 0.5) << room;
      // Edge walls face inwards, so a camera in the room sees them.
      const Vec3 v = visible.vertices[static_cast<std::size_t>(t.v[0])];
      if (std::abs(n.y) < 0.5 && std::abs(v.x) == 15 && std::abs(n.x) > 0.99) {
        EXPECT_LT(v.x * n.x, 0) << room;
      }
      if (std::abs(n.y) < 0.5 && std::abs(v.z) == 15 && std::abs(n.z) > 0.99) {
        EXPECT_LT(v.z * n.z, 0) << room;
      }
    }
  }
}

// Whether a face of `m` with a normal near `normal` covers the point p (on its plane within 1e-6).
bool Covered(const datatree::Mesh& m, Vec3 p, Vec3 normal) {
  for (const auto& t : m.faces) {
    const Vec3 n = normalOf(m, t);
    if (datatree::dot(n, normal) < 0.999) continue;
    const Vec3 a = m.vertices[static_cast<std::size_t>(t.v[0])], b = m.vertices[static_cast<std::size_t>(t.v[1])],
               c = m.vertices[static_cast<std::size_t>(t.v[2])];
    if (std::abs(datatree::dot(p - a, n)) > 1e-6) continue;
    // Inside when p lies on the inner side of all three edges.
    const Vec3 corners[3] = {a, b, c};
    bool inside = true;
    for (int i = 0; i < 3; ++i)
      inside = inside && datatree::dot(datatree::cross(corners[(i + 1) % 3] - corners[i], p - corners[i]), n) >= -1e-9;
    if (inside) return true;
  }
  return false;
}

TEST(GeneratedRooms, VisibleMeshesDrawSurroundingsAndUndersides) {
  // Around every room, seen from inside: floor out to 22 and inward walls at 22, 12 high, so that
  // a camera whose front plane cuts a near wall, or that stands out in an opening, sees them.
  for (int room = 1; room <= 55; ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    const datatree::Mesh m = datatree::roomVisibleMesh(room);
    for (double a = -21.5; a < 22; a += 1.0)
      for (double b : {15.5, 18.5, 21.5}) {
        EXPECT_TRUE(Covered(m, {a, 0, b}, {0, 1, 0})) << a << " " << b;
        EXPECT_TRUE(Covered(m, {a, 0, -b}, {0, 1, 0})) << a << " " << -b;
        EXPECT_TRUE(Covered(m, {b, 0, a}, {0, 1, 0})) << b << " " << a;
        EXPECT_TRUE(Covered(m, {-b, 0, a}, {0, 1, 0})) << -b << " " << a;
      }
    for (double a = -21.5; a < 22; a += 1.0)
      for (double y : {0.5, 6.0, 11.5}) {
        EXPECT_TRUE(Covered(m, {22, y, a}, {-1, 0, 0})) << a << " " << y;
        EXPECT_TRUE(Covered(m, {-22, y, a}, {1, 0, 0})) << a << " " << y;
        EXPECT_TRUE(Covered(m, {a, y, 22}, {0, 0, -1})) << a << " " << y;
        EXPECT_TRUE(Covered(m, {a, y, -22}, {0, 0, 1})) << a << " " << y;
      }
  }
  // Raised floors and ramps seen from below show an underside 0.3 under their top: room 2's slab
  // at 11.9 over x, z in -1.5..1.5, and its 45-degree ramp down to the floor at z = 13.4.
  const datatree::Mesh two = datatree::roomVisibleMesh(2);
  for (double x : {-1.0, 0.0, 1.0}) {
    EXPECT_TRUE(Covered(two, {x, 11.6, 0}, {0, -1, 0})) << x;
    for (double z : {3.0, 7.0, 11.0}) {
      const double r = std::sqrt(0.5);
      EXPECT_TRUE(Covered(two, {x, 11.9 - (z - 1.5) - 0.3, z}, {0, -r, -r})) << x << " " << z;
    }
  }
}

// Distance along the ray from o in direction d (unit) to the nearest face of m that turns its front
// to the ray (back faces are culled, so the view passes through them); a huge value when none.
double NearestFrontHit(const datatree::Mesh& m, Vec3 o, Vec3 d) {
  double best = 1e9;
  for (const auto& t : m.faces) {
    if (datatree::dot(normalOf(m, t), d) >= 0) continue;
    const Vec3 a = m.vertices[static_cast<std::size_t>(t.v[0])], b = m.vertices[static_cast<std::size_t>(t.v[1])],
               c = m.vertices[static_cast<std::size_t>(t.v[2])];
    const Vec3 e1 = b - a, e2 = c - a, p = datatree::cross(d, e2);
    const double det = datatree::dot(e1, p);
    if (std::abs(det) < 1e-12) continue;
    const Vec3 s = o - a;
    const double u = datatree::dot(s, p) / det;
    if (u < -1e-9 || u > 1 + 1e-9) continue;
    const Vec3 q = datatree::cross(s, e1);
    const double v = datatree::dot(d, q) / det, dist = datatree::dot(e2, q) / det;
    if (v < -1e-9 || u + v > 1 + 1e-9 || dist <= 0) continue;
    best = std::min(best, dist);
  }
  return best;
}

// No view from where a camera stands runs out of the drawn world above the horizon: every ray,
// level or rising, from the follow camera close to a wall, out in an opening as far as it follows
// the heroine, and from the eye height on a set raised 12 above the floor, meets a face that
// looks back at it within the back clipping plane's 100.
TEST(GeneratedRooms, EveryViewUpwardsEndsOnADrawnFaceWithinTheBackPlane) {
  const double kPi = std::acos(-1.0);
  const Vec3 cameras[] = {{0, 2, -14.8}, {0, 2, -21}, {-14.8, 2, 14.8}, {0, 13.3, -7}};
  for (int room : {1, 3, 15, 32, 35, 55}) {
    SCOPED_TRACE("room " + std::to_string(room));
    const datatree::Mesh m = datatree::roomVisibleMesh(room);
    for (const Vec3& o : cameras)
      for (int yaw = 0; yaw < 360; yaw += 15)
        for (int pitch = 0; pitch <= 75; pitch += 15) {
          const double y = yaw * kPi / 180, p = pitch * kPi / 180;
          const Vec3 d{std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
          EXPECT_LT(NearestFrontHit(m, o, d), 100) << o.x << "," << o.y << "," << o.z << " yaw " << yaw << " pitch " << pitch;
        }
  }
}

void collectNames(const Frame& f, std::vector<std::string>& frames, std::vector<std::string>& others) {
  frames.push_back(f.name);
  for (const auto& m : f.meshes) {
    others.push_back(m.name);
    for (const auto& mat : m.materials) others.push_back(mat.name);
  }
  for (const Frame& c : f.children) collectNames(c, frames, others);
}

// "E03_" and the like, formatted in one step.
std::string Numbered(const char* format, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

TEST(GeneratedEventSets, CameraNamedOnceEveryOtherNamePrefixedAndKeysCoverTheScript) {
  struct Case {
    AnimatedModel model;
    std::string camera, prefix;
    int lastKey;
  };
  const char* const cameras[11] = {"Frame42_camera", "Frame56_camera", "Frame14_camera", "Frame13_camera",
                                   "Frame13_camera", "Frame13_camera", "Frame13_camera", "Frame13_camera",
                                   "Frame0_camera",  "Frame13_camera", "Frame14_camera"};
  const int lastKeys[11] = {100, 30, 75, 40, 15, 45, 30, 32, 5, 60, 80};
  std::vector<Case> cases;
  for (int e = 0; e < 11; ++e)
    cases.push_back({datatree::eventMainSet(e), cameras[e], Numbered("E%02d_", e), lastKeys[e]});
  for (int d = 0; d < 5; ++d) cases.push_back({datatree::doorSet(d), "Frame2_camera", Numbered("D%d_", d), 8});
  for (int n = 1; n <= 10; ++n)
    cases.push_back({datatree::eventFlatSet(n), "", Numbered("S%02d_", n), n == 10 ? 80 : lastKeys[n - 1]});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    std::vector<std::string> frames, others;
    collectNames(c.model.root, frames, others);
    others.push_back(c.model.setName);
    for (const auto& a : c.model.animations) others.push_back(a.name);
    int cameraCount = 0;
    for (const std::string& f : frames) {
      if (f == c.camera) {
        ++cameraCount;
        continue;
      }
      EXPECT_EQ(f.rfind(c.prefix, 0), 0u) << f;
      EXPECT_EQ(f.find("camera"), std::string::npos) << f;
    }
    EXPECT_EQ(cameraCount, c.camera.empty() ? 0 : 1);
    for (const std::string& o : others) EXPECT_EQ(o.rfind(c.prefix, 0), 0u) << o;
    for (const auto& a : c.model.animations) {
      EXPECT_EQ(a.keys.front().time, 0) << a.frame;
      EXPECT_EQ(a.keys.back().time, c.lastKey) << a.frame;
    }
  }
}

// Whether a frame or anything under it draws a material of colour c.
bool Draws(const Frame& f, datatree::Rgb c) {
  for (const auto& m : f.meshes)
    for (const auto& mat : m.materials)
      if (mat.colour == c) return true;
  for (const Frame& child : f.children)
    if (Draws(child, c)) return true;
  return false;
}

// Position of a keyed frame at time t, between its keys.
Vec3 PositionAt(const std::vector<datatree::Key>& keys, double t) {
  if (t <= keys.front().time) return keys.front().position;
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].time) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      const double f = (t - a.time) / (b.time - a.time);
      return a.position + (b.position - a.position) * f;
    }
  return keys.back().position;
}

// v turned by the rotation q (a positive turn about +y takes +z towards +x).
Vec3 Turn(const Quat& q, Vec3 v) {
  const Vec3 u{q.x, q.y, q.z};
  return v + datatree::cross(u, datatree::cross(u, v) + v * q.w) * 2;
}

// Who speaks in each event besides the heroine, from the captions' speakers, by the colour of the
// figure that stands for them: the master (saffron), the sorcerer (magenta), the priestess of the
// chapel (white) and the girl of the garden (pink).
const datatree::Rgb kMaster{212, 180, 48}, kSorcerer{200, 40, 160}, kPriestess{240, 240, 232}, kGirl{250, 130, 190};

TEST(GeneratedEventSets, SpeakersStandInTheCameraViewFacingTheHeroine) {
  const std::vector<std::vector<datatree::Rgb>> speakers = {
      {kMaster, kSorcerer}, {}, {kPriestess}, {kSorcerer}, {kSorcerer}, {kMaster},
      {kSorcerer},          {kSorcerer}, {kSorcerer}, {kMaster}, {kGirl}};
  const datatree::Rgb legs = datatree::HeroinePalette{}.legs;
  // Each figure's colour is its own: no enemy model and no copy of the heroine draws it.
  for (const datatree::Rgb c : {kMaster, kSorcerer, kPriestess, kGirl}) {
    for (int kind = 0; kind < 8; ++kind) EXPECT_FALSE(Draws(datatree::enemyModel(kind, false).root, c)) << kind;
    EXPECT_FALSE(Draws(datatree::heroineModel({}).root, c));
  }
  for (int e = 0; e < 11; ++e) {
    SCOPED_TRACE("event " + std::to_string(e));
    const AnimatedModel m = datatree::eventMainSet(e);
    auto keysOf = [&](const std::string& frame) -> const std::vector<datatree::Key>& {
      for (const auto& a : m.animations)
        if (a.frame == frame) return a.keys;
      static const std::vector<datatree::Key> none;
      return none;
    };
    auto figureOf = [&](datatree::Rgb c) -> const Frame* {
      const Frame* found = nullptr;
      for (const Frame& f : m.root.children)
        if (Draws(f, c)) {
          EXPECT_EQ(found, nullptr) << "two figures of one colour";
          found = &f;
        }
      return found;
    };
    const Frame* heroine = figureOf(legs);
    ASSERT_NE(heroine, nullptr);
    std::vector<const Frame*> cast = {heroine};
    for (const datatree::Rgb c : speakers[static_cast<std::size_t>(e)]) {
      const Frame* f = figureOf(c);
      ASSERT_NE(f, nullptr) << "no figure drawn in " << c.r << "," << c.g << "," << c.b;
      ASSERT_FALSE(keysOf(f->name).empty()) << f->name;
      cast.push_back(f);
    }
    // Every other figure of the set turns to the heroine.
    const auto& heroineKeys = keysOf(heroine->name);
    ASSERT_FALSE(heroineKeys.empty());
    for (std::size_t i = 1; i < cast.size(); ++i) {
      const datatree::Key& k = keysOf(cast[i]->name).back();
      const Vec3 to = heroineKeys.back().position - k.position;
      const Vec3 look = Turn(k.rotation, {0, 0, -1});  // figures look along their own -z
      EXPECT_GT(datatree::dot(look, to) / std::sqrt(datatree::dot(to, to)), 0.7) << cast[i]->name;
    }
    // The camera frame is the one the event scene looks up; the view rides 0.25 in front of it with
    // a field of 0.5 (half the width at distance 1; the height is 3/4 of it at 640 x 480), less the
    // letterbox bands of 5/60 of the height at the top and the bottom.
    const Frame* camera = nullptr;
    for (const Frame& f : m.root.children)
      if (f.name.find("_camera") != std::string::npos) camera = &f;
    ASSERT_NE(camera, nullptr);
    for (const datatree::Key& ck : keysOf(camera->name)) {
      const Vec3 forward = Turn(ck.rotation, {0, 0, 1}), right = Turn(ck.rotation, {1, 0, 0});
      const Vec3 up = Turn(ck.rotation, {0, 1, 0});
      const Vec3 eye = ck.position + forward * 0.25;
      for (const Frame* f : cast) {
        const auto& keys = keysOf(f->name);
        const Vec3 at = PositionAt(keys, ck.time);
        double shown = keys.front().position.y;  // the height at which it stands; lower is sunk
        for (const auto& k : keys) shown = std::max(shown, k.position.y);
        if (at.y < shown - 0.01) continue;
        for (double h : {0.1, 1.0}) {
          const Vec3 rel = at + Vec3{0, h, 0} - eye;
          const double depth = datatree::dot(rel, forward);
          ASSERT_GT(depth, 1.0) << f->name << " at " << ck.time;
          EXPECT_LT(std::abs(datatree::dot(rel, right) / depth), 0.5) << f->name << " at " << ck.time;
          EXPECT_LT(std::abs(datatree::dot(rel, up) / depth), 0.375 * 50 / 60) << f->name << " at " << ck.time << " h " << h;
        }
      }
    }
  }
}

}  // namespace
