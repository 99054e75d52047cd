// The game-over scene (scene 3): its picture out of black, a button, back to black and the title.
#pragma once

#include "story/pictures.hpp"

extern int g_GameOverStep;  // 0 load, 1 run
extern int g_GameOverPhase;  // 0 dissolve in, 1 wait for a button, 2 dissolve out
extern const PictureStep GameOverSteps[2];

bool LoadGameOverPictures();
bool UpdateGameOver();
