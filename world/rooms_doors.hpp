// The doors between rooms: which room edges are doors, which of them need a key, and the
// door scene each plays. Each door stands in the lists of both rooms it joins.
#pragma once

#include <cstdint>

// Rooms whose edge is a door, per edge of the room (0 ends a list).
struct DoorEdges {
  int8_t minusX[4];
  int8_t plusX[4];
  int8_t minusZ[4];
  int8_t plusZ[4];
};

// The door scenes 0 to 4 by the edge the heroine arrives at, and the key each needs (0 none).
struct DoorScene {
  DoorEdges edges;
  int32_t key;
};
extern const DoorScene kDoorScenes[5];

constexpr int32_t kSunKey = 6;
constexpr int32_t kMoonKey = 7;
// Door scenes 2 and 3 are the doors of the sun and the moon key.
constexpr int kSunDoorScene = 2;
constexpr int kMoonDoorScene = 3;

// True when any of the eight inventory slots holds item `id`.
bool HoldsItem(int32_t id);
// True when position p in `room` lies beyond one of the room's edges listed in `edges`, an edge
// lying at +-limit.
bool BeyondDoorEdge(const DoorEdges& edges, int room, const float p[3], float limit);
