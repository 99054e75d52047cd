// The two pickup slots of the room: a skill or an item waiting to be collected.
#pragma once

#include <cstdint>

#include "host/scene/scene.hpp"

struct Pickups {
  host::scene::Frame frame[2];  // children of g_WorldFrame; a free slot's frame is parked
  int32_t kind[2];              // 0 none, 2 skill, 3 item
  int32_t id[2];                // skill 0..5, or item model 0..9 (item id - 1)
  int32_t state[2];             // 0 waiting (or free), 1 collect animation running
};

extern Pickups g_Pickups;
