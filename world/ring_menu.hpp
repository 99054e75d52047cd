// The ring menu of skills and items: learned skills or carried items as models on a small ring
// in front of the camera, turned with left and right, switched with up and down, chosen with Z
// or X and closed with C.
#pragma once

#include <cstdint>

#include "host/scene/scene.hpp"

// 1 skill ring, 2 item ring (0 after a reset until a new game sets 1).
extern int32_t g_RingKind;
// The kind to switch to, 1 or 2.
extern int32_t g_RingNextKind;
// The current step of the ring (an index into RingSteps); 0 while it is closed.
extern int32_t g_RingStep;
// Entries on the ring (0 to 8), the entry under the cursor, and the entry with the marker.
extern int32_t g_RingEntryCount;
extern int32_t g_RingCursor;
extern int32_t g_RingMarkedEntry;
// The ring's size (0 to 1) while it grows or shrinks, the progress of a turn while it turns.
extern float g_RingAnim;

// The ring's frames, made with the game's resources: the ring (under g_WorldFrame), its root
// (scaled while it grows), one frame per entry, and the three markers.
extern host::scene::Frame g_RingFrame;
extern host::scene::Frame g_RingRoot;
extern host::scene::Frame g_RingItemFrames[8];
extern host::scene::Frame g_RingMarkers[3];

// One step of the open ring menu (every game tick while the play mode is 1).
void RunRingMenu();
// Empties and parks the ring and closes it.
void ResetRing();
// The skill (skill ring) or item id (item ring) of the entry under the cursor; 0 when none.
int GetSelectedRingEntry();

// The steps, by g_RingStep.
void OpenRing();
void HandleRingInput();
void GrowRing();
void ShrinkRingForSwitch();
void TurnRingLeft();
void TurnRingRight();
void CloseRing();
void SwitchRing();
using RingStepFunction = void (*)();
extern const RingStepFunction RingSteps[8];
