/*
 * Turns a collision mesh into face lists with precomputed wall and floor geometry, then corrects
 * bodies against it tick by tick. RegisterFaces must run first, since the push-out and the floor
 * search read only the geometry it derives, not the faces. For a fighter, CollideWithMap chains
 * the steps through shared fields: the push-out settles x and z, the floor search fills floorPoint
 * at that spot, and gravity sets the height against floorPoint. SeparateCharacters moves fighters
 * apart beforehand, so its pushes still go through the wall correction. The push-out also needs
 * prevPos from before the move.
 */
#include "world/collision.hpp"

#include <cmath>

#include "fighters/effect_slots.hpp"
#include "platform/failure_box.hpp"
#include "platform/graphics_device.hpp"
#include "platform/sound.hpp"
#include "world/room_map.hpp"

using host::scene::Face;
using host::scene::Vec3;

FaceList g_MapFaces;
FaceList g_CameraFaces;

namespace {

enum class FaceKind { Floor, Wall, Ceiling };

// The limit of 0.5 puts faces tilted less than 60 degrees from level among the floors or ceilings.
// A face whose normal cannot be read counts as a wall, because its y falls back to 0.
FaceKind Classify(const Face& face) {
  const float ny = face.normal().value_or(Vec3{}).y;
  if (ny > 0.5f) return FaceKind::Floor;
  if (ny < -0.5f) return FaceKind::Ceiling;
  return FaceKind::Wall;
}

// Needs the count the array was allocated with. Nulling the pointer makes a second call do
// nothing.
void FreeFaces(Face*& faces, uint32_t count) {
  if (!faces) return;
  for (uint32_t i = 0; i < count; ++i) host::scene::release(faces[i]);
  delete[] faces;
  faces = nullptr;
}

Vec3 FaceVertex(const Face& face, int i) { return face.vertex(i).value_or(Vec3{}); }

Vec3 ToVec(const float v[3]) { return Vec3{v[0], v[1], v[2]}; }

constexpr float kRoomHalfWidth = 15.0f;
// Also the reach of the floor search: a floor this far or farther below the search height is not
// found.
constexpr float kFloorSearchStart = 10000.0f;
constexpr float kGravityStep = 0.04f;
constexpr float kHardLandingSpeed = -2.0f;
constexpr int kAirborneState = 8;
constexpr int kLandingSound = kSoundDown;

float Clamp(float v) { return v < -kRoomHalfWidth ? -kRoomHalfWidth : (v > kRoomHalfWidth ? kRoomHalfWidth : v); }

}  // namespace

Vec3* SubtractVectors(Vec3* out, const Vec3* a, const Vec3* b) {
  *out = Vec3{a->x - b->x, a->y - b->y, a->z - b->z};
  return out;
}

