/*
 * Decides what a room holds when it is entered and puts it there. Two constant tables, one of
 * enemy waves and one of pickups, are read by RoomEnemies and RoomPickups against the visit count,
 * difficulty, heroine's height, taken flags and kill count; both just fill the caller's array and
 * return a count. PopulateRoom hands those results to CreateEnemy and PlacePickup, then turns the
 * enemies towards the heroine. The current cell and the heroine's position must be set before it
 * runs, since the choice of room, the rule for room 9 and the facing depend on them.
 */
#include "world/room_contents.hpp"

#include <algorithm>

#include "fighters/character.hpp"
#include "fighters/enemies.hpp"
#include "platform/graphics_device.hpp"
#include "story/score.hpp"
#include "world/options.hpp"
#include "world/pickups.hpp"
#include "world/practice.hpp"

namespace {

// A room's two waves, each enemy written {kind, x, y, z}, placed in slots 1, 2, 3 in order.
struct RoomWaves {
  // Matched against the room number by a linear search that stops at the first hit, so a second
  // row for the same room would never be reached.
  int8_t room;
  // Size of the first-visit wave at difficulty 1 or 2. It must not exceed 3, the length of the
  // arrays here and of the caller's output.
  int8_t firstCount;
  // Must not exceed firstCount. The wave is cut from its end, so the order of the entries matters:
  // room 3 has 1 here, and at difficulty 0 gets just the enemy at (2, 14, -12.5), in slot 1, while
  // difficulty 1 or 2 gets all three.
  int8_t firstAlways;  // the first-visit wave's enemies beyond this many come only at difficulty 1 or 2
  // Size of the revisit wave. It has no reduced form: where the difficulty allows the wave at all,
  // it comes whole.
  int8_t revisitCount;
  // Entries left out of a row are zero-filled, and a zero entry looks like a real enemy of kind 0
  // at the origin. The counts alone tell how many are valid: room 17 has one, and its other two
  // must not be placed.
  EnemyPlacement first[3];
  // Used for the second entry at difficulty 1 or 2 and again for the third at difficulty 2. It may
  // differ from the first wave in kinds and number: room 32 starts with one enemy of kind 7 and
  // later gets three of kind 2.
  EnemyPlacement revisit[3];
};

// Rooms 1, 6, 11, 35 have no enemies; rooms 15 and 55 are placed by their own rules.
constexpr RoomWaves kWaves[] = {
    {.room = 2, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, 10.0f, 12.0f, 3.0f}, {0, 10.0f, 12.0f, -3.0f}, {0, 13.0f, 12.0f, 0.0f}},
     .revisit = {{0, 13.0f, 12.0f, 0.0f}, {0, 10.0f, 12.0f, -3.0f}, {0, 10.0f, 12.0f, 3.0f}}},
    {.room = 3, .firstCount = 3, .firstAlways = 1, .revisitCount = 3,
     .first   = {{0, 2.0f, 14.0f, -12.5f}, {0, -12.5f, 12.0f, -5.0f}, {0, 12.0f, 16.0f, 3.0f}},
     .revisit = {{0, -12.5f, 12.0f, -5.0f}, {0, 2.0f, 14.0f, -12.5f}, {0, 12.0f, 16.0f, 3.0f}}},
    {.room = 4, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, -3.0f, 16.0f, 2.0f}, {0, 2.0f, 16.0f, 0.0f}, {0, -1.0f, 16.0f, 10.0f}},
     .revisit = {{0, -3.0f, 16.0f, 2.0f}, {0, 2.0f, 16.0f, 0.0f}, {0, -1.0f, 16.0f, 10.0f}}},
    {.room = 5, .firstCount = 3, .firstAlways = 1, .revisitCount = 3,
     .first   = {{2, 0.0f, 16.0f, 0.0f}, {0, -2.0f, 16.0f, -9.0f}, {0, -1.0f, 16.0f, 10.0f}},
     .revisit = {{2, -2.0f, 16.0f, -9.0f}, {0, 0.0f, 16.0f, 0.0f}, {0, -1.0f, 16.0f, 10.0f}}},
    {.room = 7, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, -10.0f, 16.0f, 2.0f}, {0, -1.0f, 16.0f, 0.0f}, {0, 9.0f, 16.0f, 1.0f}},
     .revisit = {{0, -10.0f, 16.0f, 2.0f}, {0, -1.0f, 16.0f, 0.0f}, {0, 9.0f, 16.0f, 1.0f}}},
    {.room = 8, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{2, 12.0f, 14.0f, 3.0f}, {0, -12.0f, 16.0f, 5.0f}, {0, -12.0f, 10.0f, 5.0f}},
     .revisit = {{2, 12.0f, 14.0f, 3.0f}, {0, -12.0f, 16.0f, 5.0f}, {0, -12.0f, 10.0f, 5.0f}}},
    {.room = 9, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, 0.0f, 8.0f, -6.0f}, {0, 0.0f, 8.0f, 6.0f}, {2, 0.0f, 8.0f, 0.0f}},
     .revisit = {{0, 0.0f, 8.0f, -6.0f}, {0, 0.0f, 8.0f, 6.0f}, {2, 0.0f, 8.0f, 0.0f}}},
    {.room = 10, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{0, -3.0f, 4.0f, 12.0f}, {2, 12.0f, 2.0f, 3.0f}, {0, -8.0f, 0.0f, -8.0f}},
     .revisit = {{0, -3.0f, 4.0f, 12.0f}, {2, 12.0f, 2.0f, 3.0f}, {0, -8.0f, 0.0f, -8.0f}}},
    {.room = 12, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{2, 6.0f, 0.0f, -6.0f}, {0, -6.0f, 0.0f, -6.0f}, {0, -6.0f, 0.0f, 6.0f}},
     .revisit = {{2, 6.0f, 0.0f, -6.0f}, {0, -6.0f, 0.0f, -6.0f}, {0, -6.0f, 0.0f, 6.0f}}},
    {.room = 13, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{1, -3.0f, 4.0f, 3.0f}, {1, -3.0f, 4.0f, -3.0f}, {5, 7.0f, 2.5f, 0.0f}},
     .revisit = {{1, -3.0f, 4.0f, 3.0f}, {1, -3.0f, 4.0f, -3.0f}, {5, 7.0f, 2.5f, 0.0f}}},
    {.room = 14, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{1, -7.0f, 5.0f, 0.0f}, {1, 0.0f, 5.0f, 8.0f}, {1, 0.0f, 5.0f, -8.0f}},
     .revisit = {{1, -7.0f, 5.0f, 0.0f}, {1, 0.0f, 5.0f, 8.0f}, {1, 0.0f, 5.0f, -8.0f}}},
    {.room = 16, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{1, 0.0f, 5.0f, -5.0f}, {1, -8.0f, 5.0f, 0.0f}, {3, -2.0f, 5.0f, 0.0f}},
     .revisit = {{1, 0.0f, 5.0f, -5.0f}, {1, -8.0f, 5.0f, 0.0f}, {3, -2.0f, 5.0f, 0.0f}}},
    {.room = 17, .firstCount = 1, .firstAlways = 1, .revisitCount = 1,
     .first   = {{6, 0.0f, 5.0f, 0.0f}},
     .revisit = {{1, 0.0f, 5.0f, 0.0f}}},
    {.room = 18, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{1, 0.0f, 5.0f, 6.0f}, {1, -10.0f, 5.0f, 1.0f}, {2, -2.0f, 5.0f, 0.0f}},
     .revisit = {{1, 0.0f, 5.0f, 6.0f}, {1, -10.0f, 5.0f, 1.0f}, {3, -2.0f, 5.0f, 0.0f}}},
    {.room = 19, .firstCount = 1, .firstAlways = 1, .revisitCount = 1,
     .first   = {{6, 0.0f, 5.0f, 0.0f}},
     .revisit = {{1, 0.0f, 5.0f, 0.0f}}},
    {.room = 20, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{2, -5.0f, 0.0f, -5.0f}, {2, 5.0f, 0.0f, -5.0f}, {5, 0.0f, 0.0f, 5.0f}},
     .revisit = {{2, -5.0f, 0.0f, -5.0f}, {2, 5.0f, 0.0f, -5.0f}, {5, 0.0f, 0.0f, 5.0f}}},
    {.room = 21, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{5, 0.0f, 0.0f, 8.0f}, {5, 0.0f, 0.0f, -8.0f}, {5, -8.0f, 0.0f, 0.0f}},
     .revisit = {{5, 0.0f, 0.0f, 8.0f}, {5, 0.0f, 0.0f, -8.0f}, {5, -8.0f, 0.0f, 0.0f}}},
    {.room = 22, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{2, -5.0f, 0.0f, -10.0f}, {2, 5.0f, 0.0f, -10.0f}, {5, 0.0f, 1.0f, 5.0f}},
     .revisit = {{2, -5.0f, 0.0f, -10.0f}, {2, 5.0f, 0.0f, -10.0f}, {5, 0.0f, 1.0f, 5.0f}}},
    {.room = 23, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, 5.0f, 0.0f, 0.0f}, {5, -3.0f, 0.0f, 0.0f}, {0, 0.0f, 0.0f, 8.0f}},
     .revisit = {{0, 5.0f, 0.0f, 0.0f}, {5, -3.0f, 0.0f, 0.0f}, {0, 0.0f, 0.0f, 8.0f}}},
    {.room = 24, .firstCount = 3, .firstAlways = 1, .revisitCount = 3,
     .first   = {{5, -7.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, -7.0f}, {2, 0.0f, 0.0f, 7.0f}},
     .revisit = {{5, -7.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, -7.0f}, {2, 0.0f, 0.0f, 7.0f}}},
    {.room = 25, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, -4.0f, 0.0f, -10.0f}, {5, 0.0f, 0.0f, -6.0f}, {0, 7.0f, 0.0f, -10.0f}},
     .revisit = {{0, -4.0f, 0.0f, -10.0f}, {5, 0.0f, 0.0f, -6.0f}, {0, 7.0f, 0.0f, -10.0f}}},
    {.room = 26, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, -7.0f, 0.0f, 0.0f}, {5, 0.0f, 0.0f, -1.0f}, {0, 0.0f, 0.0f, 6.0f}},
     .revisit = {{0, -7.0f, 0.0f, 0.0f}, {5, 0.0f, 0.0f, -1.0f}, {0, 0.0f, 0.0f, 6.0f}}},
    {.room = 27, .firstCount = 3, .firstAlways = 1, .revisitCount = 3,
     .first   = {{5, 7.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, 7.0f}, {2, 0.0f, 0.0f, -7.0f}},
     .revisit = {{5, 7.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, 7.0f}, {2, 0.0f, 0.0f, -7.0f}}},
    {.room = 28, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, 3.0f, 0.0f, -10.0f}, {5, 0.0f, 0.0f, -7.0f}, {0, -7.0f, 0.0f, -10.0f}},
     .revisit = {{0, 3.0f, 0.0f, -10.0f}, {5, 0.0f, 0.0f, -7.0f}, {0, -7.0f, 0.0f, -10.0f}}},
    {.room = 29, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{5, -7.0f, 0.0f, 0.0f}, {5, 7.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, -6.0f}},
     .revisit = {{5, -7.0f, 0.0f, 0.0f}, {5, 7.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, -6.0f}}},
    {.room = 30, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{0, -8.0f, 0.0f, 0.0f}, {2, 3.0f, 0.0f, -7.0f}, {0, 0.0f, 0.0f, 7.0f}},
     .revisit = {{0, -8.0f, 0.0f, 0.0f}, {2, 3.0f, 0.0f, -7.0f}, {0, 0.0f, 0.0f, 7.0f}}},
    {.room = 31, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{1, 0.0f, 1.0f, 5.0f}, {0, 0.0f, 0.0f, -9.0f}, {0, 0.0f, 0.0f, -5.0f}},
     .revisit = {{1, 0.0f, 1.0f, 5.0f}, {0, 0.0f, 0.0f, -9.0f}, {0, 0.0f, 0.0f, -5.0f}}},
    {.room = 32, .firstCount = 1, .firstAlways = 1, .revisitCount = 3,
     .first   = {{7, 0.0f, 0.0f, 8.0f}},
     .revisit = {{2, -3.0f, 0.0f, -8.0f}, {2, 2.0f, 0.0f, 0.0f}, {2, -2.0f, 0.0f, 8.0f}}},
    {.room = 33, .firstCount = 1, .firstAlways = 1, .revisitCount = 3,
     .first   = {{6, 0.0f, 0.0f, 6.0f}},
     .revisit = {{1, 0.0f, 0.0f, -8.0f}, {3, -4.0f, 0.0f, -2.0f}, {3, 0.0f, 0.0f, 6.0f}}},
    {.room = 34, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{3, 0.0f, 0.0f, -8.0f}, {1, 0.0f, 2.0f, -1.0f}, {3, 0.0f, 2.0f, 6.0f}},
     .revisit = {{3, 0.0f, 0.0f, -8.0f}, {1, 0.0f, 2.0f, -1.0f}, {3, 0.0f, 2.0f, 6.0f}}},
    {.room = 36, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{5, 8.0f, 0.0f, 0.0f}, {5, -8.0f, 0.0f, 0.0f}, {2, -1.0f, 0.0f, 7.0f}},
     .revisit = {{5, 8.0f, 0.0f, 0.0f}, {5, -8.0f, 0.0f, 0.0f}, {3, -1.0f, 0.0f, 8.0f}}},
    {.room = 37, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{0, -1.0f, 0.0f, -8.0f}, {0, -8.0f, 0.0f, 0.0f}, {0, -1.0f, 0.0f, 8.0f}},
     .revisit = {{3, -1.0f, 0.0f, -8.0f}, {3, -8.0f, 0.0f, 0.0f}, {3, -1.0f, 0.0f, 8.0f}}},
    {.room = 38, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{3, -2.0f, 0.0f, -8.0f}, {3, 8.0f, 0.0f, 0.0f}, {5, 1.0f, 0.0f, -2.0f}},
     .revisit = {{3, -2.0f, 0.0f, -8.0f}, {3, 8.0f, 0.0f, 0.0f}, {5, 1.0f, 0.0f, -2.0f}}},
    {.room = 39, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{1, 0.0f, 0.0f, 0.0f}, {5, 0.0f, 0.0f, 8.0f}, {5, 8.0f, 0.0f, 0.0f}},
     .revisit = {{1, 0.0f, 0.0f, 0.0f}, {3, 0.0f, 0.0f, 8.0f}, {3, 8.0f, 0.0f, 0.0f}}},
    {.room = 40, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{3, 0.0f, 0.0f, -7.0f}, {3, -7.0f, 0.0f, 1.0f}, {3, 7.0f, 0.0f, 0.0f}},
     .revisit = {{3, 0.0f, 0.0f, -7.0f}, {3, -7.0f, 0.0f, 1.0f}, {3, 7.0f, 0.0f, 0.0f}}},
    {.room = 41, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{2, 0.0f, 0.0f, -7.0f}, {3, 0.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, 7.0f}},
     .revisit = {{2, 0.0f, 0.0f, -7.0f}, {3, 0.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, 7.0f}}},
    {.room = 42, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{1, -1.0f, 0.0f, -8.0f}, {1, -1.0f, 0.0f, 8.0f}, {2, 8.0f, 0.0f, 1.0f}},
     .revisit = {{1, -1.0f, 0.0f, -8.0f}, {1, -1.0f, 0.0f, 8.0f}, {2, 8.0f, 0.0f, 1.0f}}},
    {.room = 43, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{5, 1.0f, 0.0f, 8.0f}, {5, -8.0f, 0.0f, 0.0f}, {3, 8.0f, 0.0f, 0.0f}},
     .revisit = {{5, 1.0f, 0.0f, 8.0f}, {5, -8.0f, 0.0f, 0.0f}, {3, 8.0f, 0.0f, 0.0f}}},
    {.room = 44, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{0, 1.0f, 0.0f, -8.0f}, {0, 8.0f, 0.0f, 0.0f}, {0, 1.0f, 0.0f, 8.0f}},
     .revisit = {{3, 1.0f, 0.0f, -8.0f}, {3, 8.0f, 0.0f, 0.0f}, {3, 1.0f, 0.0f, 8.0f}}},
    {.room = 45, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{3, 0.0f, 0.0f, 0.0f}, {3, -8.0f, 0.0f, -1.0f}, {5, 0.0f, 0.0f, 8.0f}},
     .revisit = {{3, 0.0f, 0.0f, 0.0f}, {3, -8.0f, 0.0f, -1.0f}, {5, 0.0f, 0.0f, 8.0f}}},
    {.room = 46, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{1, 0.0f, 0.0f, 0.0f}, {5, -8.0f, 0.0f, 0.0f}, {5, 0.0f, 0.0f, 8.0f}},
     .revisit = {{1, 0.0f, 0.0f, 0.0f}, {3, -8.0f, 0.0f, 0.0f}, {3, 0.0f, 0.0f, 8.0f}}},
    {.room = 47, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{3, 0.0f, 0.0f, -5.0f}, {3, -7.0f, 0.0f, 0.0f}, {3, 7.0f, 0.0f, 1.0f}},
     .revisit = {{3, 0.0f, 0.0f, -5.0f}, {3, -7.0f, 0.0f, 0.0f}, {3, 7.0f, 0.0f, 1.0f}}},
    {.room = 48, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{0, 0.0f, 0.0f, -7.0f}, {0, -7.0f, 0.0f, 1.0f}, {0, 7.0f, 0.0f, 1.0f}},
     .revisit = {{0, 0.0f, 0.0f, -7.0f}, {0, -7.0f, 0.0f, 1.0f}, {0, 7.0f, 0.0f, 1.0f}}},
    {.room = 49, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{5, 0.0f, 0.0f, -7.0f}, {5, -7.0f, 0.0f, 1.0f}, {5, 0.0f, 0.0f, 7.0f}},
     .revisit = {{5, 0.0f, 0.0f, -7.0f}, {5, -7.0f, 0.0f, 1.0f}, {5, 0.0f, 0.0f, 7.0f}}},
    {.room = 50, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{5, 0.0f, 0.0f, -7.0f}, {2, 0.0f, 0.0f, 0.0f}, {5, 0.0f, 0.0f, 7.0f}},
     .revisit = {{5, 0.0f, 0.0f, -7.0f}, {2, 0.0f, 0.0f, 0.0f}, {5, 0.0f, 0.0f, 7.0f}}},
    {.room = 51, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{2, 0.0f, 0.0f, -8.0f}, {2, -4.0f, 0.0f, -4.0f}, {2, -10.0f, 0.0f, 0.0f}},
     .revisit = {{2, 0.0f, 0.0f, -8.0f}, {2, -4.0f, 0.0f, -4.0f}, {2, -10.0f, 0.0f, 0.0f}}},
    {.room = 52, .firstCount = 3, .firstAlways = 2, .revisitCount = 3,
     .first   = {{1, 7.0f, 0.0f, 0.0f}, {1, -7.0f, 0.0f, 0.0f}, {1, 0.0f, 0.0f, 0.0f}},
     .revisit = {{1, 7.0f, 0.0f, 0.0f}, {1, -7.0f, 0.0f, 0.0f}, {1, 0.0f, 0.0f, 0.0f}}},
    {.room = 53, .firstCount = 1, .firstAlways = 1, .revisitCount = 3,
     .first   = {{6, 0.0f, 0.0f, 0.0f}},
     .revisit = {{1, 0.0f, 0.0f, 0.0f}, {1, 8.0f, 0.0f, 0.0f}, {2, -8.0f, 0.0f, 0.0f}}},
    {.room = 54, .firstCount = 3, .firstAlways = 3, .revisitCount = 3,
     .first   = {{1, 4.0f, 0.0f, 4.0f}, {1, 4.0f, 0.0f, -6.0f}, {1, -4.0f, 0.0f, -6.0f}},
     .revisit = {{1, 4.0f, 0.0f, 4.0f}, {1, 4.0f, 0.0f, -6.0f}, {1, -4.0f, 0.0f, -6.0f}}},
};

