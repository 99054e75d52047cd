// The message queue's order, the key-state table, close/destroy/quit and the window record.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/system/clock.hpp"
#include "host/system/testing.hpp"
#include "host/window/native.hpp"
#include "host/window/window.hpp"

namespace host {
namespace {

// Drives the message queue without a real display: a test scripts input with due times, sets the
// test clock, then removes messages with peekMessage. Dispatching a message runs the procedure
// registered for the window's class, which writes what it received into one shared list that the
// fixture empties before its tests. Comparing the types removed with that list separates what left
// the queue from what reached a window. The joystick tests use the same clock, but poll the
// device's state instead of taking messages.
std::vector<std::string> g_seen;

// Close has no case of its own, so it goes to defaultWindowProc, which destroys the window; the
// Destroy that follows comes back here and is recorded.
intptr_t recordingProc(Window w, const Message& m) {
  switch (m.type) {
    case MessageType::KeyDown: g_seen.push_back("down " + std::to_string(m.vk)); return 0;
    case MessageType::KeyUp: g_seen.push_back("up " + std::to_string(m.vk)); return 0;
    case MessageType::Destroy: g_seen.push_back("destroy"); return 0;
    default: return defaultWindowProc(w, m);
  }
}

class WindowQueue : public testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    // A second registration of a name returns AlreadyExists, so Ok here also shows that no earlier
    // test left the class behind.
    ASSERT_EQ(registerWindowClass("Velk", recordingProc), Status::Ok);
    window = createWindow("Velk", "Lets Play Game!", 0, 0, 640, 480);
    ASSERT_TRUE(window);
  }
  // Removes and dispatches every waiting message; returns the types removed.
  std::vector<MessageType> drain() {
    std::vector<MessageType> types;
    Message m;
    while (peekMessage(m)) {
      types.push_back(m.type);
      // Quit is counted but not dispatched, as it is meant for the loop that removes messages and
      // not for a window procedure.
      if (m.type != MessageType::Quit) dispatchMessage(m);
    }
    return types;
  }
  Window window;
};

TEST_F(WindowQueue, PostedMessagesComeBeforeInputThatIsWaiting) {
  test::scriptInput({{0, MessageType::KeyDown, 'X'}, {0, MessageType::KeyUp, 'X'}});
  // This Quit carries the window, while postQuit's carries code 3, so the two checks below can
  // tell which came first.
  Message quit;
  quit.type = MessageType::Quit;
  ASSERT_EQ(postMessage(window, quit), Status::Ok);
  postQuit(3);
  Message m;
  ASSERT_TRUE(peekMessage(m));
  EXPECT_EQ(m.type, MessageType::Quit);
  EXPECT_EQ(m.window, window);
  ASSERT_TRUE(peekMessage(m));
  EXPECT_EQ(m.type, MessageType::Quit);
  EXPECT_EQ(m.code, 3);
  EXPECT_EQ(drain(), (std::vector<MessageType>{MessageType::KeyDown, MessageType::KeyUp}));
  // The key code of 'X' is its ASCII value, 88.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"down 88", "up 88"}));
}

TEST_F(WindowQueue, KeyTableChangesOnlyAsKeyMessagesAreRemoved) {
  test::setClock(100);
  test::scriptInput({{110, MessageType::KeyDown, vk::Left}, {120, MessageType::KeyUp, vk::Left}});
  uint8_t keys[256];
  Message m;
  EXPECT_FALSE(peekMessage(m));  // not due yet
  test::setClock(125);           // both are due now, but neither is removed
  // Due input alone must not change the table: at 125 both the press (110) and the release (120)
  // are waiting, yet Left still reads as up.
  keyboardState(keys);
  EXPECT_EQ(keys[vk::Left], 0);
  ASSERT_TRUE(peekMessage(m));
  keyboardState(keys);
  // The high bit, 0x80, marks a key held down. One peek took only the press, so the release is
  // still counted as waiting.
  EXPECT_EQ(keys[vk::Left], 0x80);
  EXPECT_EQ(test::inputCount(), 1u);
  ASSERT_TRUE(peekMessage(m));
  keyboardState(keys);
  EXPECT_EQ(keys[vk::Left], 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[i], 0) << i;
}

TEST_F(WindowQueue, CloseDestroysTheWindowAndLaterCallsFailHarmlessly) {
  test::scriptInput({{0, MessageType::Close}, {0, MessageType::KeyDown, 'Z'}});
  // Dispatching Close destroys the window, so the KeyDown behind it is still removed from the
  // queue but finds no window to receive it.
  EXPECT_EQ(drain(), (std::vector<MessageType>{MessageType::Close, MessageType::KeyDown}));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"destroy"}));  // the key for the dead window is dropped
  EXPECT_EQ(test::liveCount("window"), 0);
  EXPECT_EQ(showWindow(window), Status::InvalidObject);
  EXPECT_EQ(hideWindow(window), Status::InvalidObject);
  EXPECT_EQ(updateWindow(window), Status::InvalidObject);
  EXPECT_EQ(postMessage(window, Message{}), Status::InvalidObject);
  EXPECT_EQ(destroyWindow(window), Status::InvalidObject);
  // The refused post left nothing in the queue.
  EXPECT_EQ(test::postedCount(), 0u);
}

