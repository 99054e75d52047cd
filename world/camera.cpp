#include "world/camera.hpp"

#include <cmath>

#include "fighters/character.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "world/resources.hpp"

CameraBody g_CameraBody;
int32_t g_FirstPersonView;

namespace {

constexpr float kCameraWallMargin = 0.2f;
constexpr float kCameraTestLift = 0.1f;
constexpr float kCameraFloorMargin = 0.2f;
constexpr float kArcStep = 0.04f;
constexpr int kRunState = 2;

// Turns the camera to the target, about its x and y axes only. A camera sitting on its target
// has no direction to look in and keeps its orientation.
void LookAtTarget() { g_CameraFrame.lookAt(g_CameraTarget, g_SceneFrame); }

// The first-person eye heights of the last four updates (the oldest first); kept for the run.
float s_EyeHistory[4];

void FirstPersonView(const Character& hero) {
  for (int i = 0; i < 3; ++i) s_EyeHistory[i] = s_EyeHistory[i + 1];
  const host::scene::Frame& frame0 = g_HeroNamedFrames[kAnimationFrame0];
  s_EyeHistory[3] = frame0.getPosition(hero.frame).value_or(host::scene::Vec3{}).y;
  const float y = (s_EyeHistory[0] + s_EyeHistory[1] + s_EyeHistory[2] + s_EyeHistory[3]) * 0.25f + 0.1f;
  g_CameraFrame.setPosition(hero.frame, 0.0f, y, 0.5f);
  g_CameraTarget.setPosition(hero.frame, 0.0f, y, 0.0f);
  LookAtTarget();
}

}  // namespace

void PushCameraOutOfWalls(CameraBody* camera, FaceList* faces) {
  PushBodyOutOfWalls(camera->pos, camera->prevPos, faces, kCameraWallMargin, kCameraTestLift);
}

void SnapCameraToFloor(CameraBody* camera, FaceList* faces) {
  SnapBodyToFloor(camera->pos, camera->floorPoint, faces, kCameraFloorMargin);
}

void ApplyCameraGravity(CameraBody* c) {
  c->airTime += kArcStep;
  c->pos[1] = c->jumpSpeed * c->airTime - c->gravity * c->airTime * c->airTime * 0.5f + c->baseHeight;
  if (c->pos[1] <= c->floorPoint[1]) {
    c->airTime = 0.0f;
    c->pos[1] = c->baseHeight = c->floorPoint[1];
  }
}

void UpdateCamera(CameraBody* camera, FaceList* faces) {
  const Character& hero = g_Characters[0];
  const float s = hero.speed;
  if (hero.state > 0) {
    g_CameraTarget.setPosition(hero.frame, 0.0f, 2.0f, 3.0f);
    LookAtTarget();
  }
  // Every call closes in; the minimum distance below holds the camera off.
  g_CameraFrame.setPosition(g_CameraFrame, 0.0f, 0.0f, hero.state == kRunState ? 1.8f * s : 1.2f * s);
  if (hero.keys[0] & kInputA) g_CameraFrame.setPosition(g_CameraFrame, 2.0f * s, 0.0f, 0.0f);
  if (hero.keys[0] & kInputD) g_CameraFrame.setPosition(g_CameraFrame, -2.0f * s, 0.0f, 0.0f);

  for (int i = 0; i < 3; ++i) camera->prevPos[i] = camera->pos[i];
  if (const auto p = g_CameraFrame.getPosition(g_SceneFrame)) {
    camera->pos[0] = p->x, camera->pos[1] = p->y, camera->pos[2] = p->z;
  }

  const float d[3] = {hero.pos[0] - camera->pos[0], hero.pos[1] - camera->pos[1], hero.pos[2] - camera->pos[2]};
  const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // A body exactly on the heroine has no direction to back away in: it stays (no NaN).
  if (l < camera->minDistance && l > 0.0f) {
    const float shortfall = camera->minDistance - l;
    const float cap = 5.0f * s;
    const float by = shortfall < cap ? shortfall : cap;
    for (int i = 0; i < 3; ++i) camera->pos[i] -= d[i] / l * by;
  }

  PushCameraOutOfWalls(camera, faces);
  SnapCameraToFloor(camera, faces);
  ApplyCameraGravity(camera);

  camera->pos[1] = camera->floorPoint[1];
  if (camera->pos[1] < hero.pos[1] + camera->height) camera->pos[1] = hero.pos[1] + camera->height;

  if (g_FirstPersonView == 0) {
    g_CameraFrame.setPosition(g_SceneFrame, camera->pos[0], camera->pos[1], camera->pos[2]);
    g_CameraTarget.setPosition(hero.frame, 0.0f, 2.0f, 0.0f);
    LookAtTarget();
  } else {
    FirstPersonView(hero);
  }
}