Vec3* CrossProduct(Vec3* out, const Vec3* a, const Vec3* b) {
  *out = Vec3{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  return out;
}

namespace {

// p on the front side of every edge of the corners about `normal`; the edges given.
bool PointInFace(Vec3 p, const Vec3 corners[3], const Vec3 edges[3], Vec3 normal) {
  // toPoint starts at the edge's end corner, which gives the same cross product as its start
  // corner, the two differing only along the edge. A point exactly on an edge gives 0 and counts
  // as inside; a NaN fails the negated test.
  for (int i = 0; i < 3; ++i) {
    const Vec3& to = corners[(i + 1) % 3];
    Vec3 toPoint, side;
    SubtractVectors(&toPoint, &p, &to);
    CrossProduct(&side, &edges[i], &toPoint);
    if (!(side.x * normal.x + side.y * normal.y + side.z * normal.z >= 0.0f)) return false;
  }
  return true;
}

}  // namespace

bool PointInFace(Vec3 p, Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
  const Vec3 corners[3] = {a, b, c};
  Vec3 edges[3];
  for (int i = 0; i < 3; ++i) SubtractVectors(&edges[i], &corners[(i + 1) % 3], &corners[i]);
  return PointInFace(p, corners, edges, normal);
}

namespace {

// The barycentric test's base for a, b, c in turn: the first whose determinant and divisor are
// non-zero decides. False when none is (a triangle degenerate in x-z).
bool ChooseBase(const float xs[3], const float zs[3], FloorTriangle& t) {
  // Both det and e1x are divisors in PointInTriangleXZ. For (0,0), (1,0), (0,1), base 0 has e1x =
  // 0 and is skipped; base 1 gives e0 = (-1,1), e1 = (-1,0), det = -1 and is taken.
  for (int base = 0; base < 3; ++base) {
    const int o = base, n1 = (base + 1) % 3, n2 = (base + 2) % 3;
    const float e0x = xs[n1] - xs[o], e0z = zs[n1] - zs[o];
    const float e1x = xs[n2] - xs[o], e1z = zs[n2] - zs[o];
    const float det = e0z * e1x - e1z * e0x;
    if (det == 0.0f || e1x == 0.0f) continue;
    t.ox = xs[o], t.oz = zs[o];
    t.e0x = e0x, t.e1x = e1x, t.e1z = e1z, t.det = det;
    return true;
  }
  return false;
}

// Solves d = u * e0 + v * e1. With the base (1,0) of the example above, the point (0.25,0.25)
// gives u = 0.25, v = 0.5 and a sum of 0.75, so it is inside. Points on the border count.
bool PointInTriangleXZ(const FloorTriangle& t, float px, float pz) {
  const float dx = px - t.ox, dz = pz - t.oz;
  const float u = (dz * t.e1x - dx * t.e1z) / t.det;
  const float v = (dx - t.e0x * u) / t.e1x;
  return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}

}  // namespace

bool PointInTriangleXZ(float ax, float az, float bx, float bz, float cx, float cz, float px, float pz) {
  const float xs[3] = {ax, bx, cx};
  const float zs[3] = {az, bz, cz};
  FloorTriangle t{};
  return ChooseBase(xs, zs, t) && PointInTriangleXZ(t, px, pz);
}

// Overwrites the pointers without freeing them, so the list must have been through FreeFaceList
// and the counts set before.
void AllocFaceArrays(FaceList* list) {
  list->walls = list->wallCount ? new Face[list->wallCount]() : nullptr;
  list->floors = list->floorCount ? new Face[list->floorCount]() : nullptr;
  list->ceilings = list->ceilingCount ? new Face[list->ceilingCount]() : nullptr;
}

void FreeFaceList(FaceList* list) {
  FreeFaces(list->walls, list->wallCount);
  FreeFaces(list->floors, list->floorCount);
  FreeFaces(list->ceilings, list->ceilingCount);
  list->wallPlanes.clear();
  list->floorTriangles.clear();
}

namespace {

// The walls' and floors' geometry as the push-out and the floor search use it; faces that
// either would always pass over are left out.
void BuildGeometry(FaceList* list) {
  // Skipped faces leave no gap, so an index into wallPlanes need not match the one into walls; the
  // same goes for the floors.
  for (uint32_t k = 0; k < list->wallCount; ++k) {
    const Face& wall = list->walls[k];
    const Vec3 n = wall.normal().value_or(Vec3{});
    const float nl = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(nl > 0.0f)) continue;  // a degenerate face has no front
    WallPlane w;
    // Not scaled back to unit length, hence nh2 and nhl: a normal of (0.96, 0.28, 0) gives nh =
    // (0.96, 0, 0), nh2 = 0.9216 and nhl = 0.96.
    w.nh = Vec3{n.x / nl, 0.0f, n.z / nl};
    w.nh2 = w.nh.x * w.nh.x + w.nh.z * w.nh.z;
    if (!(w.nh2 > 0.0f)) continue;
    w.nhl = std::sqrt(w.nh2);
    for (int i = 0; i < 3; ++i) w.corners[i] = FaceVertex(wall, i);
    for (int i = 0; i < 3; ++i) SubtractVectors(&w.edges[i], &w.corners[(i + 1) % 3], &w.corners[i]);
    list->wallPlanes.push_back(w);
  }
  for (uint32_t i = 0; i < list->floorCount; ++i) {
    const Face& floor = list->floors[i];
    FloorTriangle t;
    t.v0 = FaceVertex(floor, 0);
    const Vec3 v1 = FaceVertex(floor, 1), v2 = FaceVertex(floor, 2);
    t.n = floor.normal().value_or(Vec3{});
    // Keeps n.y well away from zero, as SnapBodyToFloor divides by it.
    if (!(t.n.y > 0.5f)) continue;
    const float xs[3] = {t.v0.x, v1.x, v2.x};
    const float zs[3] = {t.v0.z, v1.z, v2.z};
    if (ChooseBase(xs, zs, t)) list->floorTriangles.push_back(t);
  }
}

}  // namespace

