// Collision against small generated rooms: face sorting, walls, floors, the arc and landing,
// separation and the enemy clamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "host/system/codepage.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "host/xfile/writer.hpp"
#include "platform/graphics_device.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/collision.hpp"
#include "world/room_map.hpp"

namespace {

using host::scene::Vec3;

// One triangle in world space. Its winding carries meaning: cross(b - a, c - a) gives the front
// normal, so swapping b and c turns the face around without moving it.
struct Tri {
  Vec3 a, b, c;
};

// A triangle at `at` whose front normal is `n` (the winding is chosen to match).
Tri Facing(Vec3 at, Vec3 n, float size = 1.0f) {
  // The first edge must be perpendicular to n, and the cross product with an axis gives that
  // unless n lies along the axis. A steep n such as (0, 1, 0) would give a zero vector with the y
  // axis and a division by zero in the scaling below, so it is crossed with x instead.
  Vec3 t1 = std::fabs(n.y) < 0.9f ? host::scene::cross(n, Vec3{0, 1, 0}) : host::scene::cross(n, Vec3{1, 0, 0});
  t1 = t1 * (size / host::scene::length(t1));
  Vec3 t2 = host::scene::cross(n, t1);
  t2 = t2 * (size / host::scene::length(t2));
  Tri t{at, at + t1, at + t2};
  // Swapping b and c leaves vertex 0 at `at`, which lets the sorting test recognise a face by the
  // x of its first vertex.
  if (host::scene::dot(host::scene::cross(t.b - t.a, t.c - t.a), n) < 0) std::swap(t.b, t.c);
  return t;
}

// Two triangles of a quad with corners in order; the front follows `n`.
std::vector<Tri> Quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
  // Both halves share the diagonal p0 to p2, so the corners must go round the outline in order.
  // Each half is then turned on its own, which lets callers list the corners in either direction.
  std::vector<Tri> out{{p0, p1, p2}, {p0, p2, p3}};
  for (Tri& t : out)
    if (host::scene::dot(host::scene::cross(t.b - t.a, t.c - t.a), n) < 0) std::swap(t.b, t.c);
  return out;
}

void Add(std::vector<Tri>& to, const std::vector<Tri>& more) { to.insert(to.end(), more.begin(), more.end()); }

// The room: a 30 x 30 floor at y 0, a wall at x = 5 facing -x (z from -5 to 5, up to y 5), a
// wall at z = 5 facing -z (x from -5 to 5), a step 0.9 high over x in [-10, -8] and a shelf 1.1
// high over x in [-14, -12].
std::vector<Tri> Room() {
  std::vector<Tri> t;
  Add(t, Quad({-15, 0, -15}, {-15, 0, 15}, {15, 0, 15}, {15, 0, -15}, {0, 1, 0}));
  Add(t, Quad({5, 0, -5}, {5, 5, -5}, {5, 5, 5}, {5, 0, 5}, {-1, 0, 0}));
  Add(t, Quad({-5, 0, 5}, {-5, 5, 5}, {5, 5, 5}, {5, 0, 5}, {0, 0, -1}));
  Add(t, Quad({-10, 0.9f, -15}, {-10, 0.9f, 15}, {-8, 0.9f, 15}, {-8, 0.9f, -15}, {0, 1, 0}));
  Add(t, Quad({-14, 1.1f, -15}, {-14, 1.1f, 15}, {-12, 1.1f, 15}, {-12, 1.1f, -15}, {0, 1, 0}));
  return t;
}