// These two values go unchanged through PickupPlacement::kind to PlacePickup, so they have to stay
// in step with the meaning given to that field.
constexpr int kSkillPickup = 2;
constexpr int kItemPickup = 3;

// Limits on the kill count, tested on the exact number: 50 kills fail Above50 and 51 pass.
// AtMost200 and Above200 exclude each other and leave no gap, so two rows can share one slot and
// exactly one of them applies.
enum class KillCondition { None, Above50, AtMost200, Above200 };

// One possible pickup. Several rows may name the same room, and even the same slot, as long as no
// more than two of them can apply at once, because the output array holds two.
struct PickupRow {
  int8_t room;
  // Also the index into the room record's pickupTaken, so rows that share a slot share one taken
  // flag: in room 35, taking either form of slot 1 removes both.
  int8_t slot;
  int8_t kind;
  // For an item this is one less than the item id, so 8 in room 2 means item id 9. A skill's
  // number is used as it stands.
  int8_t id;
  float x, y, z;
  // Tested again each time the room is filled and not remembered, so a pickup left lying can be
  // another one on the next entry once the kill count has passed the limit.
  KillCondition condition;
};

// Items by their id - 1; skills by index.
constexpr PickupRow kPickups[] = {
    {2, 0, kItemPickup, 8, 0.0f, 12.5f, 0.0f, KillCondition::Above50},
    {3, 0, kItemPickup, 7, 0.0f, 1.5f, 0.0f, KillCondition::None},
    {5, 0, kItemPickup, 0, 8.0f, 16.0f, 6.5f, KillCondition::None},
    {10, 0, kItemPickup, 1, 0.0f, 1.0f, 0.0f, KillCondition::None},
    {16, 0, kItemPickup, 0, -8.0f, 5.0f, 7.5f, KillCondition::None},
    {18, 0, kItemPickup, 0, -14.0f, 5.0f, 4.0f, KillCondition::None},
    {20, 0, kItemPickup, 7, -5.0f, 0.5f, -13.0f, KillCondition::None},
    {22, 0, kSkillPickup, 3, 0.0f, 1.5f, 5.0f, KillCondition::None},
    {22, 1, kItemPickup, 1, 5.0f, 0.0f, 10.0f, KillCondition::None},
    {25, 0, kItemPickup, 2, -2.0f, 0.0f, -12.0f, KillCondition::None},
    {26, 0, kItemPickup, 3, -8.0f, 0.0f, -5.0f, KillCondition::None},
    {30, 0, kItemPickup, 2, -1.0f, 0.0f, 6.5f, KillCondition::None},
    {32, 0, kItemPickup, 0, 11.5f, 0.0f, 11.5f, KillCondition::None},
    {33, 0, kItemPickup, 0, 8.0f, 0.0f, 12.0f, KillCondition::None},
    {34, 0, kItemPickup, 1, 10.0f, 0.5f, 7.0f, KillCondition::None},
    {35, 0, kItemPickup, 5, 0.0f, 6.0f, 5.0f, KillCondition::None},
    {35, 1, kItemPickup, 1, 0.0f, 8.0f, -13.0f, KillCondition::AtMost200},
    {35, 1, kItemPickup, 9, 0.0f, 8.0f, -13.0f, KillCondition::Above200},
    {38, 0, kItemPickup, 0, 14.0f, 0.0f, 6.0f, KillCondition::None},
    {39, 0, kSkillPickup, 2, 0.0f, 0.5f, 0.0f, KillCondition::None},
    {41, 0, kItemPickup, 8, 5.0f, 0.5f, 1.0f, KillCondition::Above200},
    {42, 0, kItemPickup, 1, 5.0f, 0.0f, -10.0f, KillCondition::None},
    {43, 0, kItemPickup, 1, 0.0f, 0.0f, -6.0f, KillCondition::None},
    {45, 0, kItemPickup, 2, -5.0f, 0.0f, 14.0f, KillCondition::None},
    {46, 0, kItemPickup, 7, 7.5f, 0.5f, -7.5f, KillCondition::None},
    {51, 0, kItemPickup, 6, 3.0f, 1.5f, 3.0f, KillCondition::None},
    {52, 0, kItemPickup, 0, 14.5f, 0.0f, -5.5f, KillCondition::None},
    {54, 0, kSkillPickup, 1, -3.0f, 1.5f, 3.0f, KillCondition::None},
};

