// The shared form of the event scripts: the preamble, the table steps and the common ends.
#include "story/event_script.hpp"

#include "fighters/character.hpp"
#include "platform/fixed_step.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "platform/scene_table.hpp"
#include "world/game_scene.hpp"
#include "world/hud_quads.hpp"
#include "world/rooms.hpp"

// Advances the numbered event scripts tick by tick through shared globals. A script calls
// BeginScriptTick first, then handles its own steps or lets RunTableStep pick the row for
// g_EventStep[n] and RunStep apply it. Once the last step's fade-out completes, the caller uses
// the remaining helpers to hand control back to play.
bool BeginScriptTick(int n, const ScriptForm& form) {
  g_EventTime += form.baseSpeed;
  g_EventMessage = 0;
  if (form.floor != kNoFloor && g_EventTime < form.floor) g_EventTime = form.floor;
  // A held key skips, not only a fresh press.
  if (form.skippable && (g_Characters[0].keys[0] & (kInputX | kInputZ)) != 0) {
    g_EventStep[n] = form.lastStep;
  } else if (g_EventStep[n] > form.lastStep) {
    return false;
  }
  return true;
}

void ApplyTimeRule(TimeRule rule, float limit, float value) {
  switch (rule) {
    case TimeRule::None:
      break;
    case TimeRule::Set:
      g_EventTime = value;
      break;
    case TimeRule::Above:
      if (g_EventTime > limit) g_EventTime = value;
      break;
  }
}

void AdvanceStep(int n, float timeOnAdvance) {
  g_EventCounter[n] = 0;
  ++g_EventStep[n];
  if (timeOnAdvance != kKeepTime) g_EventTime = timeOnAdvance;
}

bool FinishScript(int n, int fadeSpeed) {
  if (Fade(1, fadeSpeed) != 100) return false;
  g_EventTime = 0;
  g_EventStep[n] = 0;
  return true;
}

bool RunStep(int n, const ScriptForm& form, const ScriptStep& s) {
  // Added before the time rule, so a hold also caps this part; with base speed 0.05, an added
  // -0.02 gives 0.03 per tick.
  g_EventTime += s.added;
  switch (s.kind) {
    case StepKind::Opening:
      g_EventActive = 1;
      if (Fade(0, form.fadeIn) == 100) ++g_EventStep[n];
      ApplyTimeRule(s.rule, s.limit, s.value);
      return false;
    case StepKind::Caption: {
      ApplyTimeRule(s.rule, s.limit, s.value);
      // Counted before the tests, so a step's first tick is 1: a row with 21, 119, 161 shows its
      // caption for 99 ticks and advances on the 161st.
      const int32_t c = ++g_EventCounter[n];
      if (c >= s.from && c <= s.to) g_EventMessage = s.caption;
      // Reached or passed: a counter never skips past the frame, but a step must still end.
      if (c >= s.advanceAt) AdvanceStep(n, s.timeOnAdvance);
      return false;
    }
    case StepKind::Last:
      return FinishScript(n, 4);
    case StepKind::Special:
      break;
  }
  return false;
}

// The row lookup has no bounds check; it relies on BeginScriptTick having returned true, which
// keeps the step at or below lastStep.
bool RunTableStep(int n) { return RunStep(n, EventForms[n], EventSteps[n][g_EventStep[n]]); }

void SetStoryState(int room, int32_t state) { g_Rooms[room].storyState = state; }

void ResumePlay() {
  g_Scene = 1;
  g_PlayState = 3;
}

void ResumePlayInCell(int32_t cell) {
  ResumePlay();
  g_CurrentCell = g_PreviousCell = cell;
  EnterRoom();
}

void PlaceHeroine(float x, float y, float z) {
  Character& hero = g_Characters[0];
  const float p[3] = {x, y, z};
  // Both positions match, so the record shows no movement from the old place.
  for (int i = 0; i < 3; ++i) hero.pos[i] = hero.prevPos[i] = p[i];
  hero.frame.setPosition(g_SceneFrame, x, y, z);
}

void ResetClock() { g_LastTick = CurrentTime(); }
