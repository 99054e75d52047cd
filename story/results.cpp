/*
 * Runs a picture scene on the shared frame loop: a load sub-step, then one that dissolves the
 * picture in, shows the results text until a button is held, and dissolves out. Step and phase
 * persist between frames and are reset on leaving.
 */
#include "story/results.hpp"

#include "platform/fixed_step.hpp"
#include "platform/scene_table.hpp"
#include "story/scenes.hpp"
#include "story/score.hpp"

int g_ResultsStep;
int g_ResultsPhase;
const PictureStep ResultsSteps[2] = {LoadResultsPictures, UpdateResults};

bool RunResultsScene() {
  static uint32_t frameTime;
  return RunPictureFrame(frameTime, kPictureFramePeriod, ResultsSteps, g_ResultsStep);
}

bool LoadResultsPictures() {
  // The progress is saved before the picture is read, so that a missing picture, which ends
  // the program, loses nothing.
  SaveClearResults();
  if (!LoadPictureRecord(0, "pic/continue") || !LoadPictureRecord(1, "pic/continue")) return false;
  g_ResultsStep = 1;
  return true;
}

bool UpdateResults() {
  if (g_ResultsPhase == 0) {
    if (DissolveInPicture(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) g_ResultsPhase = 1;
    BlitCanvas();
    return true;
  }
  if (g_ResultsPhase == 1 && PictureButtonHeld()) g_ResultsPhase = 2;
  if (g_ResultsPhase == 1) {
    // The canvas covers the whole back buffer, so the text must be drawn after it.
    BlitCanvas();
    DrawClearResults();
    return true;
  }
  // With allOnAt 18, this returns 0 on its 79th call, the first whose counter exceeds 18 + 60.
  if (DissolveOutPicture(0, 1, 2, 2, 2, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) {
    LeavePictureScene(2, g_ResultsStep, g_ResultsPhase, 0);
    return true;
  }
  BlitCanvas();
  return true;
}
