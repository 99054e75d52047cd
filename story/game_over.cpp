/*
 * Plays a picture scene through the shared frame loop. One sub-step loads the same picture into
 * record 0, the canvas, and record 1, the source; the other dissolves it in, waits for a held
 * button and dissolves it out. Leaving resets step and phase, so the scene can be entered again.
 */
#include "story/game_over.hpp"

#include "platform/fixed_step.hpp"
#include "platform/scene_table.hpp"
#include "story/scenes.hpp"

int g_GameOverStep;
int g_GameOverPhase;
const PictureStep GameOverSteps[2] = {LoadGameOverPictures, UpdateGameOver};

bool RunGameOverScene() {
  static uint32_t frameTime;
  return RunPictureFrame(frameTime, kPictureFramePeriod, GameOverSteps, g_GameOverStep);
}

bool LoadGameOverPictures() {
  // The game-over music started by the heroine's death keeps playing.
  if (!LoadPictureRecord(0, "pic/gameover") || !LoadPictureRecord(1, "pic/gameover")) return false;
  g_GameOverStep = 1;
  return true;
}

bool UpdateGameOver() {
  if (g_GameOverPhase == 0) {
    if (DissolveInPicture(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) g_GameOverPhase = 1;
  } else {
    // Two separate tests, so the frame that sees the button also makes the first dissolve-out
    // call.
    if (g_GameOverPhase == 1 && PictureButtonHeld()) g_GameOverPhase = 2;
    if (g_GameOverPhase == 2 && DissolveOutPicture(0, 1, 2, 2, 2, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) {
      // Returns before the blit, because leaving has just released the canvas.
      LeavePictureScene(2, g_GameOverStep, g_GameOverPhase, 0);
      return true;
    }
  }
  BlitCanvas();
  return true;
}
