#include "world/rooms.hpp"

#include "platform/room_grid.hpp"

RoomRecord g_Rooms[56];
int32_t g_CurrentCell;
int32_t g_PreviousCell;

int RoomAt(int cell) {
  if (cell < 0 || cell >= kGridRows * kGridColumns) return kNoRoom;
  return RoomGrid[cell / kGridColumns][cell % kGridColumns];
}

RoomRecord* RoomRecordOf(int room) {
  if (room < 1 || room > 55) return nullptr;
  return &g_Rooms[room];
}
