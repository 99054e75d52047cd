/*
 * Gives all four fighter slots the same start-up record, a zeroed Character with the default
 * numbers written over it, at program start and on every reset.
 */
#include "fighters/character.hpp"

void SetStartDefaults(Character& fighter) {
  fighter.maxHp = 100;
  fighter.hp = 100;
  fighter.speed = 0.06f;
  fighter.radius = 0.8f;
  for (int32_t& r : fighter.resist) r = 100;
  fighter.gravity = 2.5f;
}

namespace {

Character StartupCharacter() {
  Character c{};
  SetStartDefaults(c);
  return c;
}

}  // namespace

Character g_Characters[4] = {StartupCharacter(), StartupCharacter(), StartupCharacter(), StartupCharacter()};

void ResetCharacters() {
  for (Character& c : g_Characters) c = StartupCharacter();
}
