/*
 * Defines the room map's shared frames and meshes in one place; nothing here loads them or
 * attaches them to a scene.
 */
#include "world/map_objects.hpp"

host::scene::Frame g_MapRoot;
host::scene::MeshBuilder g_RoomMesh;
host::scene::Frame g_RadarFrame;
host::scene::MeshBuilder g_RadarMesh;
host::scene::MeshBuilder g_MapCollisionMesh;
host::scene::MeshBuilder g_CameraCollisionMesh;
host::scene::Frame g_LightMapFrames[2];
host::scene::MeshBuilder g_LightMapMeshes[2];
host::scene::Frame g_OverlayFrame;
host::scene::MeshBuilder g_OverlayMesh;
host::scene::MeshBuilder g_CompassMesh;
