#include "tools/make-data-tree/rooms.hpp"

#include <cstdio>
#include <vector>

namespace datatree {

const int kRoomGrid[10][11] = {
    {55, 100, 100, 100, 100, 100, 100, 54, 53, 52, 51},  {100, 100, 100, 100, 100, 38, 35, 45, 100, 100, 50},
    {100, 100, 100, 42, 40, 37, 34, 44, 47, 48, 49},     {100, 100, 100, 41, 39, 36, 33, 43, 46, 32, 100},
    {17, 16, 100, 11, 10, 25, 22, 28, 100, 31, 100},     {15, 14, 13, 12, 9, 24, 21, 27, 29, 30, 100},
    {19, 18, 6, 7, 8, 23, 20, 26, 100, 100, 100},        {100, 100, 5, 100, 100, 100, 100, 100, 100, 100, 100},
    {100, 100, 4, 100, 100, 100, 100, 100, 100, 100, 100}, {1, 2, 3, 100, 100, 100, 100, 100, 100, 100, 100}};

namespace {

constexpr double kHalf = 15, kGap = 4, kWallTop = 40, kVisibleWall = 5, kRadar = 0.015;
// The surroundings drawn around every room: floor out to kOuter on each side and inward-facing
// walls there, kOuterWall high. The camera keeps only 0.2 from the room's walls, inside the 1.0 of
// the front clipping plane, and follows the heroine out through an opening by up to its 6 of
// distance: what the front plane cuts away of a wall, and the view out of an opening, then show
// these instead of the empty background.
constexpr double kOuter = 22, kOuterWall = 12;
// The sky around it all: inward walls at kSky on every side, kSkyTop high, a lid on top, and the
// ground carried out to them, so that no view over a wall (a room's far side seen from its other
// end, an event's camera high on a set) runs out of the drawn world into the black background.
// Every point of it lies within the back clipping plane's 100 of a camera inside the surroundings.
constexpr double kSky = 35, kSkyTop = 30;

struct DoorList {
  Edge edge;
  std::vector<int> rooms;
};

// Doors locked without their key (listed from both sides), by the edge of the room they leave by.
const DoorList kSunDoors[] = {{Edge::MinusX, {13, 35, 45, 53}},
                              {Edge::PlusX, {14, 35, 38, 54}},
                              {Edge::MinusZ, {33, 41}},
                              {Edge::PlusZ, {11, 22}}};
const DoorList kMoonDoors[] = {{Edge::MinusX, {36, 37, 46, 47}},
                               {Edge::PlusX, {39, 40, 43, 44}},
                               {Edge::MinusZ, {40, 47}},
                               {Edge::PlusZ, {39, 46}}};
// Door scenes 0, 1 and 4 by the edge of the room she arrives through (2 and 3 are the key doors).
const DoorList kDoor0[] = {{Edge::MinusX, {51}}, {Edge::PlusX, {52}}, {Edge::MinusZ, {34, 35, 48, 51}},
                           {Edge::PlusZ, {32, 33, 34, 50}}};
const DoorList kDoor1[] = {{Edge::MinusZ, {54}}, {Edge::PlusZ, {45}}};
const DoorList kDoor4[] = {{Edge::PlusX, {15}}};

template <std::size_t N>
bool listed(const DoorList (&lists)[N], int room, Edge edge) {
  for (const DoorList& l : lists)
    if (l.edge == edge)
      for (int r : l.rooms)
        if (r == room) return true;
  return false;
}

bool findCell(int room, int& row, int& col) {
  for (row = 0; row < 10; ++row)
    for (col = 0; col < 11; ++col)
      if (kRoomGrid[row][col] == room) return true;
  return false;
}

}  // namespace

EdgeInfo roomEdge(int room, Edge edge) {
  EdgeInfo info;
  int row = 0, col = 0;
  if (!findCell(room, row, col)) return info;
  // +x → cell + 1, −x → cell − 1 (never into another row), +z → the row above, −z → the row below.
  switch (edge) {
    case Edge::PlusX: ++col; break;
    case Edge::MinusX: --col; break;
    case Edge::PlusZ: --row; break;
    case Edge::MinusZ: ++row; break;
  }
  if (row < 0 || row >= 10 || col < 0 || col >= 11 || kRoomGrid[row][col] == 100) return info;
  info.neighbour = kRoomGrid[row][col];
  if (listed(kSunDoors, room, edge)) {
    info.lock = Lock::SunKey;
    info.doorScene = 2;
  } else if (listed(kMoonDoors, room, edge)) {
    info.lock = Lock::MoonKey;
    info.doorScene = 3;
  } else if (listed(kDoor0, room, edge)) {
    info.doorScene = 0;
  } else if (listed(kDoor1, room, edge)) {
    info.doorScene = 1;
  } else if (listed(kDoor4, room, edge)) {
    info.doorScene = 4;
  }
  return info;
}

std::string roomBaseName(int room) {
  if (room == kRoomCount) return "obj/map/p";
  char buf[16];
  std::snprintf(buf, sizeof buf, "obj/map/%02d", room);
  return buf;
}

namespace {

// A floor raised above the base floor, optionally with a 45° ramp from one edge of its top down to
// the base floor at `rampTo` on `rampAxis` ('x' or 'z'; 0 for none).
struct Raised {
  int room;
  double top, x0, x1, z0, z1;
  char rampAxis;
  double rampTo;
};

const Raised kRaised[] = {
    {2, 11.9, -1.5, 1.5, -1.5, 1.5, 'z', 13.4},   {3, 0.9, -1, 1, -1, 1, 0, 0},
    {5, 15.4, 6.5, 9.5, 5, 8, 'z', -10.4},        {8, 6, -4, 4, 9, 15, 'x', 10},
    {9, 6, -4, 4, -15, -9, 0, 0},                 {10, 0.4, -1, 1, -1, 1, 0, 0},
    {16, 4.4, -9.5, -6.5, 6, 9, 'z', 1.6},        {18, 4.4, -15, -12.5, 3.7, 6.7, 'x', -8.1},
    {22, 0.9, -1, 1, 4, 6, 0, 0},                 {35, 5.4, -1.5, 1.5, 3.5, 6.5, 'z', -1.9},
    {35, 7.4, -1.5, 1.5, -14.5, -11.5, 'x', 8.9}, {51, 0.9, 2, 4, 2, 4, 0, 0},
    {54, 0.9, -4, -2, 2, 4, 0, 0},
    // Practice room fixtures: a step taken at once, a shelf too high to step onto.
    {55, 0.9, 8, 12, -12, -8, 0, 0},              {55, 1.1, -12, -8, -12, -8, 0, 0}};

// The practice room's free-standing wall: x = 8, z from 4 to 8, 2 high, faces on both sides.
constexpr double kFreeWallX = 8, kFreeWallZ0 = 4, kFreeWallZ1 = 8, kFreeWallTop = 2;

struct Zone {
  Rgb wall, tileA, tileB, sky;
};

Zone zoneOf(int room) {
  if (room == 55) return {{120, 120, 120}, {90, 90, 90}, {70, 70, 70}, {64, 64, 76}};
  if (room >= 33) return {{140, 90, 90}, {100, 70, 70}, {80, 55, 55}, {56, 44, 72}};
  if (room >= 14 && room <= 19) return {{170, 170, 200}, {120, 120, 150}, {100, 100, 130}, {92, 110, 160}};
  if (room == 3 || room == 8 || room == 10) return {{90, 150, 90}, {70, 120, 60}, {60, 100, 50}, {120, 170, 220}};
  return {{150, 140, 120}, {110, 100, 90}, {90, 80, 70}, {110, 150, 200}};
}

constexpr Edge kEdges[4] = {Edge::PlusX, Edge::MinusX, Edge::PlusZ, Edge::MinusZ};

// A stretch [a, b] along an edge, as a point on the edge line.
Vec3 edgePoint(Edge e, double along, double y) {
  switch (e) {
    case Edge::PlusX: return {kHalf, y, along};
    case Edge::MinusX: return {-kHalf, y, along};
    case Edge::PlusZ: return {along, y, kHalf};
    case Edge::MinusZ: return {along, y, -kHalf};
  }
  return {};
}

Vec3 inward(Edge e) {
  switch (e) {
    case Edge::PlusX: return {-1, 0, 0};
    case Edge::MinusX: return {1, 0, 0};
    case Edge::PlusZ: return {0, 0, -1};
    case Edge::MinusZ: return {0, 0, 1};
  }
  return {};
}

struct Piece {
  Edge edge;
  double a, b;
};

// Wall pieces: a whole edge when closed, the two stretches beside the opening when open.
std::vector<Piece> wallPieces(int room) {
  std::vector<Piece> pieces;
  for (Edge e : kEdges) {
    if (roomEdge(room, e).neighbour == 0) {
      pieces.push_back({e, -kHalf, kHalf});
    } else {
      pieces.push_back({e, -kHalf, -kGap});
      pieces.push_back({e, kGap, kHalf});
    }
  }
  return pieces;
}

void wall(Mesh& m, const Piece& p, double top, int mat) {
  m.quad(edgePoint(p.edge, p.a, 0), edgePoint(p.edge, p.b, 0), edgePoint(p.edge, p.b, top),
         edgePoint(p.edge, p.a, top), inward(p.edge), mat);
}

// Rectangle in the x-z plane at height y.
void flat(Mesh& m, double x0, double x1, double z0, double z1, double y, Vec3 front, int mat) {
  m.quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, front, mat);
}

// The ramp's sloped surface, lowered by `drop`: corners from the top's edge to the foot.
void rampCorners(const Raised& r, double drop, Vec3 out[4]) {
  const double h = r.top - drop, foot = -drop;
  if (r.rampAxis == 'z') {
    const double edge = r.rampTo > r.z1 ? r.z1 : r.z0;
    out[0] = {r.x0, h, edge};
    out[1] = {r.x1, h, edge};
    out[2] = {r.x1, foot, r.rampTo};
    out[3] = {r.x0, foot, r.rampTo};
  } else {
    const double edge = r.rampTo > r.x1 ? r.x1 : r.x0;
    out[0] = {edge, h, r.z0};
    out[1] = {edge, h, r.z1};
    out[2] = {r.rampTo, foot, r.z1};
    out[3] = {r.rampTo, foot, r.z0};
  }
}

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};

