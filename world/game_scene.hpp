// The game scene: the fixed-step catch-up loop, the game tick by play mode and the small
// per-tick routines of the world (radar, physics, model shadows, guard counter).
#pragma once

#include <cstdint>

// Scene 1: every whole step due runs ReadInput, TickGame, the field-of-view step and one move
// of the frame tree; then the frame is composed once. Always true.
bool RunGameScene();
// One game tick: recorded combos, camera, radar, the combo choice, then by g_PlayState the
// menus, fades, the heroine's controls and the world update.
void TickGame();
// Widens a narrowed view by 0.025 per tick back to its rest (see game_scene.cpp).
void StepFieldOfView();

// The radar in front of the camera with the fighters' icons; clears the body frames' turns.
void UpdateRadar();
// Position read-back, separation, collision with the room and the room exits.
void UpdateCharacterPhysics();
// Model shadows flattened under their fighters (option shadowtype 2 only).
void UpdateModelShadows();
// The invulnerability counter of fighter `slot` and its barrier effect.
void TickGuard(int slot);

// 0 play, 1 ring menu, 2 fade-out, 3 fade-in, 4 practice menu.
extern int32_t g_PlayState;
// Field of view of the game view; 0.8 at rest, narrowed by hit reactions.
extern float g_FieldOfView;