// Gives each test four fighters with equal radius and gravity under an empty scene. Tests that
// need a map call Load first, then place fighters with Stand or pass plain float arrays straight
// to the collision functions.
class Collision : public ::testing::Test {
 protected:
  void SetUp() override {
    // Characters and effect slots are globals shared by the tests, so they are reset first.
    // Otherwise a fighter left active would join the separation test, or an old dust ring would
    // look like a new one.
    ResetCharacters();
    for (EffectSlot& s : g_EffectSlots) s = EffectSlot{};
    api = host::scene::create();
    g_SceneFrame = api.createFrame(host::scene::Frame{});
    for (int i = 0; i < 4; ++i) {
      Character& c = g_Characters[i];
      c.index = i;
      c.radius = 0.4f;
      c.gravity = 2.5f;
      c.frame = api.createFrame(g_SceneFrame);
    }
    // Sound calls go to the trace log, where the landing test counts them.
    host::test::trace(true, {"sound"});
  }
  void TearDown() override {
    // Things are let go in the reverse of the order they were built: faces before the mesh they
    // came from, fighter frames before their parent scene frame, and the api last.
    FreeFaceList(&g_MapFaces);
    g_MapFaces = FaceList{};
    host::scene::release(g_MapCollisionMesh);
    for (Character& c : g_Characters) host::scene::release(c.frame);
    host::scene::release(g_SceneFrame);
    host::scene::release(api);
  }
  // Writes the triangles as one mesh and registers them as the fighters' faces.
  void Load(const std::vector<Tri>& tris) {
    host::xfile::Document doc;
    host::xfile::Mesh mesh;
    mesh.name = "room_j";
    for (const Tri& t : tris) {
      // Vertices are not shared between triangles: triangle k uses positions 3k to 3k + 2. The
      // mesh therefore keeps the order of `tris`, which the sorting test relies on.
      const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
      for (const Vec3& v : {t.a, t.b, t.c}) mesh.positions.push_back({v.x, v.y, v.z});
      mesh.faces.push_back({base, base + 1, base + 2});
    }
    doc.meshes.push_back(mesh);
    dir.write("room_j", host::xfile::writeText(doc));
    host::scene::release(g_MapCollisionMesh);
    g_MapCollisionMesh = api.createMeshBuilder();
    // A failed ASSERT leaves this helper but not the test that called it, so later expectations
    // may fail as well.
    ASSERT_EQ(g_MapCollisionMesh.load("room_j"), host::Status::Ok);
    ASSERT_TRUE(RegisterFaces(&g_MapFaces, 0));
  }
  // Places a fighter standing on y (its arc at rest there).
  Character& Stand(int i, float x, float y, float z) {
    Character& c = g_Characters[i];
    c.active = 1;
    c.pos[0] = c.prevPos[0] = c.floorPoint[0] = x;
    // Equal pos and prevPos mean no movement in this tick, and baseHeight is the height from which
    // a fall starts. The landing test passes a y above the floor here to let the fighter drop.
    c.pos[1] = c.prevPos[1] = c.floorPoint[1] = c.baseHeight = y;
    c.pos[2] = c.prevPos[2] = c.floorPoint[2] = z;
    return c;
  }

  support::TempDir dir;
  host::scene::SceneApi api;
};

TEST_F(Collision, FacesAreSortedByTheirNormalsInMeshOrder) {
  // Completes a unit normal whose y is 0.51. The inputs sit on both sides of 0.5: y of 1 and 0.51
  // are floors, 0.49, 0 and -0.49 are walls, and -0.51 is a ceiling.
  const float s = std::sqrt(1.0f - 0.51f * 0.51f);
  Load({Facing({0, 0, 0}, {0, 1, 0}), Facing({1, 0, 0}, {s, 0.51f, 0}), Facing({2, 0, 0}, {0, 0.49f, std::sqrt(1 - 0.49f * 0.49f)}),
        Facing({3, 0, 0}, {1, 0, 0}), Facing({4, 0, 0}, {0, -0.49f, std::sqrt(1 - 0.49f * 0.49f)}),
        Facing({5, 0, 0}, {s, -0.51f, 0}), Tri{{6, 0, 0}, {7, 0, 0}, {8, 0, 0}}});
  EXPECT_EQ(g_MapFaces.floorCount, 2u);
  EXPECT_EQ(g_MapFaces.wallCount, 4u) << "a degenerate face counts as a wall";
  EXPECT_EQ(g_MapFaces.ceilingCount, 1u);
  EXPECT_FLOAT_EQ(g_MapFaces.floors[1].vertex(0)->x, 1);
  const float wallX[] = {2, 3, 4, 6};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g_MapFaces.walls[i].vertex(0)->x, wallX[i]);
  EXPECT_FLOAT_EQ(g_MapFaces.ceilings[0].vertex(0)->x, 5);

  // The live count is compared before and after, since clearing the array pointers alone would not
  // show that the face objects were released.
  const int faces = host::test::liveCount("scene.face");
  FreeFaceList(&g_MapFaces);
  EXPECT_EQ(g_MapFaces.floors, nullptr);
  EXPECT_EQ(g_MapFaces.wallCount, 4u) << "counts stay for the next registration";
  EXPECT_LT(host::test::liveCount("scene.face"), faces);
}