Rgb doorColour(const EdgeInfo& e) {
  if (e.lock == Lock::SunKey) return {240, 200, 60};
  if (e.lock == Lock::MoonKey) return {90, 110, 220};
  if (e.doorScene == 0) return {150, 100, 60};
  if (e.doorScene == 1) return {150, 150, 160};
  return {200, 60, 60};  // door scene 4
}

std::string meshName(int room, const char* suffix) {
  char buf[32];
  if (room == kRoomCount)
    std::snprintf(buf, sizeof buf, "RoomP%s", suffix);
  else
    std::snprintf(buf, sizeof buf, "Room%02d%s", room, suffix);
  return buf;
}

}  // namespace

Mesh roomVisibleMesh(int room) {
  Mesh m;
  m.name = meshName(room, "");
  const Zone zone = zoneOf(room);
  const int tileA = m.material(solid("TileA", zone.tileA));
  const int tileB = m.material(solid("TileB", zone.tileB));
  const int wallMat = m.material(solid("Wall", zone.wall));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const double x0 = -kHalf + 5 * i, z0 = -kHalf + 5 * j;
      flat(m, x0, x0 + 5, z0, z0 + 5, 0, kUp, (i + j) % 2 == 0 ? tileA : tileB);
    }
  for (const Piece& p : wallPieces(room)) wall(m, p, kVisibleWall, wallMat);
  // A strip across each door opening, in the door's colour.
  for (Edge e : kEdges) {
    const EdgeInfo info = roomEdge(room, e);
    if (info.neighbour == 0 || info.doorScene < 0) continue;
    const int mat = m.material(solid(info.lock == Lock::SunKey    ? "DoorSun"
                                     : info.lock == Lock::MoonKey ? "DoorMoon"
                                                                  : "Door" + std::to_string(info.doorScene),
                                     doorColour(info)));
    const Vec3 a = edgePoint(e, -kGap, 0.01), b = edgePoint(e, kGap, 0.01);
    const Vec3 in = inward(e);
    m.quad(a, b, b + in, a + in, kUp, mat);
  }
  const int raisedMat = m.material(solid("Raised", {170, 160, 140}));
  for (const Raised& r : kRaised) {
    if (r.room != room) continue;
    if (r.top <= 1.0) {  // pedestal: a solid box
      m.box({r.x0, 0, r.z0}, {r.x1, r.top, r.z1}, raisedMat);
      continue;
    }
    // Slab 0.3 thick: its top, underside and side strips; open between them, so that a fighter
    // under it stays visible.
    flat(m, r.x0, r.x1, r.z0, r.z1, r.top, kUp, raisedMat);
    const double lo = r.top - 0.3;
    flat(m, r.x0, r.x1, r.z0, r.z1, lo, kDown, raisedMat);
    // Sides lying on the room's edge face out of the room and are left out.
    if (r.z0 > -kHalf)
      m.quad({r.x0, lo, r.z0}, {r.x1, lo, r.z0}, {r.x1, r.top, r.z0}, {r.x0, r.top, r.z0}, {0, 0, -1}, raisedMat);
    if (r.z1 < kHalf)
      m.quad({r.x0, lo, r.z1}, {r.x1, lo, r.z1}, {r.x1, r.top, r.z1}, {r.x0, r.top, r.z1}, {0, 0, 1}, raisedMat);
    if (r.x0 > -kHalf)
      m.quad({r.x0, lo, r.z0}, {r.x0, lo, r.z1}, {r.x0, r.top, r.z1}, {r.x0, r.top, r.z0}, {-1, 0, 0}, raisedMat);
    if (r.x1 < kHalf)
      m.quad({r.x1, lo, r.z0}, {r.x1, lo, r.z1}, {r.x1, r.top, r.z1}, {r.x1, r.top, r.z0}, {1, 0, 0}, raisedMat);
    if (r.rampAxis != 0) {
      Vec3 up[4], down[4];
      rampCorners(r, 0, up);
      rampCorners(r, 0.3, down);
      m.quad(up[0], up[1], up[2], up[3], kUp, raisedMat);
      m.quad(down[0], down[1], down[2], down[3], kDown, raisedMat);
      const Vec3 side = r.rampAxis == 'z' ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
      const double lowSide = r.rampAxis == 'z' ? r.x0 : r.z0, highSide = r.rampAxis == 'z' ? r.x1 : r.z1;
      if (lowSide > -kHalf) m.quad(down[0], down[3], up[3], up[0], side * -1, raisedMat);
      if (highSide < kHalf) m.quad(down[1], down[2], up[2], up[1], side, raisedMat);
    }
  }
  const int outerFloor = m.material(solid("OuterFloor", zone.tileB));
  flat(m, -kSky, kSky, kHalf, kSky, 0, kUp, outerFloor);
  flat(m, -kSky, kSky, -kSky, -kHalf, 0, kUp, outerFloor);
  flat(m, kHalf, kSky, -kHalf, kHalf, 0, kUp, outerFloor);
  flat(m, -kSky, -kHalf, -kHalf, kHalf, 0, kUp, outerFloor);
  const int skyMat = m.material(solid("Sky", zone.sky));
  for (Edge e : kEdges) {
    const Vec3 out = inward(e) * -(kOuter - kHalf);
    m.quad(edgePoint(e, -kOuter, 0) + out, edgePoint(e, kOuter, 0) + out, edgePoint(e, kOuter, kOuterWall) + out,
           edgePoint(e, -kOuter, kOuterWall) + out, inward(e), wallMat);
    const Vec3 far = inward(e) * -(kSky - kHalf);
    m.quad(edgePoint(e, -kSky, 0) + far, edgePoint(e, kSky, 0) + far, edgePoint(e, kSky, kSkyTop) + far,
           edgePoint(e, -kSky, kSkyTop) + far, inward(e), skyMat);
  }
  flat(m, -kSky, kSky, -kSky, kSky, kSkyTop, kDown, m.material(solid("SkyTop", scaled(zone.sky, 4, 5))));
  if (room == kRoomCount) {
    m.quad({kFreeWallX, 0, kFreeWallZ0}, {kFreeWallX, 0, kFreeWallZ1}, {kFreeWallX, kFreeWallTop, kFreeWallZ1},
           {kFreeWallX, kFreeWallTop, kFreeWallZ0}, {1, 0, 0}, wallMat);
    m.quad({kFreeWallX, 0, kFreeWallZ0}, {kFreeWallX, 0, kFreeWallZ1}, {kFreeWallX, kFreeWallTop, kFreeWallZ1},
           {kFreeWallX, kFreeWallTop, kFreeWallZ0}, {-1, 0, 0}, wallMat);
  }
  return m;
}

