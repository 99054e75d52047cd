// The event (cut-scene) engine: scene 2 plays the eleven scripted events of the story. An event
// loads two animation sets (the main set and a flattened set far below it), looks up the named
// frame that carries the camera, starts its music and then runs its script once per fixed step.
// The scripts (event_scripts_*.cpp) share one animation time and hand back to the game, to the
// next event or to the ending. The door scene reuses the main set's globals and ReleaseEvent.
#pragma once

#include <cstdint>

#include "host/scene/scene.hpp"

constexpr int kEventCount = 11;

// The running event 0..10 (the door scene keeps its door number 0..4 here).
extern int32_t g_EventNo;
// The main set's frame and animation set (the door scene loads its door set into these).
extern host::scene::Frame g_EventFrame;
extern host::scene::AnimationSet g_EventAnim;
// The flattened set's frame and animation set.
extern host::scene::Frame g_EventSFrame;
extern host::scene::AnimationSet g_EventSAnim;
// The animation time of both sets in key frames; 0 between cut-scenes.
extern float g_EventTime;
// The caption RenderEvent draws next (0 draws nothing visible).
extern int32_t g_EventMessage;
// RenderEvent draws only while this is 1.
extern int32_t g_EventActive;
// The current step of each event's script; 0 while the event is not running.
extern int32_t g_EventStep[kEventCount];
// Each script's frame counter, which times its captions; reset when its event starts.
extern int32_t g_EventCounter[kEventCount];

// The set files of each event.
extern const char Event2Names[kEventCount][61];
extern const char EventSNames[kEventCount][61];

// Starts event n (0..10) and switches to the event scene; false at the first failed creation,
// load or placement (the scene is 2 and g_EventNo is n all the same, so the script still runs).
bool StartEvent(int n);
// Releases the cut-scene objects and puts the camera back behind the heroine. Safe to repeat.
void ReleaseEvent();
// One fixed step of the event scene for event n; does nothing outside scene 2.
bool TickEvent(int n);
// Composes and presents one frame of the event scene.
bool RenderEvent();
// Draws the scene through the camera between black bands at the top and bottom, the HUD quads
// and, with `caption`, the current caption, then presents it (the event and door scenes' frame).
void DrawLetterboxedFrame(bool caption);

// The scripts, one per event, run by TickEvent.
bool UpdateEvent0();
bool UpdateEvent1();
bool UpdateEvent2();
bool UpdateEvent3();
bool UpdateEvent4();
bool UpdateEvent5();
bool UpdateEvent6();
bool UpdateEvent7();
bool UpdateEvent8();
bool UpdateEvent9();
bool UpdateEvent10();
