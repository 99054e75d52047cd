// The follow camera and the heroine's steering.
#pragma once

#include <cstdint>

#include "world/collision.hpp"

// The camera's collision body: kept behind the heroine, out of walls and on the camera floors.
struct CameraBody {
  float pos[3];
  float prevPos[3];
  float gravity;
  float airTime;
  float jumpSpeed;
  float baseHeight;
  float minDistance;    // the body keeps at least this far from the heroine
  float height;         // the camera stays at least this far above her
  float floorPoint[3];  // the camera floor below the body
};

extern CameraBody g_CameraBody;

// 1 while the camera shows the heroine's own view (F2, once enough clear points are earned).
extern int32_t g_FirstPersonView;

// One follow step: the camera creeps towards the heroine, A and D swing it sideways, the body is
// held at minDistance, out of the camera walls, on the camera floors and at least `height` above
// her; then the camera frame is placed (third person) or put at her eyes (first person).
void UpdateCamera(CameraBody* camera, FaceList* cameraFaces);
// The wall push-out, floor search and arc of the camera body (margins 0.2, test lift 0.1).
void PushCameraOutOfWalls(CameraBody* camera, FaceList* cameraFaces);
void SnapCameraToFloor(CameraBody* camera, FaceList* cameraFaces);
void ApplyCameraGravity(CameraBody* camera);

// The heroine's steering for this tick: walk and run on fresh presses, turns relative to the
// camera (third person) or tank controls (first person), and the step forward.
void MoveHero();
