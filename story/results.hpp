// The clear-results scene (scene 5): saves the run's progress, shows the results text over a
// picture until a button, then returns to the title.
#pragma once

#include "story/pictures.hpp"

extern int g_ResultsStep;   // 0 load, 1 run
extern int g_ResultsPhase;  // 0 dissolve in, 1 wait for a button (text shown), 2 dissolve out
extern const PictureStep ResultsSteps[2];

bool LoadResultsPictures();
bool UpdateResults();

// The results text over the frame: clear time, enemies defeated, points, total points, and the
// message of a newly reached rank.
void DrawClearResults();
