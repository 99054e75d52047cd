#include "tools/replay/event_jump.hpp"

#include "platform/fixed_step.hpp"
#include "platform/room_grid.hpp"
#include "platform/scene_table.hpp"
#include "story/event.hpp"
#include "world/game_scene.hpp"
#include "world/rooms.hpp"

namespace replay {

namespace {

struct Jump {
  int room;        // where the event plays
  int storyState;  // the room's story state before it
  bool byVisit;    // started by the room's first visit
};

// Events 0 and 1 open the story in rooms 1 and 2; 2, 3, 5 and 10 are first visits of rooms 11,
// 32, 35 and 4; 4 follows the boss of room 32; 6 to 9 play in room 15 (after door 4, the first
// and second defeat of its boss, and the finale).
constexpr Jump kJumps[11] = {{1, 0, false},  {2, 0, false},  {11, 0, true}, {32, 0, true},
                             {32, 1, false}, {35, 0, true},  {15, 0, false}, {15, 1, false},
                             {15, 2, false}, {15, 1, false}, {4, 0, true}};

int cellOf(int room) {
  for (int cell = 0; cell < kGridRows * kGridColumns; ++cell)
    if (RoomAt(cell) == room) return cell;
  return -1;
}

}  // namespace

bool jumpToEvent(int n) {
  if (n < 0 || n > 10) return false;
  const Jump& j = kJumps[n];
  const int cell = cellOf(j.room);
  if (cell < 0) return false;
  RoomRecord& record = *RoomRecordOf(j.room);
  record.visits = j.byVisit ? 0 : 1;
  record.storyState = j.storyState;
  g_CurrentCell = g_PreviousCell = cell;
  g_Scene = 1;
  g_PlayState = 3;
  EnterRoom();
  if (!j.byVisit) StartEvent(n);
  g_LastTick = CurrentTime();
  return true;
}

bool jumpToScene(int n) {
  if (n < 3 || n > 5) return false;
  g_Scene = n;
  g_LastTick = CurrentTime();
  return true;
}

}  // namespace replay