TEST_F(Collision, AMeshWithoutFacesReportsAndLeavesAnEmptyList) {
  // A full room is registered first, so the zero counts below show that the failed registration
  // cleared the old ones and did not merely find them empty.
  Load(Room());
  host::scene::release(g_MapCollisionMesh);
  EXPECT_FALSE(RegisterFaces(&g_MapFaces, 0));
  EXPECT_EQ(g_MapFaces.floorCount + g_MapFaces.wallCount + g_MapFaces.ceilingCount, 0u);
  EXPECT_EQ(g_MapFaces.walls, nullptr);
  ASSERT_EQ(host::test::messageBoxes().size(), 1u);
  EXPECT_EQ(host::test::messageBoxes()[0].text, host::cp932ToUtf8("地面フェイス登録失敗"));
  EXPECT_EQ(host::test::messageBoxes()[0].style, host::BoxStyle::Topmost);
}

TEST_F(Collision, WallPushOut) {
  Load(Room());
  struct Case {
    const char* name;
    Vec3 prev, pos;
    Vec3 want;
  };
  // With radius 0.4 the wall at x = 5 pushes a body back to 5 - 0.4 = 4.6. Distance alone does not
  // decide: at 4.7 a body is too close, yet it is moved only when it came from 4.5, not when it
  // slid along the wall or came from 4.9. In the corner both axes end at 4.6, so one push must not
  // end the search.
  const Case cases[] = {
      {"standing still half a radius away", {4.8f, 0, 0}, {4.8f, 0, 0}, {4.6f, 0, 0}},
      {"walking into the wall", {4.5f, 0, 0}, {4.7f, 0, 0}, {4.6f, 0, 0}},
      {"walking along it", {4.7f, 0, -1}, {4.7f, 0, 1}, {4.7f, 0, 1}},
      {"walking away", {4.9f, 0, 0}, {4.7f, 0, 0}, {4.7f, 0, 0}},
      {"beside the wall's end", {4.8f, 0, -6}, {4.8f, 0, -6}, {4.8f, 0, -6}},
      {"moving straight down skips every wall", {4.8f, 1, 0}, {4.8f, 0, 0}, {4.8f, 0, 0}},
      {"into the corner: the restart resolves the first wall", {4.5f, 0, 4.5f}, {4.8f, 0, 4.8f}, {4.6f, 0, 4.6f}},
      {"far from both", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The position is corrected in place, so the case is copied into a fresh array. The y
    // comparison below is exact because walls may shift a body only sideways.
    float pos[3] = {c.pos.x, c.pos.y, c.pos.z};
    const float prev[3] = {c.prev.x, c.prev.y, c.prev.z};
    PushBodyOutOfWalls(pos, prev, &g_MapFaces, 0.4f, 0.4f);
    EXPECT_NEAR(pos[0], c.want.x, 1e-5f);
    EXPECT_EQ(pos[1], c.want.y);
    EXPECT_NEAR(pos[2], c.want.z, 1e-5f);
  }
}

TEST_F(Collision, ANewRoomsFacesReplaceTheOldOnesWalls) {
  // The room's wall at x = 5 stops a body standing half a radius from it.
  Load(Room());
  float pos[3] = {4.8f, 0, 0};
  const float still[3] = {4.8f, 0, 0};
  PushBodyOutOfWalls(pos, still, &g_MapFaces, 0.4f, 0.4f);
  EXPECT_NEAR(pos[0], 4.6f, 1e-5f);
  // Another room: a floor at y -1 and one wall at x = -5 facing +x (z from -5 to 5).
  std::vector<Tri> other;
  Add(other, Quad({-15, -1, -15}, {-15, -1, 15}, {15, -1, 15}, {15, -1, -15}, {0, 1, 0}));
  Add(other, Quad({-5, -1, -5}, {-5, 5, -5}, {-5, 5, 5}, {-5, -1, 5}, {1, 0, 0}));
  Load(other);
  struct Case {
    const char* name;
    float x, wantX;
  };
  const Case cases[] = {
      {"where the old wall stood", 4.8f, 4.8f},
      {"before the new wall", -4.8f, -4.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float at[3] = {c.x, 0, 0};
    const float prev[3] = {c.x, 0, 0};
    PushBodyOutOfWalls(at, prev, &g_MapFaces, 0.4f, 0.4f);
    EXPECT_NEAR(at[0], c.wantX, 1e-5f);
    EXPECT_EQ(at[2], 0);
  }
  // The 7s mark a floor point that no search has written. The new floor lies 1 below the body, and
  // a leftover floor at y 0 would be higher and win.
  const float standing[3] = {0, 0, 2};
  float floorPoint[3] = {7, 7, 7};
  SnapBodyToFloor(standing, floorPoint, &g_MapFaces, 1);
  EXPECT_FLOAT_EQ(floorPoint[1], -1) << "the old floor at y 0 is gone";
  // Freed faces leave nothing to collide with.
  FreeFaceList(&g_MapFaces);
  float freed[3] = {-4.8f, 0, 0};
  // Passing one array as both positions means standing still, the situation that was pushed to
  // -4.6 a moment ago. As freeing keeps the counts, this also checks that a null face array with a
  // nonzero count is not read.
  PushBodyOutOfWalls(freed, freed, &g_MapFaces, 0.4f, 0.4f);
  EXPECT_EQ(freed[0], -4.8f);
  floorPoint[1] = 7;
  SnapBodyToFloor(standing, floorPoint, &g_MapFaces, 1);
  EXPECT_EQ(floorPoint[1], 7);
}

TEST_F(Collision, FloorSearchTakesTheHighestFloorWithinReach) {
  Load(Room());
  struct Case {
    const char* name;
    float x, y, e;
    float want;
  };
  // The reach e is how far above the body a floor may lie. From y 0 with reach 1 the step at 0.9
  // is taken and the shelf at 1.1 is not; with reach 0.2 the step is out of reach too, and the
  // search falls back to the floor at 0.
  const Case cases[] = {
      {"open floor", 0, 0, 1, 0},       {"step 0.9 above is taken", -9, 0, 1, 0.9f},
      {"shelf 1.1 above is ignored", -13, 0, 1, 0},  {"on the shelf", -13, 1.1f, 1, 1.1f},
      {"camera reach 0.2 misses the step", -9, 0, 0.2f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float pos[3] = {c.x, c.y, 2};
    float floorPoint[3] = {7, 7, 7};
    SnapBodyToFloor(pos, floorPoint, &g_MapFaces, c.e);
    EXPECT_FLOAT_EQ(floorPoint[1], c.want);
    EXPECT_EQ(floorPoint[0], c.x);
  }
  const float outside[3] = {40, 0, 40};
  float kept[3] = {7, 7, 7};
  SnapBodyToFloor(outside, kept, &g_MapFaces, 1);
  EXPECT_EQ(kept[1], 7) << "no floor leaves the floor point";
}

TEST_F(Collision, AFallFromRestLandsWithADustRingFromItsTwentiethTick) {
  Load(Room());
  struct Case {
    float height;  // chosen so that the landing falls on the given tick
    int landingTick;
    int state;
    bool dust;
    bool sound;
  };
  // Builds the height from the fall 2.5 * t * t / 2 with t growing by 0.04 a tick. For 20 ticks,
  // 19 additions give t = 0.76 and a fall of 0.722, so a start at 0.723 is still 0.001 up after
  // tick 19 and lands on tick 20, where the fall would be 0.8.
  auto heightFor = [](int ticks) {  // fallen after ticks - 1 ticks is still above ground
    float t = 0;
    for (int i = 0; i < ticks - 1; ++i) t += 0.04f;
    return 2.5f * t * t * 0.5f + 0.001f;
  };
  // The first two cases differ by one tick and show where dust begins. The last two differ in
  // state alone: both raise dust on tick 20, but the sound needs state 8.
  const Case cases[] = {{heightFor(19), 19, 8, false, false}, {heightFor(20), 20, 8, true, true},
                        {heightFor(20), 20, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.landingTick);
    host::test::clearTrace();
    // The dust slot goes with the fighter's index, here 1. It is cleared per case because a ring
    // from the previous landing would hide whether this one asked for its own.
    g_EffectSlots[kDustRingSlot + 1].state = 0;
    Character& f = Stand(1, 0, c.height, 0);
    f.state = c.state;
    f.floorPoint[1] = 7;  // unknown until the first search
    int tick = 0;
    // The limit of 100 ends the loop if the fighter never lands, and the tick comparison then
    // fails instead of the test hanging.
    while (f.pos[1] > 0 && tick < 100) {
      ++tick;
      // The previous position is copied by hand before the call, because the wall check takes its
      // direction of movement from the difference between the two.
      f.prevPos[0] = f.pos[0], f.prevPos[1] = f.pos[1], f.prevPos[2] = f.pos[2];
      CollideWithMap(&f, &g_MapFaces);
      // The floor point of 7 lies above the fighter on the first tick. If it were used before the
      // search replaced it, she would count as landed at once.
      if (tick == 1) {
        EXPECT_EQ(g_EffectSlots[kDustRingSlot + 1].state, 0);
      }
    }
    EXPECT_EQ(tick, c.landingTick);
    EXPECT_EQ(f.pos[1], 0);
    EXPECT_EQ(f.airTime, 0);
    EXPECT_EQ(g_EffectSlots[kDustRingSlot + 1].state, c.dust ? 1 : 0);
    const auto& log = host::test::traceLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("sound.PlaySoundEffect 3")), c.sound ? 1 : 0);
    const auto placed = f.frame.getPosition(g_SceneFrame);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->y, 0);
  }
}

