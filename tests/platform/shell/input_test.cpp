// ReadInput's key and joystick tables, the history and the frame-rate meter.
#include <gtest/gtest.h>

#include <vector>

#include "host/display/display.hpp"
#include "host/system/clock.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "host/window/window.hpp"
#include "platform/fps_meter.hpp"
#include "platform/graphics_device.hpp"
#include "tests/platform/shell/shell_fixture.hpp"

namespace {

using host::MessageType;

// Feeds scripted keys and joystick states to ReadInput and checks the input words it stores in the
// first fighter's history, then does the same kind of scripted run for the frame-rate meter and
// checks the fighters' start values. Key events go through the message queue: hold() scripts them
// and drains the queue, after which the keys count as down until a KeyUp is scripted. ReadInput
// then samples that state, so hold() has to come before it. The joystick is looked for in
// InitJoystick, which must follow the joystick script.
class Input : public GameShell {
 protected:
  Input() {
    RegisterWindowClass(WindowProc, "Velk");
    g_hWnd = host::createWindow("Velk", "Lets Play Game!", 0, 0, 640, 480);
  }
  // Presses the keys (key messages removed by the loop) and leaves them down.
  void hold(const std::vector<int>& vks, MessageType type = MessageType::KeyDown) {
    std::vector<host::test::ScriptedInput> events;
    // Stamped with the current fake time, so the events are due at once and the loop below gets
    // them without the clock moving.
    for (int vk : vks) events.push_back({host::nowMs(), type, vk});
    host::test::scriptInput(events);
    host::Message m;
    while (host::peekMessage(m)) {}
  }
};

// x, y and buttons count only when stick is true. Rows without a stick give 0 for both axes, which
// would read as up and left if an absent stick were used.
struct InputCase {
  const char* name;
  std::vector<int> keys;
  bool stick;  // joystick present
  uint32_t x, y, buttons;
  uint32_t word;
};

TEST_F(Input, KeysAndJoystickFoldIntoOneWord) {
  const int all[] = {host::vk::Up, host::vk::Down, host::vk::Left, host::vk::Right, 'X', 'Z', 'S', 'C', 'A', 'D', 'V'};
  // An axis below 10000 is up or left and above 50000 down or right; both limits themselves are
  // centred. Stick and keys are OR-ed, so opposite directions can be set together. Directions take
  // the low four bits and the seven action keys the next seven, eleven in all: 0x7FF. Button n is
  // bit n-1: 0x1DB sets bits 0, 1, 3, 4, 6, 7 and 8, the seven buttons in use, which gives 0x7F0.
  const InputCase cases[] = {
      {"nothing", {}, true, 32768, 32768, 0, 0},
      {"every key", std::vector<int>(std::begin(all), std::end(all)), false, 0, 0, 0, 0x7FF},
      {"keys the game does not read", {'F', 'Q', host::vk::Escape, host::vk::F1}, false, 0, 0, 0, 0},
      {"stick up", {}, true, 32768, 9999, 0, kInputUp},
      {"stick at 10000 is centred", {}, true, 10000, 10000, 0, 0},
      {"stick at 50000 is centred", {}, true, 50000, 50000, 0, 0},
      {"stick down and right", {}, true, 50001, 50001, 0, kInputDown | kInputRight},
      {"stick left", {}, true, 0, 32768, 0, kInputLeft},
      {"stick up with the down key", {host::vk::Down}, true, 32768, 0, 0, kInputUp | kInputDown},
      {"buttons 1 2 4 5 7 8 9", {}, true, 32768, 32768, 0x1DB, 0x7F0},
      {"button 2 is X, button 1 is Z", {}, true, 32768, 32768, 0x2, kInputX},
      {"buttons 3, 6 and above 9 are unused", {}, true, 32768, 32768, 0x4 | 0x20 | 0xFE00, 0},
      {"button 9 is V", {}, true, 32768, 32768, 0x100, kInputV},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::test::scriptJoystick({{0, c.stick, c.x, c.y, c.buttons}});
    // Repeated for each row, because presence is decided here and not in ReadInput.
    InitJoystick();
    EXPECT_EQ(g_JoystickPresent, c.stick);
    hold(c.keys);
    ReadInput();
    EXPECT_EQ(g_Characters[0].keys[0], c.word);
    // hold() leaves keys down, so they are let go here or they would show up in the next row's
    // word.
    hold(c.keys, MessageType::KeyUp);
  }
}

TEST_F(Input, HistoryShiftsOncePerTick) {
  host::test::scriptJoystick({{0, false}});
  InitJoystick();
  // A joystick plugged in after start-up is never read.
  host::test::scriptJoystick({{0, true, 0, 0, 0x1FF}});
  hold({'X'});
  for (int tick = 0; tick < 3; ++tick) ReadInput();
  // Points into the live history, so the checks after later ReadInput calls see the shifted words.
  const uint32_t* keys = g_Characters[0].keys;
  // X alone also shows that the late joystick is ignored: its 0, 0 position and nine buttons would
  // have set many more bits.
  EXPECT_EQ(keys[0], kInputX);
  EXPECT_EQ(keys[1], kInputX);
  EXPECT_EQ(keys[2], kInputX);
  EXPECT_EQ(keys[3], 0u);
  // A key pressed and released before the scene call is never seen.
  host::test::scriptInput({{host::nowMs(), MessageType::KeyDown, 'Z'}, {host::nowMs(), MessageType::KeyUp, 'Z'}});
  host::Message m;
  while (host::peekMessage(m)) {}
  ReadInput();
  // Z went down and up again while the queue was drained, so this fourth sample finds only X held.
  EXPECT_EQ(keys[0], kInputX);
  EXPECT_EQ(keys[4], 0u);  // four ticks of X so far, the oldest not yet in the last word
  ReadInput();
  // The fifth call moves the first X into the fifth word, index 4.
  EXPECT_EQ(keys[4], kInputX);
  for (int slot = 1; slot < 4; ++slot)
    for (uint32_t k : g_Characters[slot].keys) EXPECT_EQ(k, 0u);
}

// At one frame every 10 ms, 2500 ms is 250 frames: two full seconds of 100 each, and the last 50
// frames are not reported. In 600 ms no second is completed, so the text shows the meter's start
// values, 0 for Max and 100 for Min.
TEST_F(Input, FrameRateMeterReportsWholeSeconds) {
  struct MeterCase {
    const char* name;
    int heldMs;      // F held this long, one rendered frame every 10 ms
    const char* text;
  };
  // Held 2.5 s: two whole seconds of 100 frames (the first counts the frame of the press).
  const MeterCase cases[] = {{"two and a half seconds", 2500, "Max = 100/sec  Min = 100/sec fps"},
                             {"less than a second", 600, "Max = 0/sec  Min = 100/sec fps"}};
  for (const MeterCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::test::resetAll();
    // The reset drops what the fixture's constructor set up, so the class and window are made
    // again for each case.
    RegisterWindowClass(WindowProc, "Velk");
    g_hWnd = host::createWindow("Velk", "", 0, 0, 640, 480);
    host::test::setClock(1000);
    host::Display display = host::Display::create();
    ASSERT_TRUE(host::ok(display.setMode(640, 480, 16)));
    g_PrimarySurface = *display.createPrimary();
    // A fill that is neither black nor white lets the checks below tell text from untouched
    // pixels.
    ASSERT_TRUE(host::ok(g_PrimarySurface.fill(std::nullopt, 0x1234)));
    hold({'F'});
    for (int t = 0; t < c.heldMs; t += 10) {
      UpdateFpsMeter();
      host::test::advanceClock(10);
    }
    hold({'F'}, MessageType::KeyUp);
    // The result comes only after F is released, so frames go on until the box appears, for one
    // more second at most.
    for (int t = 0; t < 1000 && host::test::messageBoxes().empty(); t += 10) {
      UpdateFpsMeter();
      host::test::advanceClock(10);
    }
    ASSERT_EQ(host::test::messageBoxes().size(), 1u);
    EXPECT_EQ(host::test::messageBoxes()[0].text, c.text);
    EXPECT_EQ(host::test::messageBoxes()[0].caption, "RESULT");
    // The same text in black on white at the primary's top left corner.
    host::test::Image shown = host::test::pixels(g_PrimarySurface);
    int ink = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 200; ++x) ink += shown.at(x, y) == 0;
    // A lower bound rather than an exact count, so the check does not depend on the shapes of the
    // letters.
    EXPECT_GT(ink, 20);
    EXPECT_EQ(shown.at(600, 400), 0x1234);  // untouched away from the text
    host::release(g_PrimarySurface);
    host::release(display);
  }
}

// Reads the fighters just as the fixture leaves them. index is 0 in all four slots, not the slot's
// number, so it cannot identify a fighter at this point.
TEST_F(Input, FightersStartWithTheirDefaults) {
  for (int i = 0; i < 4; ++i) {
    const Character& c = g_Characters[i];
    EXPECT_EQ(c.maxHp, 100);
    EXPECT_EQ(c.hp, 100);
    EXPECT_EQ(c.speed, 0.06f);
    EXPECT_EQ(c.radius, 0.8f);
    EXPECT_EQ(c.gravity, 2.5f);
    for (int r : c.resist) EXPECT_EQ(r, 100);
    EXPECT_EQ(c.active, 0);
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.index, 0);
    EXPECT_FALSE(c.frame);
    EXPECT_FALSE(c.animSet);
  }
}

}  // namespace