// Tells whether a pickup row applies at this kill count. For room 35, 200 kills select the row
// with id 1 and 201 select the one with id 9.
bool Holds(KillCondition condition, int32_t kills) {
  switch (condition) {
    case KillCondition::None: return true;
    case KillCondition::Above50: return kills > 50;
    case KillCondition::AtMost200: return kills <= 200;
    case KillCondition::Above200: return kills > 200;
  }
  // Reached just for a value outside the enumerators; such a row places nothing.
  return false;
}

// Room 15 has no row in kWaves because its two enemies come by visit alone, whatever the
// difficulty.
constexpr int kBossRoom15 = 15;
// Room 9 keeps its row in kWaves, but the row counts only when the heroine comes in high enough.
constexpr int kHighRoom9 = 9;
// Room 55 ignores visits and difficulty and takes its enemy kind from g_PracticeEnemyKind.
constexpr int kPracticeRoom = 55;

// Copies the first `count` placements and hands the count back, so RoomEnemies can return the call
// directly. `count` must be 0 to 3; entries of `out` beyond it are left as they were.
int Copy(const EnemyPlacement* from, int count, EnemyPlacement out[3]) {
  std::copy(from, from + count, out);
  return count;
}

// Turns every active enemy towards the heroine (fighters look along their own -z).
void FaceEnemiesToHero() {
  // Slot 0 is the heroine, which is why the loop below starts at 1.
  const Character& hero = g_Characters[0];
  for (int slot = 1; slot < 4; ++slot) {
    const Character& enemy = g_Characters[slot];
    if (!enemy.active) continue;
    // The difference runs from the heroine to the enemy, because it becomes the frame's +z and the
    // fighter looks the other way. With the heroine at x 0, z 0 and an enemy at 10, 3, the forward
    // vector is (10, 0, 3) and the enemy looks along (-10, 0, -3), at her. Swapping the operands
    // would turn its back to her.
    const float dx = enemy.pos[0] - hero.pos[0];
    const float dz = enemy.pos[2] - hero.pos[2];
    // Standing on the heroine's x and z gives no direction: the enemy keeps its facing.
    if (dx == 0.0f && dz == 0.0f) continue;
    // The y part is 0 so that a difference in height does not tilt the enemy; it turns about the
    // upright axis alone.
    enemy.frame.setOrientation(g_SceneFrame, {dx, 0.0f, dz}, {0.0f, 1.0f, 0.0f});
  }
}

}  // namespace

