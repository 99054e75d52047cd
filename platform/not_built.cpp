// Entry points whose real code is not written yet: each succeeds and does nothing, so that the
// program starts, runs its loop and ends. Each block goes when its real file arrives. Every
// stub checks the failure injection "game.<Name>", so start-up tests can fail any step and
// count its calls.
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "host/system/clock.hpp"
#include "host/window/window.hpp"
#include "platform/graphics_device.hpp"
#include "platform/sound.hpp"
#include "story/scenes.hpp"
#include "story/text_font.hpp"
#include "world/camera.hpp"
#include "world/game_scene.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"
#include "world/resources.hpp"

namespace {
bool Injected(const char* name) { return host::detail::shouldFail(name); }
}  // namespace

// --- platform/graphics_device.hpp
// Setting the display mode fails for an unknown `screen` (0 x 0): the device's own box, then
// the teardown, as the real device does.
bool InitGraphics(host::Window) {
  if (Injected("game.InitGraphics") || g_ScreenWidth == 0) {
    ShutdownProgram();
    host::messageBox("DirectDrawの初期化に失敗しました。", "error", host::BoxStyle::Topmost);
    return false;
  }
  return true;
}

bool InitScene() {
  if (Injected("game.InitScene")) {
    ShutdownProgram();
    return false;
  }
  return true;
}

// Only the steps whose objects exist already: the cursor back, the game's resources, the timer
// resolution restored.
bool ShutdownProgram() {
  Injected("game.ShutdownProgram");
  host::showCursor(true);
  ReleaseGameResources();
  host::endTimerPeriod(1);
  return true;
}

// --- platform/sound.hpp
bool InitDirectSound(host::Window) { return !Injected("game.InitDirectSound"); }
bool InitDirectMusic() { return !Injected("game.InitDirectMusic"); }

// --- world/resources.hpp
bool LoadWaves() { return !Injected("game.LoadWaves"); }
bool LoadMidis() { return !Injected("game.LoadMidis"); }
// The text font is the only game resource so far.
void ReleaseGameResources() { DeleteTextFont(); }

// --- world/practice.hpp
void CyclePracticeEnemy() { Injected("game.CyclePracticeEnemy"); }

// --- world/camera.hpp
int32_t g_FirstPersonView;

// --- world/game_scene.hpp
bool RunGameScene() { Injected("game.RunGameScene"); return true; }

// --- story/scenes.hpp
// The title does nothing yet: the program waits for Esc.
bool RunTitleScene() { Injected("game.RunTitleScene"); return true; }
bool RunEventScene() { Injected("game.RunEventScene"); return true; }
bool RunGameOverScene() { Injected("game.RunGameOverScene"); return true; }
bool RunEndingScene() { Injected("game.RunEndingScene"); return true; }
bool RunResultsScene() { Injected("game.RunResultsScene"); return true; }
bool RunDoorScene() { Injected("game.RunDoorScene"); return true; }
