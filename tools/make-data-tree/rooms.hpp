// The 55 rooms: which edges open onto a real neighbour of the room grid, which of them are doors,
// the raised floors under high pickups, and the seven meshes written per room.
#pragma once

#include <string>

#include "tools/make-data-tree/model.hpp"
#include "tools/make-data-tree/tree.hpp"

namespace datatree {

constexpr int kRoomCount = 55;

// Cell values: room 1 to 55, or 100 for no room.
extern const int kRoomGrid[10][11];

enum class Edge { PlusX, MinusX, PlusZ, MinusZ };
enum class Lock { None, SunKey, MoonKey };

struct EdgeInfo {
  int neighbour = 0;   // room across the edge, 0 when the edge is closed
  Lock lock = Lock::None;
  int doorScene = -1;  // door scene played when arriving through this edge, or −1
};

EdgeInfo roomEdge(int room, Edge edge);

// "obj/map/01" … "obj/map/54", "obj/map/p" for room 55.
std::string roomBaseName(int room);

Mesh roomVisibleMesh(int room);
Mesh roomRadarMesh(int room);
Mesh roomCollisionMesh(int room);

void addRooms(Tree& tree);

}  // namespace datatree
