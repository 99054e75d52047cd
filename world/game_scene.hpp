// The game scene.
#pragma once

#include <cstdint>

bool RunGameScene();
// Places each active fighter's model shadow under it (option shadowtype 2).
void UpdateModelShadows();

// 0 play, 1 ring menu, 2 fade-out, 3 fade-in, 4 practice menu.
extern int32_t g_PlayState;
// Field of view of the game view; 0.8 at rest, narrowed by hit reactions.
extern float g_FieldOfView;
