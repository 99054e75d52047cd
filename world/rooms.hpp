// Per-room records, the cell the heroine is in, and the room changes: leaving a room through
// its edges and doors, entering the next one, and clearing the objects of the room left.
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

// The room id of a grid cell, or 100 (no room) for a cell outside the grid.
int RoomAt(int cell);
// The record of room id 1..55, or null for any other value.
RoomRecord* RoomRecordOf(int room);

// Once per world tick: locked doors, fights and recordings hold the heroine in the room;
// otherwise crossing an open edge starts the fade-out towards the neighbouring cell.
void CheckRoomExit();
// Holds the heroine inside the room at doors she cannot pass yet.
void BlockLockedDoors();
// Enters the room of g_CurrentCell: map, first-visit event, placement, contents, music,
// camera and the door scene of the door she came through.
void EnterRoom();
// Walks the heroine on past the edge she crossed, against the room she is leaving.
void AlignHeroAtExit();
// Puts the heroine at her arrival (or start) spot and settles the camera behind her.
void PlaceHeroInRoom();
// Changes the music when the heroine enters another zone of the world.
void PlayRoomMusic();
// Clears the room's effects, enemies 1 to 3 and pickups.
void ResetRoomObjects();
// Starts the door scene of the door she came through; false when one was started.
bool PlayEntryDoorEvent();