TEST_F(Collision, OnlyEnemiesAreClampedToTheRoomSquare) {
  Load(Room());
  // Slot 0 keeps its place outside the 30 x 30 floor, while slot 2 is brought back to 15 and -15,
  // the edges of the square.
  for (int i : {0, 2}) {
    Character& f = Stand(i, 16, 0, -17);
    CollideWithMap(&f, &g_MapFaces);
    EXPECT_EQ(f.pos[0], i ? 15 : 16);
    EXPECT_EQ(f.pos[2], i ? -15 : -17);
  }
}

TEST_F(Collision, SeparationPushesEachFighterByTheWholeOverlap) {
  Character& a = Stand(0, 0, 0, 0);
  Character& b = Stand(2, 1, 0, 0);
  // The radii add up to 0.4 + 0.8 = 1.2 at a distance of 1, an overlap of 0.2. Both fighters move
  // by the full 0.2 rather than half, so they end 1.4 apart.
  b.radius = 0.8f;
  Character& c = Stand(3, 5, 0, 5);  // far away: untouched
  Character& d = Stand(1, 5, 0, 5);  // same point as c: no direction, left alone
  SeparateCharacters();
  EXPECT_FLOAT_EQ(a.pos[0], -0.2f);
  EXPECT_FLOAT_EQ(b.pos[0], 1.2f);
  EXPECT_EQ(c.pos[0], 5);
  EXPECT_EQ(d.pos[0], 5);
  for (const Character& f : g_Characters) {
    for (float v : f.pos) EXPECT_FALSE(std::isnan(v));
  }
}

