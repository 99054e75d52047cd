// The scripts after the second defeat of the boss of room 15 (event 8), of the finale (event
// 9, which leads to the ending) and of the first visit of room 4 (event 10).
#include "platform/graphics_device.hpp"
#include "platform/scene_table.hpp"
#include "platform/sound.hpp"
#include "story/event_script.hpp"
#include "world/camera.hpp"
#include "world/hud_quads.hpp"

namespace {

void Hold(float k) { ApplyTimeRule(TimeRule::Above, k, k); }

// Event 8, step 2: caption 111 in a loop; from frame 181 on it ends in the first tick whose
// time lies past 2.5.
void WaitStep8() {
  ApplyTimeRule(TimeRule::Above, 3, 1);
  const int32_t c = ++g_EventCounter[8];
  if (c >= 21 && c <= 139) g_EventMessage = 111;
  if (c >= 181 && EventT() > 2.5f) {
    AdvanceStep(8);
    PlaySoundEffect(kSoundShout2);
  }
}

// Event 8, step 3, the last: a slow fade-out with caption 112; true once it has completed.
bool FadeOutStep8() {
  Hold(4);
  if (Fade(1, 2) != 100) {
    g_EventMessage = 112;
    return false;
  }
  EventT() = 0;
  g_EventStep[8] = 0;
  return true;
}

// Event 9, step 1: the door opens while the time stays at 0.
void DoorStep9() {
  EventT() = 0;
  const int32_t c = ++g_EventCounter[9];
  if (c == 120) PlaySoundEffect(kSoundDoor);
  if (c >= 151) AdvanceStep(9);
}

// Event 9, step 2: out to black, the time to 2, back in, then the animation runs to 19. The
// counter serves as the phase.
void CutStep9() {
  int32_t& phase = g_EventCounter[9];
  if (EventT() < 2) EventT() -= 0.03f;
  switch (phase) {
    case 0:
      Hold(1);
      if (Fade(1, 4) == 100) {
        phase = 1;
        EventT() = 2.0f;
      }
      break;
    case 1:
      if (Fade(0, 4) == 100) phase = 2;
      break;
    default:
      if (EventT() > 19) AdvanceStep(9, 23);
      break;
  }
}

// Event 9, step 7: a pause of 121 frames without caption, the time held at 21 from frame 21.
void PauseStep9() {
  const int32_t c = ++g_EventCounter[9];
  if (EventT() <= 21) return;
  if (c >= 121) {
    AdvanceStep(9, 23);
  } else if (c >= 21) {
    EventT() = 21.0f;
  }
}

// Event 10, step 4: out to black holding 37, in again holding 38. The counter is the phase.
void CutStep10() {
  int32_t& phase = g_EventCounter[10];
  switch (phase) {
    case 0:
      Hold(37);
      if (Fade(1, 8) == 100) {
        phase = 1;
        EventT() = 38.0f;
      }
      break;
    case 1:
      Hold(38);
      if (Fade(0, 8) == 100) phase = 2;
      break;
    default:
      AdvanceStep(10, 38);
      break;
  }
}

}  // namespace

bool UpdateEvent8() {
  if (!BeginScriptTick(8, EventForms[8])) return true;
  switch (g_EventStep[8]) {
    case 2:
      WaitStep8();
      return true;
    case 3:
      if (!FadeOutStep8()) return true;
      SetStoryState(15, 2);
      ReleaseEvent();
      g_EventActive = 0;
      StartEvent(9);
      ResetClock();
      return true;
  }
  RunTableStep(8);
  return true;
}

bool UpdateEvent9() {
  if (!BeginScriptTick(9, EventForms[9])) return true;
  const int32_t step = g_EventStep[9];
  switch (step) {
    case 1:
      DoorStep9();
      return true;
    case 2:
      CutStep9();
      return true;
    case 7:
      PauseStep9();
      return true;
    case 12:
      EventT() += 0.04f;
      if (EventT() > 28 && EventT() < 29) g_EventMessage = 123;
      if (EventT() > 38) {
        ++g_EventStep[9];
        EventT() = 38.0f;
      }
      return true;
    case 20:
      EventT() -= 0.04f;
      g_EventMessage = 131;
      if (EventT() > 55.5f) ++g_EventStep[9];
      return true;
  }
  const bool ended = RunTableStep(9);
  if (step == 11 && g_EventStep[9] == 12) PlaySoundEffect(kSoundRAttack);
  if (!ended) return true;
  ReleaseEvent();
  // The event's music plays on until the ending starts its own.
  g_Scene = 4;
  ResetClock();
  return true;
}

bool UpdateEvent10() {
  if (!BeginScriptTick(10, EventForms[10])) return true;
  switch (g_EventStep[10]) {
    case 1:
      if (EventT() > 37) {
        ++g_EventStep[10];
        EventT() = 37.0f;
      }
      return true;
    case 4:
      CutStep10();
      return true;
    case 7:
      if (EventT() < 41) EventT() -= 0.03f;
      if (EventT() > 61 && EventT() < 67) g_EventMessage = 136;
      if (EventT() > 68 && EventT() < 74) g_EventMessage = 137;
      if (EventT() > 75) ++g_EventStep[10];
      return true;
  }
  if (!RunTableStep(10)) return true;
  SetStoryState(4, 1);
  ReleaseEvent();
  PlaceHeroine(4.5f, 17.0f, 0.0f);
  ResumePlay();
  // The camera body starts where ReleaseEvent put the camera; the room is not entered again.
  for (int i = 0; i < 3; ++i) g_CameraBody.prevPos[i] = g_CameraBody.pos[i];
  if (auto p = g_CameraFrame.getPosition(g_SceneFrame)) {
    g_CameraBody.pos[0] = p->x;
    g_CameraBody.pos[1] = p->y;
    g_CameraBody.pos[2] = p->z;
  }
  PlayMusicTransition(kMusicGarden, 60000);
  ResetClock();
  return true;
}