TEST_F(WindowQueue, ClassesAndCreationFailAsAsked) {
  EXPECT_EQ(registerWindowClass("Velk", recordingProc), Status::AlreadyExists);
  test::injectFailure("window.registerClass");
  EXPECT_EQ(registerWindowClass("Other", recordingProc), Status::Failed);
  // The failed registration must not leave "Other" half registered, so creating a window of that
  // class fails too.
  EXPECT_FALSE(createWindow("Other", "t", 0, 0, 640, 480));
  test::injectFailure("window.create");
  EXPECT_FALSE(createWindow("Velk", "t", 0, 0, 640, 480));
  // Only the fixture's window is alive; neither failed creation added to the count.
  EXPECT_EQ(test::liveCount("window"), 1);
}

TEST_F(WindowQueue, WindowStateCursorAndUpdateHook) {
  EXPECT_FALSE(test::windowShown(window));
  EXPECT_EQ(showWindow(window), Status::Ok);
  EXPECT_TRUE(test::windowShown(window));
  EXPECT_EQ(hideWindow(window), Status::Ok);
  EXPECT_FALSE(test::windowShown(window));
  EXPECT_TRUE(test::textInputEnabled(window));
  EXPECT_EQ(disableTextInput(window), Status::Ok);
  EXPECT_FALSE(test::textInputEnabled(window));
  // The result is the display count after the call, which starts at 0: hiding gives -1, then two
  // shows give 0 and 1.
  EXPECT_EQ(showCursor(false), -1);
  EXPECT_EQ(showCursor(true), 0);
  EXPECT_EQ(showCursor(true), 1);  // unbalanced calls are allowed
  EXPECT_EQ(detail::gameWindow(), window);
  EXPECT_EQ(detail::nativeWindow(window), nullptr);  // headless
  int updates = 0;
  detail::setUpdateHook([&](Window w) { updates += w == window; });
  EXPECT_EQ(updateWindow(window), Status::Ok);
  // The hook holds a reference to the local counter, so it is cleared before the test returns.
  detail::setUpdateHook(nullptr);
  EXPECT_EQ(updates, 1);
}

TEST(Joystick, FollowsItsScriptAndFailsCentredWhenAbsent) {
  test::setClock(0);
  test::scriptJoystick({{10, true, 100, 60000, 0x5}, {20, false}});
  JoyState j;
  EXPECT_EQ(pollJoystick(j), Status::NotFound);  // before the first entry
  test::setClock(10);
  ASSERT_EQ(pollJoystick(j), Status::Ok);
  EXPECT_EQ(j.x, 100u);
  EXPECT_EQ(j.y, 60000u);
  EXPECT_EQ(j.buttons, 0x5u);
  test::injectFailure("input.joystick.poll");
  EXPECT_EQ(pollJoystick(j), Status::Failed);
  // A failed poll overwrites the state, so the earlier position 100 and buttons 0x5 do not linger.
  EXPECT_EQ(j.x, 32768u);
  EXPECT_EQ(j.buttons, 0u);
  test::setClock(25);  // pulled out while held: centred, no buttons
  EXPECT_EQ(pollJoystick(j), Status::NotFound);
  EXPECT_EQ(j.y, 32768u);
  EXPECT_EQ(j.buttons, 0u);
}

TEST(InputScriptFile, ReadsKeysCloseAndJoystick) {
  std::string path = testing::TempDir() + "input_script_test.txt";
  {
    std::ofstream f(path);
    // The lines cover a comment, a blank line, a CRLF ending, a key given by name, hex code or
    // lowercase letter, and a joystick entry earlier than the lines before it.
    f << "# comment\n\n5 down esc\r\n6 up 0x1B\n7 down f2\n8 down x\n9 close\n4 joy 1 2 3\n";
  }
  ASSERT_EQ(test::loadInputScript(path), Status::Ok);
  ASSERT_EQ(registerWindowClass("Velk", recordingProc), Status::Ok);
  ASSERT_TRUE(createWindow("Velk", "", 0, 0, 640, 480));
  // At 9 every entry is due. The messages are removed without being dispatched, so Close is only
  // listed and does not destroy the window.
  test::setClock(9);
  std::vector<std::pair<MessageType, int>> got;
  Message m;
  while (peekMessage(m)) got.emplace_back(m.type, m.vk);
  EXPECT_EQ(got, (std::vector<std::pair<MessageType, int>>{{MessageType::KeyDown, vk::Escape},
                                                            {MessageType::KeyUp, vk::Escape},
                                                            {MessageType::KeyDown, vk::F2},
                                                            {MessageType::KeyDown, 'X'},
                                                            {MessageType::Close, 0}}));
  JoyState j;
  ASSERT_EQ(pollJoystick(j), Status::Ok);
  EXPECT_EQ(j.buttons, 3u);
  {
    std::ofstream f(path);
    f << "5 press esc\n";
  }
  // An unknown action word rejects the script with InvalidArgument, distinct from the NotFound of
  // an absent file.
  EXPECT_EQ(test::loadInputScript(path), Status::InvalidArgument);
  EXPECT_EQ(test::loadInputScript(path + ".missing"), Status::NotFound);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace host
