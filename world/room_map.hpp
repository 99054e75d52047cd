// The room's map meshes.
#pragma once

#include "host/scene/scene.hpp"

// The invisible collision meshes of the current room: fighters ("_j") and camera ("_c").
extern host::scene::MeshBuilder g_MapCollisionMesh;
extern host::scene::MeshBuilder g_CameraCollisionMesh;
