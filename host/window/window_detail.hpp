// Inside host/window: the window record and the seams between the backend-independent queue
// (window.cpp), the headless script (input_script.cpp) and the SDL backend (sdl_backend.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "host/window/window.hpp"

struct SDL_Window;

namespace host::detail {

struct WindowRecord {
  std::string className;
  int x = 0, y = 0, width = 0, height = 0;
  bool shown = false;
  bool textInput = true;
  SDL_Window* native = nullptr;  // real backend only
  uint32_t nativeId = 0;
};

WindowRecord* windowRecord(Window window);
// The window that receives input: the newest live window (the game has one).
Window inputWindow();
// The window whose native id is given (real backend), null when none.
Window windowForNativeId(uint32_t id);

// Appends an input message (its target already set).
void enqueueInput(const Message& message);

// Headless script: moves every scripted event that is due into the input queue.
void feedScriptedInput();
Status scriptedJoystick(JoyState& out);
// Reads HOST_INPUT_SCRIPT once per process when the headless backend is used.
void loadInputScriptFromEnvironment();
void resetInputScript();

// Real backend (SDL). Each returns false / fails when SDL cannot do it.
bool sdlCreateWindow(WindowRecord& record, const std::string& titleUtf8);
void sdlDestroyWindow(WindowRecord& record);
void sdlShowWindow(WindowRecord& record, bool show);
void sdlStopTextInput();
void sdlShowCursor(bool show);
void sdlPumpEvents();
Status sdlPollJoystick(JoyState& out);
// Whether a window manager runs on the X display (x11_manager.cpp); true when it cannot tell.
bool x11WindowManagerRunning();
// Makes a lost X connection end the program at once (x11_manager.cpp): one line on standard
// error, exit status 1, no exit handler (they would go back to the dead connection). Silent in
// a box's own process, whose program reports it.
void installDisplayLossHandler();
// While it lives, a thread watches the X server through a connection of its own and ends the
// program (and the box's process) as a lost display does when the server goes away. For boxes:
// SDL shows one in a forked process and waits for it, and a box process that never gets to
// read its connection would leave the game waiting on a dead display (x11_manager.cpp).
class X11DisplayWatch {
 public:
  X11DisplayWatch();
  ~X11DisplayWatch();
  X11DisplayWatch(const X11DisplayWatch&) = delete;
  X11DisplayWatch& operator=(const X11DisplayWatch&) = delete;

 private:
  struct State;
  State* state_;
};

}  // namespace host::detail