bool RegisterFaces(FaceList* list, int which) {
  FreeFaceList(list);
  // Only after FreeFaceList, which needs the old counts to release the old faces.
  list->floorCount = list->wallCount = list->ceilingCount = 0;
  const host::scene::MeshBuilder& mesh = which == 0 ? g_MapCollisionMesh : g_CameraCollisionMesh;
  host::scene::FaceArray faces = mesh.faces();
  if (!faces) return ShowFailure("地面フェイス登録失敗");
  const int n = faces.size();
  // The first pass only counts, so each face is released again at once; the second pass keeps its
  // references in the arrays until FreeFaceList.
  for (int i = 0; i < n; ++i) {
    Face face = faces.element(i);
    switch (Classify(face)) {
      case FaceKind::Floor: ++list->floorCount; break;
      case FaceKind::Wall: ++list->wallCount; break;
      case FaceKind::Ceiling: ++list->ceilingCount; break;
    }
    host::scene::release(face);
  }
  AllocFaceArrays(list);
  uint32_t floors = 0, walls = 0, ceilings = 0;
  for (int i = 0; i < n; ++i) {
    Face face = faces.element(i);
    switch (Classify(face)) {
      case FaceKind::Floor: list->floors[floors++] = face; break;
      case FaceKind::Wall: list->walls[walls++] = face; break;
      case FaceKind::Ceiling: list->ceilings[ceilings++] = face; break;
    }
  }
  host::scene::release(faces);
  BuildGeometry(list);
  return true;
}

// Treats each wall as a vertical plane through its corner 0 and skips walls the body moves away
// from or along. A body nearer than d, on either side, is set at distance d on the front side.
void PushBodyOutOfWalls(float pos[3], const float prevPos[3], const FaceList* faces, float d, float h) {
  // The direction of this tick's move, worked out again after each push.
  float ml, dirX, dirZ;
  auto motion = [&] {
    const float mx = pos[0] - prevPos[0], my = pos[1] - prevPos[1], mz = pos[2] - prevPos[2];
    ml = std::sqrt(mx * mx + my * my + mz * mz);
    // Not a number when the body has not moved; the wall loop checks ml > 0 before it uses them.
    dirX = mx / ml, dirZ = mz / ml;
  };
  motion();
  bool restarted = false;
  const std::vector<WallPlane>& walls = faces->wallPlanes;
  for (size_t k = 0; k < walls.size(); ++k) {
    const WallPlane& w = walls[k];
    const Vec3 nh = w.nh;
    // A body that stands still is tested against every wall.
    if (ml > 0.0f && dirX * nh.x + dirZ * nh.z >= 0.0f) continue;
    const Vec3& v0 = w.corners[0];
    // Signed distance times nhl. With nh = (0.96, 0, 0), v0.x = 0, pos[0] = 0.5 and d = 1, s is
    // 0.48, the distance 0.5, qx 0 and the new pos[0] 1.
    const float s = nh.x * (pos[0] - v0.x) + nh.z * (pos[2] - v0.z);
    if (!(std::fabs(s) / w.nhl < d)) continue;
    const float qx = pos[0] - (s / w.nh2) * nh.x;
    const float qz = pos[2] - (s / w.nh2) * nh.z;
    if (!PointInFace(Vec3{qx, pos[1] + h, qz}, w.corners, w.edges, nh)) continue;
    pos[0] = qx + d * nh.x / w.nhl;
    pos[2] = qz + d * nh.z / w.nhl;
    motion();
    if (!restarted) {
      // A push can move the body into a wall already passed, so the scan starts over, but only
      // once; otherwise two facing walls could push it back and forth forever.
      restarted = true;
      k = static_cast<size_t>(-1);  // the loop's increment starts the scan again at wall 0
    }
  }
}

