/*
 * Takes a snapshot of the game's globals as a plain value; only the current cell is translated,
 * through the room grid, into a room number. Nothing is kept between calls, so a caller that looks
 * for changes holds the earlier snapshot itself.
 */
#include "tools/replay/game_state.hpp"

#include "fighters/character.hpp"
#include "platform/room_grid.hpp"
#include "platform/scene_table.hpp"
#include "story/event.hpp"
#include "story/score.hpp"
#include "world/game_scene.hpp"
#include "world/rooms.hpp"

namespace replay {

GameState readGameState() {
  GameState s;
  s.scene = g_Scene;
  s.mode = g_PlayState;
  // The room of the current cell; 100 for a cell outside the grid or without a room.
  s.room = g_CurrentCell >= 0 && g_CurrentCell < kGridRows * kGridColumns
               ? RoomGrid[g_CurrentCell / kGridColumns][g_CurrentCell % kGridColumns]
               : kNoRoom;
  s.event = g_EventNo;
  s.kills = g_KillCount;
  s.fov = g_FieldOfView;
  s.caption = g_EventMessage;
  // Slots keep their order, and inactive ones are copied too, with whatever their fields hold.
  for (int i = 0; i < 4; ++i) {
    const Character& c = g_Characters[i];
    FighterState& f = s.fighters[i];
    f.active = c.active;
    f.state = c.state;
    f.motion = c.motion;
    f.t = c.t;
    f.hp = c.hp;
    f.x = c.pos[0];
    f.y = c.pos[1];
    f.z = c.pos[2];
  }
  return s;
}

}  // namespace replay
