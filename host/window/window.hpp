// The game window and the thread's message queue, the key-state table and joystick 1.
//
// One queue for the whole program with two parts: messages posted by the program (quit) and
// input messages (keys, close requests). peekMessage returns posted messages first, so a quit
// posted while handling a key is seen before any input still waiting. Removing a key message
// updates the key-state table at that moment, so the table describes the keys as of the
// messages the program has already taken.
//
// Real backend: an SDL window shown borderless over the whole desktop, SDL key events mapped
// onto virtual-key codes, the first SDL joystick. Headless: window records with no pixels,
// keys and joystick from a script on the fake clock (test::scriptInput, test::scriptJoystick,
// or the file named by HOST_INPUT_SCRIPT, see docs/host-window.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/system/handle.hpp"
#include "host/system/status.hpp"

namespace host {

struct WindowTag;
using Window = Handle<WindowTag>;

enum class MessageType { KeyDown, KeyUp, Close, Destroy, Quit };

struct Message {
  MessageType type = MessageType::Quit;
  Window window;        // target; null for a quit posted to the thread
  int vk = 0;           // KeyDown, KeyUp: virtual-key code
  bool repeat = false;  // KeyDown: auto-repeat of a held key
  intptr_t code = 0;    // Quit: the exit code
};

// Virtual-key codes the game names (letters are their upper-case ASCII codes).
namespace vk {
constexpr int Escape = 0x1B;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int F1 = 0x70;
constexpr int F2 = 0x71;
}  // namespace vk

using WindowProcedure = intptr_t (*)(Window window, const Message& message);

// Registers a window class; only the name and the procedure matter. A duplicate name fails
// with AlreadyExists. Injection: "window.registerClass".
Status registerWindowClass(std::string_view name, WindowProcedure procedure);

// A hidden pop-up window of a registered class, title in CP932. Null when the class is unknown,
// the display cannot be opened (real) or on injection "window.create". The handle is one
// counted reference; the window lives until destroyed or the process ends.
Window createWindow(std::string_view className, std::string_view titleCp932, int x, int y, int width,
                    int height);

// Sends Destroy to the window's procedure, then destroys it; later calls through any handle
// to it fail with InvalidObject.
Status destroyWindow(Window window);

Status showWindow(Window window);
Status hideWindow(Window window);
// Re-presents the window's content (the display library's presentation, when installed).
Status updateWindow(Window window);
// No text-input or composition events for the window; key messages still flow.
Status disableTextInput(Window window);

// Display counter of the mouse cursor: +1 or -1 per call, visible while >= 0; returns it.
int showCursor(bool show);

// Never blocks: the next posted message, else the next input message, else false.
bool peekMessage(Message& out);
// Kept for the loop's shape; no effect.
void translateMessage(const Message& message);
// Calls the target window's procedure and returns its result; a message for a destroyed
// window is dropped (0). Quit is never dispatched.
intptr_t dispatchMessage(const Message& message);
// Close destroys the window (Destroy reaches its procedure first); anything else returns 0.
intptr_t defaultWindowProc(Window window, const Message& message);
// Appends Quit{code} to the posted messages.
void postQuit(int code);
// Appends the message, addressed to the window, to the posted messages; a null or destroyed
// window fails with InvalidObject.
Status postMessage(Window window, const Message& message);

// Entry vk holds 0x80 while that key is down as of the key messages already removed.
void keyboardState(uint8_t out[256]);

struct JoyState {
  uint32_t x = 32768;    // 0..65535, centre 32768
  uint32_t y = 32768;
  uint32_t buttons = 0;  // bit n-1 for button n
};

// Joystick 1. No joystick (or a detached one) fails with NotFound and leaves out centred with
// no buttons. Injection: "input.joystick.poll".
Status pollJoystick(JoyState& out);

namespace test {

// Headless input: each event enters the input queue when the fake clock reaches its time
// (events must be given in time order). Replaces any earlier script.
struct ScriptedInput {
  uint32_t timeMs = 0;
  MessageType type = MessageType::KeyDown;  // KeyDown, KeyUp or Close
  int vk = 0;
};
void scriptInput(std::vector<ScriptedInput> events);
// Adds one event after those already scripted (a driver that decides its input as it goes);
// its time must not lie before theirs.
void appendInput(ScriptedInput event);

// Headless joystick: the last entry whose time has come holds; before the first, none.
struct ScriptedJoystick {
  uint32_t timeMs = 0;
  bool present = true;
  uint32_t x = 32768;
  uint32_t y = 32768;
  uint32_t buttons = 0;
};
void scriptJoystick(std::vector<ScriptedJoystick> states);

// Reads a script file in the HOST_INPUT_SCRIPT format into the two scripts above.
Status loadInputScript(std::string_view path);

size_t postedCount();
size_t inputCount();
bool windowShown(Window window);
bool textInputEnabled(Window window);
int cursorCounter();

}  // namespace test

}  // namespace host
