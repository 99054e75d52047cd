// The frames every 3D scene hangs from: g_SceneFrame (the root) and g_WorldFrame (map,
// fighters, ring, pickups, shadows and cut-scene models), made with the graphics device.
#pragma once

#include "platform/graphics_device.hpp"
