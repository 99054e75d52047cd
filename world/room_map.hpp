// The room's map meshes: the invisible collision meshes of the current room, fighters ("_j")
// and camera ("_c"), are g_MapCollisionMesh and g_CameraCollisionMesh among the map objects.
#pragma once

#include "world/map_objects.hpp"

// Loads the meshes of room `mapIndex` + 1 (0..54) and rebuilds the collision face lists;
// false when a mesh cannot be loaded or the index is outside 0..54.
bool LoadRoomMap(int mapIndex);

// Makes the map's frames under g_WorldFrame (with the option lightmap, the light-map frames and
// the compass too), once per run with the game's resources. False at the first failure.
bool CreateMapFrames();
