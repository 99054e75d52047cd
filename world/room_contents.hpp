// Room contents: the enemies and pickups each room holds by visit, difficulty and story.
#pragma once

#include <cstdint>

#include "world/rooms.hpp"

// Places the current room's pickups, then its enemies in slots 1 to 3, all facing the heroine.
void PopulateRoom();

struct EnemyPlacement {
  int32_t kind;
  float x, y, z;
};

struct PickupPlacement {
  int32_t slot;
  int32_t kind;  // 2 skill, 3 item
  int32_t id;    // skill 0..5, or item id - 1
  float x, y, z;
};

// The enemies `room` gets on an entry after it was left `visits` times, for slots 1, 2, 3 in
// order; `heroY` is the heroine's height at entry. Difficulty is taken as 0..2. Returns how many.
int RoomEnemies(int room, int32_t visits, int32_t difficulty, float heroY, EnemyPlacement out[3]);
// The pickups of `room` not yet taken, in placing order. Returns how many.
int RoomPickups(int room, const RoomRecord& record, int32_t killCount, PickupPlacement out[2]);
