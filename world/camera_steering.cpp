// MoveHero: the heroine's walk, run and turns, steered relative to the follow camera.
#include <cstdint>

#include "fighters/character.hpp"
#include "fighters/fighter_states.hpp"
#include "fighters/turning.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "world/camera.hpp"

namespace {

constexpr uint32_t kDirectionKeys = kInputUp | kInputDown | kInputLeft | kInputRight;
constexpr int kWalkState = 1;
constexpr int kRunState = 2;

// Calls since the press that started the last walk; a new press within 20 calls runs.
// 100 at program start, held at 100, kept for the whole run.
int s_RunCounter = 100;

// Degrees per tick for the direction bits (1 to 15), with X and Z the camera's position in
// the heroine's frame. When the camera is on the wrong side (the test holds) the turn keeps
// going by about 2 degrees per tick at least; straight behind her it vanishes.
float ThirdPersonTurn(uint32_t keys, float x, float z) {
  switch (keys) {
    case 1: return z < -0.5f ? 2.0f * (x - 1.0f) : x;
    case 2: return z > 0.5f ? 2.0f * (-x - 1.0f) : -x;
    case 4: return x < -0.5f ? 2.0f * (-z - 1.0f) : -2.0f * z;
    case 8: return x > 0.5f ? 2.0f * (z - 1.0f) : 2.0f * z;
    case 5: return z - x < -0.5f ? 2.0f * (x - z - 1.0f) : 2.0f * (x - z);
    case 9: return -z - x < -0.5f ? 2.0f * (x + z - 1.0f) : 2.0f * (x + z);
    case 6: return x + z < -0.5f ? 2.0f * (-x - z - 1.0f) : 2.0f * (-x - z);
    case 10: return x - z < -0.5f ? 2.0f * (z - x - 1.0f) : 2.0f * (z - x);
    default: return 0.0f;
  }
}

void Turn(Character& hero, float degrees) { SpinAboutOwnY(hero.frame, degrees); }

// Tank controls: left and right turn on the spot, up steps forward, down steps back.
void FirstPersonSteering(Character& hero, uint32_t keys) {
  const bool running = hero.state == kRunState;
  const float forward = running ? 2.0f * hero.speed : hero.speed;
  const float back = running ? hero.speed : 0.5f * hero.speed;
  const float turn = running ? 2.0f : 1.0f;
  switch (keys) {
    case kInputUp: MoveFighter(&hero, -forward); break;
    case kInputDown: MoveFighter(&hero, back); break;
    case kInputLeft: Turn(hero, -turn); break;
    case kInputRight: Turn(hero, turn); break;
    case kInputUp | kInputLeft: Turn(hero, -turn), MoveFighter(&hero, -forward); break;
    case kInputUp | kInputRight: Turn(hero, turn), MoveFighter(&hero, -forward); break;
    case kInputDown | kInputLeft: Turn(hero, -turn), MoveFighter(&hero, back); break;
    case kInputDown | kInputRight: Turn(hero, turn), MoveFighter(&hero, back); break;
    default: break;
  }
}

}  // namespace

void MoveHero() {
  Character& hero = g_Characters[0];
  if (++s_RunCounter > 100) s_RunCounter = 100;
  if (hero.state > kRunState) return;

  const uint32_t keys = hero.keys[0] & kDirectionKeys;
  const uint32_t before = hero.keys[1] & kDirectionKeys;
  if (keys != 0 && before == 0) {
    if (s_RunCounter < 20) {
      hero.state = kRunState;
      hero.t = 20.0f;
    } else {
      hero.state = kWalkState;
      hero.t = 10.0f;
      s_RunCounter = 0;
    }
  } else if (keys == 0 && before != 0) {
    hero.state = 0;
  }

  const host::scene::Vec3 camera = g_CameraFrame.getPosition(hero.frame).value_or(host::scene::Vec3{});
  if (keys == 0) return;

  if (g_FirstPersonView != 0) {
    FirstPersonSteering(hero, keys);
    return;
  }
  switch (keys) {
    case 1: case 2: case 4: case 8: case 5: case 9: case 6: case 10:
      Turn(hero, ThirdPersonTurn(keys, camera.x, camera.z));
      break;
    default: break;
  }
  MoveFighter(&hero, hero.state == kRunState ? -2.0f * hero.speed : -hero.speed);
}
