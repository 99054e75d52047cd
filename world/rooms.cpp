#include "world/rooms.hpp"

#include <algorithm>

#include "fighters/character.hpp"
#include "platform/graphics_device.hpp"
#include "platform/room_grid.hpp"
#include "world/game_scene.hpp"
#include "world/pickups.hpp"
#include "world/practice.hpp"
#include "world/rooms_doors.hpp"

RoomRecord g_Rooms[56];
int32_t g_CurrentCell;
int32_t g_PreviousCell;

namespace {

constexpr float kEdge = 15.0f;
constexpr int32_t kMaxVisits = 5;
constexpr int32_t kFadeOutState = 2;

void PlaceHeroFrame(const Character& hero) {
  hero.frame.setPosition(g_SceneFrame, hero.pos[0], hero.pos[1], hero.pos[2]);
}

// Puts back the first axis found beyond an edge, and only that one.
void ClampOneAxis(float p[3]) {
  if (p[0] > kEdge) p[0] = kEdge;
  else if (p[0] < -kEdge) p[0] = -kEdge;
  else if (p[2] > kEdge) p[2] = kEdge;
  else if (p[2] < -kEdge) p[2] = -kEdge;
}

void ClampBothAxes(float p[3]) {
  p[0] = std::clamp(p[0], -kEdge, kEdge);
  p[2] = std::clamp(p[2], -kEdge, kEdge);
}

bool AnyEnemyActive() { return g_Characters[1].active || g_Characters[2].active || g_Characters[3].active; }

}  // namespace

int RoomAt(int cell) {
  if (cell < 0 || cell >= kGridRows * kGridColumns) return kNoRoom;
  return RoomGrid[cell / kGridColumns][cell % kGridColumns];
}

RoomRecord* RoomRecordOf(int room) {
  if (room < 1 || room > 55) return nullptr;
  return &g_Rooms[room];
}

void BlockLockedDoors() {
  Character& hero = g_Characters[0];
  float* p = hero.pos;
  const int room = RoomAt(g_CurrentCell);
  if (room == 45 && p[2] > kEdge) {  // this edge never opens
    p[2] = kEdge;
    PlaceHeroFrame(hero);
  }
  for (int scene : {kSunDoorScene, kMoonDoorScene}) {
    const DoorScene& door = kDoorScenes[scene];
    if (!HoldsItem(door.key) && BeyondDoorEdge(door.edges, room, p, kEdge)) {
      ClampBothAxes(p);
      PlaceHeroFrame(hero);
    }
  }
  // The way from room 14 to room 15 opens once rooms 17 and 19 have both been left.
  if (room == 14 && p[0] < -kEdge && (g_Rooms[17].visits == 0 || g_Rooms[19].visits == 0)) {
    p[0] = -kEdge;
    PlaceHeroFrame(hero);
  }
}

void CheckRoomExit() {
  Character& hero = g_Characters[0];
  float* p = hero.pos;
  BlockLockedDoors();
  const int room = RoomAt(g_CurrentCell);
  RoomRecord* record = RoomRecordOf(room);
  // Deliberate: in a boss fight only the record is held back, not the body frame; the
  // collision meshes of these rooms close their edges.
  if ((room == 15 || room == 32) && record && record->storyState == 1) ClampOneAxis(p);
  if (AnyEnemyActive()) {
    ClampOneAxis(p);
    PlaceHeroFrame(hero);
    return;
  }
  if (g_ComboRecordState > 0 || g_ComboPlayState > 0 || g_Pickups.state[0] != 0 || g_Pickups.state[1] != 0)
    return;

  int step = 0;
  int axis = 0;
  if (p[0] > kEdge) step = 1;
  else if (p[0] < -kEdge) step = -1;
  else if (p[2] > kEdge) step = -kGridColumns, axis = 2;
  else if (p[2] < -kEdge) step = kGridColumns, axis = 2;
  else return;

  // An edge towards a cell without a room, or off the grid (a row's end included), is closed.
  const int column = (g_CurrentCell % kGridColumns + kGridColumns) % kGridColumns;
  const bool offRow = axis == 0 && (column + step < 0 || column + step >= kGridColumns);
  const int target = g_CurrentCell + step;
  if (offRow || RoomAt(target) == kNoRoom) {
    p[axis] = p[axis] > 0.0f ? kEdge : -kEdge;
    PlaceHeroFrame(hero);
    return;
  }
  g_PreviousCell = g_CurrentCell;
  g_CurrentCell = target;
  g_PlayState = kFadeOutState;
  if (record) record->visits = std::min(record->visits + 1, kMaxVisits);
}
