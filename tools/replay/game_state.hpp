// The game state a transcript line shows, read from the game's globals. This is the one place
// that knows where each field lives; a field whose owner is not in the game yet reads its
// default (see docs/replay.md for which).
#pragma once

#include <cstdint>

namespace replay {

struct FighterState {
  int active = 0, state = 0, motion = 0, hp = 0;
  float t = 0, x = 0, y = 0, z = 0;
};

struct GameState {
  int scene = 0;
  int mode = 0;   // g_PlayState
  int room = 0;   // the room of g_CurrentCell (100: none)
  int event = 0;  // g_EventNo
  int kills = 0;    // g_KillCount
  float fov = 0;    // g_FieldOfView
  int caption = 0;  // g_EventMessage, the caption an event shows
  FighterState fighters[4];
};

GameState readGameState();

}  // namespace replay
