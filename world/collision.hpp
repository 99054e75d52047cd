// Collision against the room's collision meshes: face lists sorted into floors, walls and
// ceilings, the wall push-out, the floor search, the jump arc with landing, the separation of
// fighters and the clamp of enemies to the room square. All arithmetic is single precision.
#pragma once

#include <cstdint>
#include <vector>

#include "fighters/character.hpp"
#include "host/scene/scene.hpp"

// A wall as the push-out tests it, worked out once from its face when the faces are registered
// (a room's collision meshes do not change while registered). Walls without a usable
// horizontal normal are left out: the push-out passes over them.
struct WallPlane {
  host::scene::Vec3 corners[3];
  host::scene::Vec3 edges[3];  // from each corner to the next
  host::scene::Vec3 nh;        // the unit normal with its y dropped
  float nh2;                   // nh.x² + nh.z²
  float nhl;                   // its square root
};

// A floor as the floor search tests it, with the x-z barycentric test's base corner and edges
// chosen once (they depend on the triangle alone). Floors that can hold no point are left out.
struct FloorTriangle {
  host::scene::Vec3 v0;
  host::scene::Vec3 n;
  float ox, oz;  // the base corner in x-z
  float e0x;     // the edges from it
  float e1x, e1z;
  float det;
};

struct FaceList {
  host::scene::Face* floors;    // floorCount faces, each one reference; null when none
  host::scene::Face* ceilings;  // stored but used by no correction
  host::scene::Face* walls;
  uint32_t floorCount;
  uint32_t wallCount;
  uint32_t ceilingCount;
  // The walls' and floors' geometry, in face order, for the push-out and the floor search.
  std::vector<WallPlane> wallPlanes;
  std::vector<FloorTriangle> floorTriangles;
};

// Faces of the fighters' collision mesh and of the camera's.
extern FaceList g_MapFaces;
extern FaceList g_CameraFaces;

// Rebuilds the list from the fighters' mesh (which 0) or the camera's (else), faces in mesh
// order: floor when the normal's y > 0.5, ceiling when < -0.5, wall otherwise. When the mesh's
// faces cannot be read: "地面フェイス登録失敗", an empty list and false.
bool RegisterFaces(FaceList* list, int which);
void AllocFaceArrays(FaceList* list);
// Releases every face and frees the arrays; the counts are left for the next RegisterFaces.
void FreeFaceList(FaceList* list);

// The whole correction of one fighter for a tick: walls, floor, arc, enemy clamp to +-15,
// and the body frame placed at `pos`.
void CollideWithMap(Character* fighter, FaceList* faces);
void PushOutOfWalls(Character* fighter, FaceList* faces);
void SnapToFloor(Character* fighter, FaceList* faces);
void ApplyGravity(Character* fighter);
// Pushes overlapping active fighters apart (each by the whole overlap); `pos` only.
void SeparateCharacters();

// The same push-out and floor search for any body (the camera's uses its own margins).
// Push-out: margin d from the wall's plane, test point lifted by h.
void PushBodyOutOfWalls(float pos[3], const float prevPos[3], const FaceList* faces, float d, float h);
// Floor search: the highest floor under the body at most e above it.
void SnapBodyToFloor(const float pos[3], float floorPoint[3], const FaceList* faces, float e);

// True when p lies on the front side of every edge of a, b, c about `normal` (edges count).
bool PointInFace(host::scene::Vec3 p, host::scene::Vec3 a, host::scene::Vec3 b, host::scene::Vec3 c,
                 host::scene::Vec3 normal);
// Barycentric test in the x-z plane; false for a triangle degenerate in x-z.
bool PointInTriangleXZ(float ax, float az, float bx, float bz, float cx, float cz, float px, float pz);
host::scene::Vec3* SubtractVectors(host::scene::Vec3* out, const host::scene::Vec3* a, const host::scene::Vec3* b);
host::scene::Vec3* CrossProduct(host::scene::Vec3* out, const host::scene::Vec3* a, const host::scene::Vec3* b);
