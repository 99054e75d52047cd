// The ending (scene 4): fifteen pictures in a fixed sequence of dissolves and morphs at 30
// frames per second, then the clear results.
#pragma once

#include "story/pictures.hpp"

extern int g_EndingStep;  // 0 load, 1 run
// The phase 0..16 of the sequence and its frame counter.
extern int g_EndingPhase;
extern int g_EndingCounter;
extern const PictureStep EndingSteps[2];
// "pic/ending00" into records 0 and 1, "pic/ending01".."pic/ending13" into records 2 to 14.
extern const char EndingPictureNames[15][24];

bool LoadEndingPictures();
bool UpdateEnding();
