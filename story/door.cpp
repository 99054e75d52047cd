// The door scene: loads the door model and its camera frame, fades in, plays the door sound and
// the door's animation, fades out and returns to play (door 4 into event 6) with the camera
// settled behind the heroine. It reads no input.
#include "story/door.hpp"

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "platform/fixed_step.hpp"
#include "platform/graphics_device.hpp"
#include "platform/scene_table.hpp"
#include "platform/sound.hpp"
#include "story/event.hpp"
#include "story/scenes.hpp"
#include "story/stage.hpp"
#include "world/camera.hpp"
#include "world/collision.hpp"
#include "world/game_scene.hpp"
#include "world/hud_quads.hpp"
#include "world/map_objects.hpp"
#include "world/options.hpp"

using host::scene::Frame;

const char DoorFiles[5][61] = {
    "obj/event/door_1", "obj/event/door_2", "obj/event/door_3", "obj/event/door_4", "obj/event/door_5",
};
int32_t g_DoorStep;
int32_t g_DoorActive;

namespace {

constexpr int kDoorScene = 6;
constexpr float kDoorSpeed = 0.08f;

// The end of the sequence: back to play behind the heroine, or into event 6 from door 4.
void LeaveDoorScene() {
  g_EventTime = 0.0f;
  g_DoorStep = 0;
  ReleaseEvent();
  g_Scene = 1;
  g_PlayState = 3;
  if (g_EventNo == 4) StartEvent(6);
  g_CameraFrame.setPosition(g_Characters[0].frame, 0.0f, 1.5f, 1.0f);
  if (auto pos = g_CameraFrame.getPosition(g_SceneFrame)) {
    const float at[3] = {pos->x, pos->y, pos->z};
    for (int i = 0; i < 3; ++i) g_CameraBody.pos[i] = g_CameraBody.prevPos[i] = at[i];
  }
  // The follow camera settles before the first frame of play.
  for (int i = 0; i < 1000; ++i) UpdateCamera(&g_CameraBody, &g_CameraFaces);
  g_LastTick = CurrentTime();
}

void TickDoorScene() { UpdateDoorScene(g_EventNo); }
void RenderDoorSceneOnce() { RenderDoorScene(); }

}  // namespace

bool StartDoorScene(int d) {
  g_EventNo = d;
  g_Scene = kDoorScene;
  for (HudQuad& q : g_HudQuads) q.visible = 0;
  g_MapRoot.setPosition(g_SceneFrame, 0.0f, 0.0f, 0.0f);
  g_EventFrame = g_D3DRM.createFrame(g_WorldFrame);
  if (!g_EventFrame) return false;
  g_EventAnim = g_D3DRM.createAnimationSet();
  if (!g_EventAnim) return false;
  // Only doors 0 to 4 have a model.
  if (d < 0 || d >= 5 || !Ok(g_EventAnim.load(DoorFiles[d], g_EventFrame))) return false;
  if (!PlaceEventFrame()) return false;
  TakeCameraTarget("Frame2_camera");
  return PlaceCameraOnTarget();
}

bool RunDoorScene() { return RunFixedStep(TickDoorScene, RenderDoorSceneOnce); }

bool UpdateDoorScene(int) {
  if (g_Scene != kDoorScene) return true;
  g_Viewport.setField(0.5f);
  g_EventAnim.setTime(g_EventTime);
  g_CameraFrame.setPosition(g_CameraTarget, 0.0f, 0.0f, 0.25f);
  g_CameraFrame.setOrientation(g_CameraTarget, kForward, kUp);
  StepDoorSequence();
  g_SceneFrame.move(1.0f);
  return true;
}

bool StepDoorSequence() {
  switch (g_DoorStep) {
    case 0:
      g_DoorActive = 1;
      if (Fade(0, 4) == 100) g_DoorStep = 1;
      break;
    case 1:
      PlaySoundEffect(kSoundDoor);
      g_DoorStep = 2;
      break;
    case 2:
      g_EventTime += kDoorSpeed;
      if (g_EventTime > 4.0f) g_DoorStep = 3;
      break;
    default:
      g_EventTime += kDoorSpeed;
      if (g_EventTime > 8.0f) g_EventTime = 8.0f;
      if (Fade(1, 4) == 100) LeaveDoorScene();
      break;
  }
  return true;
}

bool RenderDoorScene() {
  if (g_Scene != kDoorScene || g_DoorActive == 0) return true;
  DrawLetterboxedFrame(false);
  return true;
}