// Special rooms are settled first, then the table. For a table room the difficulty sets how many
// entries meet enemies: room 3 gives 1 then 0 at difficulty 0, gives 3, 3, 0 at difficulty 1, and
// 3, 3, 3, 0 at difficulty 2. Only the entries of `out` below the returned count are written.
int RoomEnemies(int room, int32_t visits, int32_t difficulty, float heroY, EnemyPlacement out[3]) {
  // Values out of range take the nearest end, so 5 acts as 2 and -1 as 0; the test for d == 2
  // below relies on this.
  const int32_t d = std::clamp(difficulty, 0, 2);
  if (room == kPracticeRoom) {
    out[0] = {g_PracticeEnemyKind, 0.0f, 0.0f, 5.0f};
    return 1;
  }
  if (room == kBossRoom15) {
    // The first entry gives kind 7 and the second kind 4, on the same spot; from the third entry
    // on the room is empty.
    if (visits == 0) out[0] = {7, -8.0f, 5.0f, 0.0f};
    else if (visits == 1) out[0] = {4, -8.0f, 5.0f, 0.0f};
    else return 0;
    return 1;
  }
  // The enemies of room 9 are placed at height 8. An entry at exactly 5.0 still counts as low and
  // gets none, whatever the visit count.
  if (room == kHighRoom9 && !(heroY > 5.0f)) return 0;
  for (const RoomWaves& w : kWaves) {
    if (w.room != room) continue;
    // Difficulty 0 takes the shortened wave; 1 and 2 take the full one.
    if (visits == 0) return Copy(w.first, d >= 1 ? w.firstCount : w.firstAlways, out);
    // The highest visit count that still brings enemies equals the difficulty: 0, 1 or 2.
    if ((visits == 1 && d >= 1) || (visits == 2 && d == 2)) return Copy(w.revisit, w.revisitCount, out);
    return 0;
  }
  // Rooms without a row, such as 1 or 35, end here with no enemies.
  return 0;
}

