// The follow camera and the heroine's steering.
#pragma once

#include <cstdint>

struct FaceList;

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

// One follow step of the camera body against the camera's collision faces.
void UpdateCamera(CameraBody* camera, FaceList* cameraFaces);

// 1 while the camera shows the heroine's own view (F2, once enough clear points are earned).
extern int32_t g_FirstPersonView;
