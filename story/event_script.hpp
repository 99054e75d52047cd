// The form every event script shares: a per-tick preamble (base speed, caption cleared, floor,
// skip), numbered steps kept in g_EventStep[n], and the frame counter g_EventCounter[n] that
// times captions. Most steps are rows of a table run by RunStep; a script handles its special
// steps itself and falls back to the table for the rest.
#pragma once

#include <cstdint>

#include "story/event.hpp"

// How a step treats the animation time after its added speed.
enum class TimeRule : uint8_t {
  None,
  Set,    // the time becomes `value` every tick
  Above,  // whenever the time exceeds `limit` it becomes `value` (hold K: value = K; loop V-K
          // and jump K->V: value = V)
};

enum class StepKind : uint8_t {
  Opening,  // step 0: g_EventActive := 1, the time rule, then the fade-in
  Caption,  // added speed, time rule, counter, caption window, advance frame
  Special,  // handled by the script's own code
  Last,     // added speed, then the fade-out; the script's end follows
};

// "Time on advancing" left unchanged.
constexpr float kKeepTime = -1.0f;

struct ScriptStep {
  StepKind kind;
  float added;  // added to the time each tick, on top of the base speed
  TimeRule rule;
  float limit;
  float value;
  int32_t caption;  // shown while the counter lies in from..to (both included)
  int32_t from;
  int32_t to;
  int32_t advanceAt;    // the counter value that ends the step
  float timeOnAdvance;  // kKeepTime: unchanged
};

struct ScriptForm {
  float baseSpeed;
  float floor;  // kNoFloor: none
  int32_t lastStep;
  bool skippable;    // X or Z held jumps to the last step
  int32_t fadeIn;    // the opening step's fade speed
};
constexpr float kNoFloor = -1.0f;

// Table rows.
constexpr ScriptStep OpenSet(float t) { return {StepKind::Opening, 0, TimeRule::Set, 0, t, 0, 0, 0, 0, kKeepTime}; }
constexpr ScriptStep OpenHold(float k) { return {StepKind::Opening, 0, TimeRule::Above, k, k, 0, 0, 0, 0, kKeepTime}; }
constexpr ScriptStep OpenLoop(float v, float k) {
  return {StepKind::Opening, 0, TimeRule::Above, k, v, 0, 0, 0, 0, kKeepTime};
}
constexpr ScriptStep OpenAdd(float added) {
  return {StepKind::Opening, added, TimeRule::None, 0, 0, 0, 0, 0, 0, kKeepTime};
}
constexpr ScriptStep Hold(float added, float k, int caption, int from, int to, int advanceAt,
                          float onAdvance = kKeepTime) {
  return {StepKind::Caption, added, TimeRule::Above, k, k, caption, from, to, advanceAt, onAdvance};
}
// Loop V-K: past K the time goes back to V. Jump K->V (V above K) is the same rule.
constexpr ScriptStep Loop(float added, float v, float k, int caption, int from, int to, int advanceAt,
                          float onAdvance = kKeepTime) {
  return {StepKind::Caption, added, TimeRule::Above, k, v, caption, from, to, advanceAt, onAdvance};
}
constexpr ScriptStep Jump(float added, float k, float v, int caption, int from, int to, int advanceAt,
                          float onAdvance = kKeepTime) {
  return Loop(added, v, k, caption, from, to, advanceAt, onAdvance);
}
constexpr ScriptStep Special() { return {StepKind::Special, 0, TimeRule::None, 0, 0, 0, 0, 0, 0, kKeepTime}; }
constexpr ScriptStep Last(float added = 0) {
  return {StepKind::Last, added, TimeRule::None, 0, 0, 0, 0, 0, 0, kKeepTime};
}

// The preamble of every tick; false when the step lies beyond the last (nothing else runs).
bool BeginScriptTick(int n, const ScriptForm& form);

// The animation time, short for the scripts' special steps.
inline float& EventT() { return g_EventTime; }

// Runs the current table row of script n; true when its last step has completed.
bool RunTableStep(int n);

// Runs one table step of script n. True only when a last step's fade-out has completed: the
// time and the step are then back at 0 and the caller carries out the event's end.
bool RunStep(int n, const ScriptForm& form, const ScriptStep& step);

// Applies a time rule to g_EventTime.
void ApplyTimeRule(TimeRule rule, float limit, float value);

// Ends the current step: counter 0, next step, and the time set unless kKeepTime.
void AdvanceStep(int n, float timeOnAdvance = kKeepTime);

// The fade-out of a last step: true once it has completed, with the time and step reset.
bool FinishScript(int n, int fadeSpeed);

// The story state of room `room` (1..55).
void SetStoryState(int room, int32_t state);

// Play resumes in the game scene with a fade-in.
void ResumePlay();

// Play resumes in `cell`, entered afresh.
void ResumePlayInCell(int32_t cell);

// Places the heroine (record and frame) at p relative to the scene frame.
void PlaceHeroine(float x, float y, float z);

// The fixed-step clock restarts now.
void ResetClock();

// Each script's form and its step table (lastStep + 1 rows), indexed by event number.
extern const ScriptForm EventForms[kEventCount];
extern const ScriptStep* const EventSteps[kEventCount];
