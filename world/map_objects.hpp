// The room map's scene objects (frames and meshes). The room-map code fills them; the graphics
// set-up clears them at start-up and the common teardown releases them.
#pragma once

#include "host/scene/scene.hpp"

extern host::scene::Frame g_MapRoot;
extern host::scene::MeshBuilder g_RoomMesh;
extern host::scene::Frame g_RadarFrame;
extern host::scene::MeshBuilder g_RadarMesh;
extern host::scene::MeshBuilder g_MapCollisionMesh;
extern host::scene::MeshBuilder g_CameraCollisionMesh;
extern host::scene::Frame g_LightMapFrames[2];
extern host::scene::MeshBuilder g_LightMapMeshes[2];
extern host::scene::Frame g_OverlayFrame;
extern host::scene::MeshBuilder g_OverlayMesh;
// "obj/map/compass" on the radar frame, only with the option lightmap (a game resource).
extern host::scene::MeshBuilder g_CompassMesh;
