#include "tools/replay/game_state.hpp"

#include "fighters/character.hpp"
#include "platform/scene_table.hpp"

namespace replay {

GameState readGameState() {
  GameState s;
  s.scene = g_Scene;
  // Not in the game yet, left at their defaults: mode (g_PlayState), room, event (g_EventNo).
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
