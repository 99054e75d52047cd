/*
 * Tells whether a position has crossed one of a room's door edges, from a fixed table of rooms per
 * scene and edge, and whether the inventory holds an item.
 */
#include "world/rooms_doors.hpp"

#include "world/item_data.hpp"

const DoorScene kDoorScenes[5] = {
    {{{51}, {52}, {34, 35, 48, 51}, {32, 33, 34, 50}}, 0},
    {{{}, {}, {54}, {45}}, 0},
    {{{13, 35, 45, 53}, {14, 35, 38, 54}, {33, 41}, {11, 22}}, kSunKey},
    {{{36, 37, 46, 47}, {39, 40, 43, 44}, {40, 47}, {39, 46}}, kMoonKey},
    {{{}, {15}, {}, {}}, 0},
};

namespace {

bool Listed(const int8_t (&rooms)[4], int room) {
  // Zeros pad the short lists, so they are skipped and room 0 never matches.
  for (int8_t r : rooms)
    if (r != 0 && r == room) return true;
  return false;
}

}  // namespace

bool HoldsItem(int32_t id) {
  for (int32_t item : g_ItemData.items)
    if (item == id) return true;
  return false;
}

// A position exactly at the limit is not beyond it.
bool BeyondDoorEdge(const DoorEdges& edges, int room, const float p[3], float limit) {
  return (p[0] < -limit && Listed(edges.minusX, room)) || (p[0] > limit && Listed(edges.plusX, room)) ||
         (p[2] < -limit && Listed(edges.minusZ, room)) || (p[2] > limit && Listed(edges.plusZ, room));
}
