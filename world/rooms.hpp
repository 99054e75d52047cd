// Per-room records and the cell the heroine is in.
#pragma once

#include <cstdint>

struct RoomRecord {
  uint8_t sealed;         // the room shows its overlay mesh
  int32_t visits;         // times the heroine has left the room, at most 5
  int32_t pickupTaken[2]; // one flag per pickup slot
  int32_t storyState;     // the room's story progress
};

// Indexed by room id 1..55 (entry 0 unused).
extern RoomRecord g_Rooms[56];
extern int32_t g_CurrentCell;
extern int32_t g_PreviousCell;

// Clears the room's effects, enemies 1 to 3 and pickups.
void ResetRoomObjects();
