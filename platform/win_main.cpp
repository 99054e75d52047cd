#include "platform/win_main.hpp"

#include "host/system/clock.hpp"
#include "host/system/instance_lock.hpp"
#include "host/system/message_box.hpp"
#include "platform/failure_box.hpp"
#include "platform/fixed_step.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "platform/scene_table.hpp"
#include "platform/sound.hpp"
#include "story/text_font.hpp"
#include "story/title.hpp"
#include "world/camera.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"
#include "world/resources.hpp"

host::Window g_hWnd;

namespace {

constexpr const char* kClassName = "Velk";
// A start-up step from the graphics device on failed: the teardown (safe to run again), the
// step's message, and the end of the program.
int FailStartup(const char* message) {
  ShutdownAndWarn(message);
  return 0;
}

int RunMainLoop() {
  host::Message msg;
  for (;;) {
    if (host::peekMessage(msg)) {
      // The quit ends the program at once; Esc has already run the teardown, the other quit
      // paths leave the platform objects to the end of the process.
      if (msg.type == host::MessageType::Quit) return static_cast<int>(msg.code);
      host::translateMessage(msg);
      host::dispatchMessage(msg);
    } else {
      SceneTable[g_Scene]();
      host::sleepMs(1);
    }
  }
}

}  // namespace

bool RegisterWindowClass(host::WindowProcedure procedure, const char* className) {
  return host::registerWindowClass(className, procedure) == host::Status::Ok;
}

int WinMain() {
  // Held until the program ends; another copy of the game finds it taken.
  host::InstanceLock lock = host::acquireInstanceLock(kClassName);
  if (lock.status() == host::Status::AlreadyRunning) {
    host::messageBox("多重起動はできません。（^^;）", "Project_Velk", host::BoxStyle::Plain);
    return 0;
  }
  PrefetchTitlePictures();
  if (!RegisterWindowClass(WindowProc, kClassName)) {
    ShowWarning("ウインドウクラスの登録に失敗しました。");
    return 0;
  }
  host::Window window = host::createWindow(kClassName, "Lets Play Game!", 0, 0, 640, 480);
  if (!window) {
    ShowWarning("ウインドウの作成に失敗しました。");
    return 0;
  }

  host::beginTimerPeriod(1);
  host::disableTextInput(window);
  g_hWnd = window;
  host::showWindow(g_hWnd);
  host::updateWindow(g_hWnd);
  host::showCursor(false);
  InitJoystick();
  host::seedRandom(static_cast<uint32_t>(host::calendarSeconds()));
  LoadOptions();

  if (!InitGraphics(g_hWnd)) return FailStartup("Direct3Dの初期化に失敗しました。");
  if (!InitScene()) return FailStartup("基礎データの作成に失敗しました。");
  if (g_Options.sound == 1) {
    if (!InitDirectSound(g_hWnd)) return FailStartup("DirectSoundの初期化に失敗しました。");
    if (!InitDirectMusic()) return FailStartup("DirectMusicの初期化に失敗しました。");
    if (!LoadWaves()) return FailStartup("waveの読みこみに失敗しました。");
    if (!LoadMidis()) return FailStartup("midiの読みこみに失敗しました。");
  }
  CreateTextFont();  // a missing font leaves the default one

  g_Scene = 0;
  g_LastTick = CurrentTime();
  return RunMainLoop();
}

intptr_t WindowProc(host::Window window, const host::Message& message) {
  switch (message.type) {
    case host::MessageType::Destroy:
      host::postQuit(0);
      return 0;
    case host::MessageType::KeyDown:
      switch (message.vk) {
        case host::vk::Escape: {
          host::hideWindow(g_hWnd);
          ShutdownProgram();
          // Posted, so it is taken before any input still waiting: no scene runs after the teardown.
          host::Message quit;
          quit.type = host::MessageType::Quit;
          host::postMessage(g_hWnd, quit);
          return 0;
        }
        case host::vk::F1:
          CyclePracticeEnemy();
          return 0;
        case host::vk::F2:
          if (g_ItemData.totalPoints > 1000) g_FirstPersonView = g_FirstPersonView != 1 ? 1 : 0;
          return 0;
        default:
          return 0;
      }
    default:
      return host::defaultWindowProc(window, message);
  }
}
