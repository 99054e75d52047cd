// The scripts after the boss of room 32 (event 4), of the first visit of room 35 (event 5),
// after door 4 (event 6) and after the first defeat of the boss of room 15 (event 7).
#include "fighters/effect_slots.hpp"
#include "platform/sound.hpp"
#include "story/event_script.hpp"
#include "world/rooms.hpp"

namespace {

// Event 7, step 4: the charge, timed by the time alone.
void ChargeStep() {
  if (EventT() > 8 && EventT() < 17) EventT() += 0.12f;
  // Restarted on every tick of the window.
  if (EventT() > 17 && EventT() < 17.2f) PlaySoundEffect(kSoundShout);
  if (EventT() > 20) EventT() -= 0.02f;
  if (EventT() > 27) ++g_EventStep[7];
}

}  // namespace

bool UpdateEvent4() {
  if (!BeginScriptTick(4, EventForms[4])) return true;
  if (!RunTableStep(4)) return true;
  SetStoryState(32, 2);
  ReleaseEvent();
  // The room is not entered again; the heroine's frame stays where the event parked it and
  // the next game tick puts her on the floor below that point.
  ResumePlay();
  ResetEffectSlots();
  PlayMusicTransition(kMusicGarden, 60000);
  ResetClock();
  return true;
}

bool UpdateEvent5() {
  if (!BeginScriptTick(5, EventForms[5])) return true;
  switch (g_EventStep[5]) {
    case 4:
      if (EventT() < 8) EventT() -= 0.02f;
      break;
    case 23:
      if (EventT() > 40) ++g_EventStep[5];
      return true;
  }
  if (!RunTableStep(5)) return true;
  g_EventActive = 0;
  SetStoryState(35, 1);
  ReleaseEvent();
  ResumePlayInCell(17);
  PlayMusicTransition(kMusicCastle, 60000);
  ResetClock();
  return true;
}

bool UpdateEvent6() {
  if (!BeginScriptTick(6, EventForms[6])) return true;
  if (!RunTableStep(6)) return true;
  SetStoryState(15, 1);
  ReleaseEvent();
  // Not entered again: the door scene ran at the end of the room change, after its contents.
  PlaceHeroine(5.0f, 5.0f, 0.0f);
  g_CurrentCell = g_PreviousCell = 55;
  ResumePlay();
  PlayMusicTransition(kMusicBoss3, 60000);
  ResetClock();
  return true;
}

bool UpdateEvent7() {
  if (!BeginScriptTick(7, EventForms[7])) return true;
  if (g_EventStep[7] == 4) {
    ChargeStep();
    return true;
  }
  const int32_t step = g_EventStep[7];
  const bool ended = RunTableStep(7);
  if (step == 3 && g_EventStep[7] == 4) PlayMusic(kMusicBoss3CB, 0);
  if (!ended) return true;
  g_Rooms[15].visits = 1;
  SetStoryState(15, 2);
  ReleaseEvent();
  // Entered again with one visit, which places the room's second contents.
  ResumePlayInCell(55);
  ResetEffectSlots();
  PlayMusicTransition(kMusicBoss3C, 60000);
  ResetClock();
  return true;
}