void SnapBodyToFloor(const float pos[3], float floorPoint[3], const FaceList* faces, float e) {
  float best = kFloorSearchStart;
  for (const FloorTriangle& t : faces->floorTriangles) {
    if (!PointInTriangleXZ(t, pos[0], pos[2])) continue;
    const Vec3& v0 = t.v0;
    const Vec3& n = t.n;
    // Height of the floor's plane at the body's x and z, so slopes work too.
    const float y = v0.y + ((v0.x - pos[0]) * n.x + (v0.z - pos[2]) * n.z) / n.y;
    const float above = pos[1] + e;
    if (y <= above && above - y < best) {
      best = above - y;
      floorPoint[0] = pos[0];
      floorPoint[1] = y;
      floorPoint[2] = pos[2];
    }
  }
}

void PushOutOfWalls(Character* fighter, FaceList* faces) {
  PushBodyOutOfWalls(fighter->pos, fighter->prevPos, faces, fighter->radius, fighter->radius);
}

// The margin of 1 lets a fighter step up onto floors at most 1 above its position.
void SnapToFloor(Character* fighter, FaceList* faces) {
  SnapBodyToFloor(fighter->pos, fighter->floorPoint, faces, 1.0f);
}

// Computes the height afresh from baseHeight and airTime, replacing whatever pos[1] held. A
// standing fighter falls 0.0008 * gravity below its base each tick, lands at once and is reset;
// with gravity up to 50 that is too slow for the hard landing effects.
void ApplyGravity(Character* f) {
  f->airTime += kGravityStep;
  f->pos[1] = f->jumpSpeed * f->airTime - f->gravity * f->airTime * f->airTime * 0.5f + f->baseHeight;
  if (f->pos[1] > f->floorPoint[1]) return;
  const float v = f->jumpSpeed - f->gravity * f->airTime;
  if (v < kHardLandingSpeed) {
    if (f->index >= 0 && f->index < 4) g_EffectSlots[kDustRingSlot + f->index].state = 1;
    if (f->state == kAirborneState) PlaySoundEffect(kLandingSound);
  }
  // The landing height becomes the start of the next arc, so baseHeight, airTime and jumpSpeed
  // have to be reset together.
  f->pos[1] = f->baseHeight = f->floorPoint[1];
  f->airTime = 0.0f;
  f->jumpSpeed = 0.0f;
}

void CollideWithMap(Character* fighter, FaceList* faces) {
  PushOutOfWalls(fighter, faces);
  SnapToFloor(fighter, faces);
  ApplyGravity(fighter);
  if (fighter->index > 0) {
    fighter->pos[0] = Clamp(fighter->pos[0]);
    fighter->pos[2] = Clamp(fighter->pos[2]);
  }
  // UpdateCharacterPhysics reads pos back from the frame on the next tick, so a correction not
  // written here would be lost.
  fighter->frame.setPosition(g_SceneFrame, fighter->pos[0], fighter->pos[1], fighter->pos[2]);
}

void SeparateCharacters() {
  for (int i = 0; i < 4; ++i) {
    Character& a = g_Characters[i];
    if (!a.active) continue;
    // Distances for this fighter use its position from before the inner loop, so a push from one
    // neighbour does not change the direction from the next.
    const Vec3 copy = ToVec(a.pos);
    for (int j = 0; j < 4; ++j) {
      Character& b = g_Characters[j];
      if (j == i || !b.active) continue;
      const Vec3 d{copy.x - b.pos[0], copy.y - b.pos[1], copy.z - b.pos[2]};
      const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      const float r = a.radius + b.radius;
      // Two fighters at the same point have no direction to part in: left as they are.
      if (!(l > 0.0f) || !(l < r)) continue;
      // Both fighters move by the whole overlap: with radii of 1 and a distance of 1.5, each moves
      // 0.5 and they end 2.5 apart, so the pair's second visit, with i and j swapped, finds
      // nothing to do unless another push intervened.
      const float o = r - l;
      const Vec3 push{d.x / l * o, d.y / l * o, d.z / l * o};
      a.pos[0] += push.x, a.pos[1] += push.y, a.pos[2] += push.z;
      b.pos[0] -= push.x, b.pos[1] -= push.y, b.pos[2] -= push.z;
    }
  }
}
