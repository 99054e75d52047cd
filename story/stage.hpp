// What the event and door scenes share in placing their sets: the axes a set and the camera face
// along, the set's place below the scene frame, and the camera's move onto the named frame of the
// loaded set that carries it.
#pragma once

#include "host/scene/scene.hpp"

inline constexpr host::scene::Vec3 kForward{0, 0, 1};
inline constexpr host::scene::Vec3 kUp{0, 1, 0};

inline bool Ok(host::Status s) { return s == host::Status::Ok; }

// Puts g_EventFrame at (0, -100, 0) under the scene frame, facing +z with up +y; false when a
// placement fails (the orientation is not tried after a failed position).
bool PlaceEventFrame();
// Detaches and releases the camera target, then takes the frame named `name` in its place (none
// when no loaded frame has that name).
void TakeCameraTarget(const char* name);
// Puts the camera frame on the camera target, facing along it; false when a placement fails (the
// orientation is not tried after a failed position).
bool PlaceCameraOnTarget();
