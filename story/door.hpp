// The door scene (scene 6): the animated door the heroine passes through when she enters a room
// by a door, seen through the door model's camera frame, between a fade-in and a fade-out.
// StartDoorScene and RunDoorScene are declared in story/scenes.hpp.
#pragma once

#include <cstdint>

// The door models, entry d for door d.
extern const char DoorFiles[5][61];
// The step 0..3 of the door sequence; 0 between door scenes.
extern int32_t g_DoorStep;
// The door frame is drawn only while 1; set by the first step and never cleared.
extern int32_t g_DoorActive;

// One fixed step (the door number is not used).
bool UpdateDoorScene(int d);
// The current step of the sequence.
bool StepDoorSequence();
// Composes and presents one frame.
bool RenderDoorScene();