Mesh roomRadarMesh(int room) {
  Mesh m;
  m.name = meshName(room, "_v");
  const int floorMat = m.material(solid("RadarFloor", {25, 100, 100}, 50));
  const int lineMat = m.material(solid("RadarWall", kWhite));
  const double s = kHalf * kRadar, w = 0.006, y = 0.002;
  flat(m, -s, s, -s, s, 0, kUp, floorMat);
  for (const Piece& p : wallPieces(room)) {
    const double a = p.a * kRadar, b = p.b * kRadar;
    switch (p.edge) {
      case Edge::PlusX: flat(m, s - w, s, a, b, y, kUp, lineMat); break;
      case Edge::MinusX: flat(m, -s, -s + w, a, b, y, kUp, lineMat); break;
      case Edge::PlusZ: flat(m, a, b, s - w, s, y, kUp, lineMat); break;
      case Edge::MinusZ: flat(m, a, b, -s, -s + w, y, kUp, lineMat); break;
    }
  }
  return m;
}

Mesh roomCollisionMesh(int room) {
  Mesh m;
  m.name = meshName(room, "_j");
  const int mat = m.material(solid("Collision", {128, 128, 128}));
  flat(m, -kHalf, kHalf, -kHalf, kHalf, 0, kUp, mat);
  for (const Piece& p : wallPieces(room)) wall(m, p, kWallTop, mat);
  flat(m, -kHalf, kHalf, -kHalf, kHalf, kWallTop, {0, -1, 0}, mat);
  // Raised floors carry no side faces: a side face would stop the step onto them.
  for (const Raised& r : kRaised) {
    if (r.room != room) continue;
    flat(m, r.x0, r.x1, r.z0, r.z1, r.top, kUp, mat);
    if (r.rampAxis != 0) {
      Vec3 c[4];
      rampCorners(r, 0, c);
      m.quad(c[0], c[1], c[2], c[3], kUp, mat);
    }
  }
  if (room == kRoomCount) {
    for (double side : {1.0, -1.0})
      m.quad({kFreeWallX, 0, kFreeWallZ0}, {kFreeWallX, 0, kFreeWallZ1}, {kFreeWallX, kFreeWallTop, kFreeWallZ1},
             {kFreeWallX, kFreeWallTop, kFreeWallZ0}, {side, 0, 0}, mat);
  }
  return m;
}

