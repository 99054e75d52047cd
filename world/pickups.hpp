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
// Ticks of the collect animation, one counter shared by both slots.
extern int32_t g_PickupCollectTicks;

// Empties both slots and parks their frames.
void HidePickups();
// Shows a pickup of `kind` (2 skill, 3 item) and model `id` in slot 0 or 1 at a world point.
void PlacePickup(int slot, int kind, int id, float x, float y, float z);
// Collects a pickup the heroine reaches and runs the collect animation; once per world tick.
void UpdatePickups();
