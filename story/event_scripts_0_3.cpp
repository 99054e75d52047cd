// The scripts of the opening (events 0 and 1) and of the first visits of rooms 11 and 32
// (events 2 and 3).
#include "fighters/character.hpp"
#include "platform/graphics_device.hpp"
#include "platform/sound.hpp"
#include "story/event_script.hpp"
#include "world/hud_quads.hpp"
#include "world/room_map.hpp"

namespace {

// Event 0, step 0: the prologue's two speeches on a black screen, then the fade-in.
void PrologueStep() {
  g_EventActive = 1;
  EventT() = 1.0f;
  const int32_t c = ++g_EventCounter[0];
  // Ends the fade that StartEvent left running at level 0; the screen stays black.
  if (c == 1) Fade(1, 255);
  if (c >= 21 && c <= 399) g_EventMessage = 2;
  if (c >= 441 && c <= 819) g_EventMessage = 8;
  if (c >= 761 && Fade(0, 4) == 100) AdvanceStep(0);
}

// Event 0, step 5: the fall, timed by the time alone.
void FallStep() {
  if (EventT() > 17 && EventT() < 22) g_EventMessage = 18;
  if (EventT() > 22 && EventT() < 30) g_EventMessage = 19;
  if (EventT() > 46 && EventT() < 52) EventT() += 0.06f;
  if (EventT() > 52 && EventT() < 52.2f) EventT() -= 0.05f;
  if (EventT() > 53 && EventT() < 58) EventT() += 0.04f;
  // Restarted on every tick of the window, about ten in a row.
  if (EventT() > 52 && EventT() < 52.1f) PlaySoundEffect(kSoundDown);
  if (EventT() > 58) ++g_EventStep[0];
}

// Event 0, step 13: the landing.
void LandingStep() {
  if (EventT() > 85) {
    if (EventT() < 85.1f) PlaySoundEffect(kSoundSwing);
    if (EventT() < 90) EventT() += 0.04f;
    EventT() += 0.02f;
  }
  if (EventT() > 93) ++g_EventStep[0];
}

// Event 3, step 8: the pose holds at 15 with its caption, the screen fades to black, the pose
// jumps to 17 and the screen fades in again. The counter doubles as the phase.
void CutStep3() {
  int32_t& counter = g_EventCounter[3];
  const int32_t before = counter;
  EventT() += 0.02f;
  if (EventT() > 15 && before < 200) {
    EventT() = 15.0f;
  } else if (EventT() > 17 && before > 200) {
    EventT() = 17.0f;
  }
  const int32_t c = ++counter;
  if (c >= 21 && c <= 159) g_EventMessage = 53;
  if (c <= 180 || c == 200) return;
  if (c < 200) {
    counter = 180;
    if (Fade(1, 8) != 100) return;
    EventT() = 17.0f;
  }
  counter = 210;
  if (Fade(0, 8) == 100) AdvanceStep(3);
}

}  // namespace

bool UpdateEvent0() {
  if (!BeginScriptTick(0, EventForms[0])) return true;
  switch (g_EventStep[0]) {
    case 0:
      PrologueStep();
      return true;
    case 1:
      if (EventT() < 2) EventT() -= 0.03f;
      break;
    case 5:
      FallStep();
      return true;
    case 13:
      LandingStep();
      return true;
  }
  if (!RunTableStep(0)) return true;
  SetStoryState(1, 1);
  ReleaseEvent();
  g_EventActive = 0;
  LoadRoomMap(1);
  StartEvent(1);
  PlaySoundEffect(kSoundDoor);
  // The clock is not reset: event 1 catches up the time its loading took.
  return true;
}

bool UpdateEvent1() {
  if (!BeginScriptTick(1, EventForms[1])) return true;
  if (g_EventStep[1] == 5) {
    // The pose never shows a time between 17 and 18.
    if (EventT() > 17 && EventT() < 18) {
      EventT() = 18.0f;
      return true;
    }
    if (EventT() > 22) ++g_EventStep[1];
    return true;
  }
  if (!RunTableStep(1)) return true;
  ReleaseEvent();
  ResumePlayInCell(100);
  PlayMusicTransition(kMusicGarden, 60000);
  ResetClock();
  return true;
}

bool UpdateEvent2() {
  if (!BeginScriptTick(2, EventForms[2])) return true;
  if (g_EventStep[2] == 32) {
    EventT() += 0.07f;
    if (EventT() > 65) ++g_EventStep[2];
    return true;
  }
  if (!RunTableStep(2)) return true;
  SetStoryState(11, 1);
  ReleaseEvent();
  ResumePlay();
  // The room stays as EnterRoom left it before the event: its map is loaded and it has no contents.
  PlaceHeroine(4.5f, 16.0f, 0.0f);
  const host::scene::Frame& hero = g_Characters[0].frame;
  g_CameraFrame.setPosition(hero, 0.0f, 2.0f, 8.0f);
  g_CameraTarget.setPosition(hero, 0.0f, 2.0f, 0.0f);
  g_CameraFrame.lookAt(g_CameraTarget, g_SceneFrame);
  PlayMusicTransition(kMusicGarden, 60000);
  ResetClock();
  return true;
}

bool UpdateEvent3() {
  if (!BeginScriptTick(3, EventForms[3])) return true;
  switch (g_EventStep[3]) {
    case 1:
      EventT() += EventT() <= 2 ? -0.02f : 0.02f;
      break;
    case 8:
      CutStep3();
      return true;
  }
  if (!RunTableStep(3)) return true;
  SetStoryState(32, 1);
  ReleaseEvent();
  // Entered again, now with its story state 1, so its contents are placed.
  ResumePlayInCell(42);
  PlayMusicTransition(kMusicBoss2, 60000);
  ResetClock();
  return true;
}