void addRooms(Tree& tree) {
  for (int room = 1; room <= kRoomCount; ++room) {
    const std::string base = roomBaseName(room);
    tree.add(base, writeStaticModel(roomVisibleMesh(room)));
    tree.add(base + "_v", writeStaticModel(roomRadarMesh(room)));
    Mesh collision = roomCollisionMesh(room);
    tree.add(base + "_j", writeStaticModel(collision));
    collision.name = meshName(room, "_c");  // the camera collides with the same faces
    tree.add(base + "_c", writeStaticModel(collision));

    Mesh light0;  // follows the heroine's shadow element, laid flat: its +z is world up
    light0.name = meshName(room, "_m");
    Material m0{"LightMap0", {255, 255, 200}, {77, 77, 60}, 30, {}};
    light0.quad({-2, -2, 0.02}, {2, -2, 0.02}, {2, 2, 0.02}, {-2, 2, 0.02}, {0, 0, 1}, light0.material(m0));
    tree.add(base + "_m", writeStaticModel(light0));

    Mesh light1;
    light1.name = meshName(room, "_a");
    Material m1{"LightMap1", {255, 230, 150}, {64, 58, 38}, 25, {}};
    flat(light1, -kHalf, kHalf, -kHalf, kHalf, 0.02, kUp, light1.material(m1));
    tree.add(base + "_a", writeStaticModel(light1));

    Mesh overlay;
    overlay.name = meshName(room, "_n");
    Material seal{"Seal", kWhite, kWhite, 100, "obj/tex/seal.bmp"};
    flat(overlay, -6, 6, -6, 6, 0.03, kUp, overlay.material(seal));
    tree.add(base + "_n", writeStaticModel(overlay));
  }
}

}  // namespace datatree
