// WinMain's start-up chain with a failure at each step, the second instance, and the ways the
// main loop ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/clock.hpp"
#include "host/system/codepage.hpp"
#include "host/system/instance_lock.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "host/window/window.hpp"
#include "platform/fixed_step.hpp"
#include "platform/scene_table.hpp"
#include "story/title.hpp"
#include "tests/platform/shell/shell_fixture.hpp"
#include "tests/platform/title_pictures.hpp"
#include "tests/support/audio_files.hpp"
#include "world/item_data.hpp"
#include "world/practice.hpp"

namespace {

using host::BoxStyle;
using host::MessageType;

struct Box {
  std::string text, caption;
  BoxStyle style;
  friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "{" << host::cp932ToUtf8(b.text) << " | " << host::cp932ToUtf8(b.caption) << " | " << (b.style == BoxStyle::Plain ? "plain" : "topmost")
            << "}";
}

// The captured boxes back in the game's CP932, to compare with the game's own literals.
std::vector<Box> Boxes() {
  std::vector<Box> out;
  for (const auto& b : host::test::messageBoxes())
    out.push_back({host::utf8ToCp932(b.text).value_or("?"), host::utf8ToCp932(b.caption).value_or("?"), b.style});
  return out;
}

const Box kSecond{"多重起動はできません。（^^;）", "Project_Velk", BoxStyle::Plain};
const Box kClass{"ウインドウクラスの登録に失敗しました。", "警告", BoxStyle::Topmost};
const Box kWindow{"ウインドウの作成に失敗しました。", "警告", BoxStyle::Topmost};
const Box kDirectDraw{"DirectDrawの初期化に失敗しました。", "error", BoxStyle::Topmost};
const Box kDirect3D{"Direct3Dの初期化に失敗しました。", "警告", BoxStyle::Topmost};
const Box kSkeleton{"基礎データの作成に失敗しました。", "警告", BoxStyle::Topmost};
const Box kSound{"DirectSoundの初期化に失敗しました。", "警告", BoxStyle::Topmost};
const Box kMusic{"DirectMusicの初期化に失敗しました。", "警告", BoxStyle::Topmost};
const Box kWaves{"waveの読みこみに失敗しました。", "警告", BoxStyle::Topmost};
const Box kMidis{"midiの読みこみに失敗しました。", "警告", BoxStyle::Topmost};
const Box kNoPerformance{"CreatePerformance失敗", "", BoxStyle::Topmost};
const Box kWaveOpen{"ファイルオープンに失敗", "", BoxStyle::Topmost};
const Box kGetObject{"GetObject失敗", "", BoxStyle::Topmost};

// A run of the whole program that reaches the title: the folder holds the title's pictures, the
// fake clock moves 1 ms per read so that the title's frames end, and titleFrames() holds the
// clock at each of them.
class GameStart : public GameShell {
 protected:
  GameStart() {
    support::WriteTitlePictures(dir);
    host::test::setAutoAdvance(1);
    s_TitleFrames.clear();
    g_TickObserver = [] { s_TitleFrames.push_back(host::test::peekClock()); };
  }
  ~GameStart() override { g_TickObserver = nullptr; }
  static const std::vector<uint32_t>& titleFrames() { return s_TitleFrames; }
  static inline std::vector<uint32_t> s_TitleFrames;
};

struct StartCase {
  const char* name;
  const char* options;  // body of [option]
  const char* inject;   // failing operation, or nullptr
  std::vector<Box> boxes;
  int teardowns;
  bool windowMade;
  bool reachesLoop;     // start-up succeeds; a scripted Esc then ends the program
  int soundCalls;       // times the sound device was asked for
};

TEST_F(GameStart, StartUpChainEndsEachFailureWithItsMessage) {
  const StartCase cases[] = {
      {"second instance", "screen=2\n", "instance.lock", {kSecond}, 0, false, false, 0},
      {"window class", "screen=2\n", "window.registerClass", {kClass}, 0, false, false, 0},
      {"window", "screen=2\n", "window.create", {kWindow}, 0, false, false, 0},
      {"graphics device", "screen=2\n", "display.create", {kDirectDraw, kDirect3D}, 2, true, false, 0},
      {"unknown screen", "screen=7\nsound=1\n", nullptr, {kDirectDraw, kDirect3D}, 2, true, false, 0},
      {"scene skeleton", "screen=2\n", "scene.frame.create", {kSkeleton}, 2, true, false, 0},
      {"sound device", "screen=2\nsound=1\n", "sfx.create", {kSound}, 1, true, false, 1},
      {"music device", "screen=2\nsound=1\n", "music.performance", {kNoPerformance, kMusic}, 1, true, false, 1},
      {"sound effects", "screen=2\nsound=1\n", "fs.riff.open", {kWaveOpen, kWaves}, 1, true, false, 1},
      {"music", "screen=2\nsound=1\n", "music.load", {kGetObject, kMidis}, 1, true, false, 1},
      {"silent game skips every sound step", "screen=2\nsound=2\n", "sfx.create", {}, 1, true, true, 0},
      {"every sound step succeeds", "screen=0\nsound=1\n", nullptr, {}, 1, true, true, 1},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::test::resetAll();
    host::test::setAutoAdvance(1);
    s_TitleFrames.clear();
    options(c.options);
    for (const auto& [path, bytes] : support::gameSoundFiles()) dir.write(path, bytes);
    g_ScreenWidth = 0;
    if (c.inject) host::test::injectFailure(c.inject, host::test::When::Always);
    host::test::scriptInput({{3, MessageType::KeyDown, host::vk::Escape}});

    EXPECT_EQ(WinMain(), 0);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(host::test::liveCount("window"), c.windowMade ? 1 : 0);
    EXPECT_EQ(!titleFrames().empty(), c.reachesLoop);
    EXPECT_EQ(host::test::callCount("sfx.create"), c.soundCalls);
    if (c.windowMade) {
      EXPECT_EQ(host::test::windowShown(g_hWnd), !c.reachesLoop);  // Esc hides it
      // The cursor was hidden once and shown by each teardown; timer periods likewise.
      EXPECT_EQ(host::test::cursorCounter(), c.teardowns - 1);
      EXPECT_EQ(host::test::timerPeriodBalance(), 1 - c.teardowns);
    }
  }
}

// A sound file whose "fmt " chunk is empty: the buffer cannot be made, so the sound loader shows
// its box and tears down, and start-up ends with its own box after a second teardown.
TEST_F(GameStart, ASoundFileWithAnEmptyFormatChunkEndsStartUpWithBothBoxes) {
  options("screen=2\nsound=1\n");
  for (const auto& [path, bytes] : support::gameSoundFiles()) dir.write(path, bytes);
  dir.write("wave/down.wav", std::string("RIFF\x18\0\0\0WAVEfmt \0\0\0\0data\x04\0\0\0\0\0\0\0", 32));
  host::test::scriptInput({{3, MessageType::KeyDown, host::vk::Escape}});
  EXPECT_EQ(WinMain(), 0);
  const Box buffer{"DSOFFBUFFERの作成に失敗しました", "", BoxStyle::Topmost};
  EXPECT_EQ(Boxes(), (std::vector<Box>{buffer, kWaves}));
  EXPECT_TRUE(titleFrames().empty());
  EXPECT_EQ(host::test::cursorCounter(), 1);
  EXPECT_EQ(host::test::timerPeriodBalance(), -1);
}

TEST_F(GameStart, SecondCopyFindsTheLockHeldAndMakesNoWindow) {
  options("screen=2\n");
  host::InstanceLock first = host::acquireInstanceLock("Velk");
  ASSERT_TRUE(first.held());
  EXPECT_EQ(WinMain(), 0);
  EXPECT_EQ(Boxes(), std::vector<Box>{kSecond});
  EXPECT_EQ(host::test::liveCount("window"), 0);
  first.release();
  host::test::scriptInput({{1, MessageType::KeyDown, host::vk::Escape}});
  EXPECT_EQ(WinMain(), 0);  // the lock is free again once the first copy is gone
  EXPECT_TRUE(Boxes().size() == 1);
}

TEST_F(GameStart, EscTearsDownOnceAndNoSceneRunsAfterIt) {
  options("screen=2\n");
  // Keys queued behind Esc are never dispatched: the posted quit comes first.
  host::test::scriptInput({{60, MessageType::KeyDown, host::vk::Escape},
                           {60, MessageType::KeyDown, host::vk::F1},
                           {60, MessageType::KeyDown, host::vk::Escape}});
  EXPECT_EQ(WinMain(), 0);
  // The title ran its frames until Esc, and none after it.
  EXPECT_GE(titleFrames().size(), 2u);
  EXPECT_LT(titleFrames().back(), 60u + 20u);
  EXPECT_EQ(g_PracticeEnemyKind, 0);  // F1 was never dispatched
  EXPECT_FALSE(host::test::windowShown(g_hWnd));
  EXPECT_EQ(host::test::cursorCounter(), 0);
  EXPECT_EQ(host::test::timerPeriodBalance(), 0);
  EXPECT_TRUE(Boxes().empty());
  // Only the window is left, for the end of the process.
  EXPECT_EQ(host::test::liveKinds(), std::vector<std::string>{"window=1"});
}

// The joystick is probed once during start-up, before the options are read, so the title's very
// first tick already reads the pad.
TEST_F(GameStart, TheJoystickIsProbedBeforeTheFirstFrame) {
  options("screen=2\n");
  host::test::scriptJoystick({{0, true, 32768, 32768, 0}});
  host::test::scriptInput({{60, MessageType::KeyDown, host::vk::Escape}});
  static std::vector<bool> present;
  present.clear();
  g_TickObserver = [] { present.push_back(g_JoystickPresent); };
  EXPECT_EQ(WinMain(), 0);
  ASSERT_GE(present.size(), 3u);
  EXPECT_EQ(present, std::vector<bool>(present.size(), true));
}

TEST_F(GameStart, ClosingTheWindowEndsTheLoopWithoutTeardown) {
  options("screen=2\n");
  host::test::scriptInput({{40, MessageType::Close}});
  EXPECT_EQ(WinMain(), 0);
  EXPECT_EQ(host::test::timerPeriodBalance(), 1);  // no teardown ran
  EXPECT_EQ(host::test::liveCount("window"), 0);
  EXPECT_FALSE(titleFrames().empty());
}

TEST_F(GameStart, StartUpSetsTheSceneClockAndSeed) {
  options("screen=1\n");
  host::test::setAutoAdvance(0);  // Esc comes before any scene runs
  host::test::setClock(500);
  host::test::setCalendarSeconds(12345);
  g_Scene = 3;
  host::test::scriptInput({{500, MessageType::KeyDown, host::vk::Escape}});
  EXPECT_EQ(WinMain(), 0);
  EXPECT_EQ(g_Scene, 0);
  EXPECT_EQ(g_LastTick, 500.0);
  EXPECT_EQ(g_ScreenWidth, 480);
  int first = host::random15();
  host::seedRandom(12345);
  EXPECT_EQ(first, host::random15());
  EXPECT_FALSE(host::test::textInputEnabled(g_hWnd));
}

TEST_F(GameStart, FunctionKeys) {
  ASSERT_TRUE(RegisterWindowClass(WindowProc, "Velk"));
  g_hWnd = host::createWindow("Velk", "Lets Play Game!", 0, 0, 640, 480);
  auto key = [](int vk) {
    host::Message m;
    m.type = MessageType::KeyDown;
    m.window = g_hWnd;
    m.vk = vk;
    return host::dispatchMessage(m);
  };
  struct F2Case {
    int32_t points;
    int32_t before;
    int32_t after;
  };
  const F2Case cases[] = {{1000, 0, 0}, {1001, 0, 1}, {1001, 1, 0}, {1001, 2, 1}, {-5, 1, 1}};
  for (const F2Case& c : cases) {
    g_ItemData.totalPoints = c.points;
    g_FirstPersonView = c.before;
    EXPECT_EQ(key(host::vk::F2), 0);
    EXPECT_EQ(g_FirstPersonView, c.after) << c.points << " " << c.before;
  }
  // F1 cycles the practice enemy (only in practice, in the game scene).
  g_PracticeMode = 1;
  g_Scene = 1;
  g_ItemData.totalPoints = 300;
  g_PracticeEnemyKind = 0;
  EXPECT_EQ(key(host::vk::F1), 0);
  EXPECT_EQ(g_PracticeEnemyKind, 2);
  g_PracticeMode = 0;
  g_Scene = 0;
  EXPECT_EQ(key('Q'), 0);
  EXPECT_EQ(host::test::postedCount(), 0u);
  EXPECT_EQ(host::test::timerPeriodBalance(), 0);  // no teardown ran
}

}  // namespace