TEST_F(Collision, PointTests) {
  // PointInTriangleXZ: inside, on an edge, outside, degenerate.
  EXPECT_TRUE(PointInTriangleXZ(0, 0, 0, 2, 2, 0, 0.5f, 0.5f));
  // The arguments are x, z pairs: corners (0, 0), (0, 2) and (2, 0), then the point. (1, 1) lies
  // on the slanted edge x + z = 2 and counts as inside. Triangles without area contain nothing,
  // not even a point on their line.
  EXPECT_TRUE(PointInTriangleXZ(0, 0, 0, 2, 2, 0, 1, 1));
  EXPECT_FALSE(PointInTriangleXZ(0, 0, 0, 2, 2, 0, 1.5f, 1.5f));
  EXPECT_FALSE(PointInTriangleXZ(0, 0, 1, 1, 2, 2, 1, 1));
  EXPECT_FALSE(PointInTriangleXZ(0, 0, 0, 0, 0, 0, 0, 0));
  // PointInFace about the face's own normal: inside, on an edge, outside.
  const Vec3 a{0, 0, 0}, b{0, 0, 2}, c{2, 0, 0}, n{0, 1, 0};
  // The same triangle in space. The order a, b, c is wound so that its cross product points along
  // n.
  EXPECT_TRUE(PointInFace({0.5f, 0, 0.5f}, a, b, c, n));
  EXPECT_TRUE(PointInFace({1, 0, 1}, a, b, c, n));
  EXPECT_FALSE(PointInFace({2, 0, 2}, a, b, c, n));
}

TEST_F(Collision, DegenerateFacesNeverProduceNaN) {
  // Neither triangle has an area, so normalising its normal would divide by zero. Both are placed
  // where the body stands or beside it, and the exact comparisons with 0 below would fail on NaN.
  Load({Tri{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, Tri{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}});
  float pos[3] = {0, 0, 0};
  const float prev[3] = {0, 0, 0};
  PushBodyOutOfWalls(pos, prev, &g_MapFaces, 0.4f, 0.4f);
  float floorPoint[3] = {0, 0, 0};
  SnapBodyToFloor(pos, floorPoint, &g_MapFaces, 1);
  for (float v : pos) EXPECT_EQ(v, 0);
  for (float v : floorPoint) EXPECT_EQ(v, 0);
}

}  // namespace
