#include "fighters/character.hpp"

namespace {

Character StartupCharacter() {
  Character c{};
  c.maxHp = 100;
  c.hp = 100;
  c.speed = 0.06f;
  c.radius = 0.8f;
  for (int32_t& r : c.resist) r = 100;
  c.gravity = 2.5f;
  return c;
}

}  // namespace

Character g_Characters[4] = {StartupCharacter(), StartupCharacter(), StartupCharacter(), StartupCharacter()};

void ResetCharacters() {
  for (Character& c : g_Characters) c = StartupCharacter();
}