// Walks the whole table, since a room may have more than one row. `out` has no bounds check, so
// the table itself must keep the matches to two: room 35 has three rows, but the two for slot 1
// have opposite conditions.
int RoomPickups(int room, const RoomRecord& record, int32_t killCount, PickupPlacement out[2]) {
  int n = 0;
  for (const PickupRow& row : kPickups) {
    // The room is compared first, so the taken flag is read only for rows that belong to `record`.
    if (row.room != room || record.pickupTaken[row.slot] != 0 || !Holds(row.condition, killCount)) continue;
    out[n++] = {row.slot, row.kind, row.id, row.x, row.y, row.z};
  }
  return n;
}

// Only adds: slots that this room does not use are not touched here. The visit count and taken
// flags are read and not changed, so calling it twice in the same state selects the same contents.
void PopulateRoom() {
  const int room = RoomAt(g_CurrentCell);
  const RoomRecord* record = RoomRecordOf(room);
  // A room without a record gets neither pickups nor enemies, and the facing of enemies already
  // there stays as it is.
  if (!record) return;
  PickupPlacement pickups[2];
  const int pickupCount = RoomPickups(room, *record, g_KillCount, pickups);
  for (int i = 0; i < pickupCount; ++i) {
    const PickupPlacement& p = pickups[i];
    PlacePickup(p.slot, p.kind, p.id, p.x, p.y, p.z);
  }
  // Not initialised, so entries from enemyCount up hold no usable values and the loop below must
  // stop there.
  EnemyPlacement enemies[3];
  const int enemyCount = RoomEnemies(room, record->visits, g_Options.difficulty, g_Characters[0].pos[1], enemies);
  for (int i = 0; i < enemyCount; ++i) {
    const EnemyPlacement& e = enemies[i];
    // Shifted by one because slot 0 belongs to the heroine: placements 0, 1, 2 go to slots 1, 2,
    // 3.
    CreateEnemy(i + 1, e.kind, e.x, e.y, e.z);
  }
  // Has to follow the creation loop, because it reads the active flags and positions of the enemy
  // slots.
  FaceEnemiesToHero();
}
