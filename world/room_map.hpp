// The room's map meshes: the invisible collision meshes of the current room, fighters ("_j")
// and camera ("_c"), are g_MapCollisionMesh and g_CameraCollisionMesh among the map objects.
#pragma once

#include "world/map_objects.hpp"
