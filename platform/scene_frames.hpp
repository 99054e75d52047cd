// The frames every 3D scene hangs from.
#pragma once

#include "host/scene/scene.hpp"

// Root frame of the 3D scene (no parent).
extern host::scene::Frame g_SceneFrame;
// Child of the root: map, fighters, ring, pickups, shadows and cut-scene models.
extern host::scene::Frame g_WorldFrame;
