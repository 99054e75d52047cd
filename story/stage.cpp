// The placements the event and door scenes share.
#include "story/stage.hpp"

#include "platform/graphics_device.hpp"
#include "story/event.hpp"

bool PlaceEventFrame() {
  return Ok(g_EventFrame.setPosition(g_SceneFrame, 0.0f, -100.0f, 0.0f)) &&
         Ok(g_EventFrame.setOrientation(g_SceneFrame, kForward, kUp));
}

// The old target is detached while its handle is still held and released after that. The name is
// looked up last, so the new set must be loaded before the call.
void TakeCameraTarget(const char* name) {
  g_SceneFrame.deleteChild(g_CameraTarget);
  host::scene::release(g_CameraTarget);
  g_CameraTarget = g_D3DRM.findNamed(name);
}

bool PlaceCameraOnTarget() {
  return Ok(g_CameraFrame.setPosition(g_CameraTarget, 0.0f, 0.0f, 0.0f)) &&
         Ok(g_CameraFrame.setOrientation(g_CameraTarget, kForward, kUp));
}
