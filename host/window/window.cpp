/*
 * Runs the game's windows on one process-wide queue and a pool of records reached through handles.
 * A class has to be registered before createWindow accepts it; the record then keeps the class
 * name, and dispatchMessage and destroyWindow find the procedure through that name. Each
 * peekMessage call lets the backend in use, SDL or the headless script, add its input and then
 * hands out one message. The backends reach the queue through the functions in detail, and those
 * in test read its state. Nothing here takes a lock, so calls must not overlap between threads.
 */
#include "host/window/window.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/system/backend.hpp"
#include "host/system/codepage.hpp"
#include "host/system/testing.hpp"
#include "host/window/native.hpp"
#include "host/window/window_detail.hpp"

namespace host {
namespace {

using detail::WindowRecord;

// The comparator std::less<> lets classes be searched with a string_view without building a
// string.
struct Queue {
  std::map<std::string, WindowProcedure, std::less<>> classes;
  std::deque<Message> posted;
  std::deque<Message> input;
  uint8_t keys[256] = {};
  int cursor = 0;
  std::function<void(Window)> updateHook;
};

Queue& queue() {
  static Queue q;
  return q;
}

ObjectPool<WindowRecord, WindowTag>& windows() {
  static ObjectPool<WindowRecord, WindowTag> pool("window");
  return pool;
}

// The record holds its SDL window as a raw pointer, so each one is closed before clear() drops the
// records. Classes go only after the windows that name them.
void resetWindowing() {
  Queue& q = queue();
  windows().forEach([](Window, WindowRecord& r) {
    if (r.native) detail::sdlDestroyWindow(r);
  });
  windows().clear();
  auto hook = std::move(q.updateHook);
  q = Queue{};
  q.updateHook = std::move(hook);  // installed once by the display library, not per test
  detail::resetInputScript();
}

// Headless end of the process: the windows go as they would with the process, then what is
// still alive is written to the file named by HOST_LIVE_REPORT (one "kind=count" per line), so
// a test running the real program can see that the game released everything else.
void headlessExit() {
  windows().clear();
  const char* path = std::getenv("HOST_LIVE_REPORT");
  if (!path || !*path) return;
  if (std::FILE* f = std::fopen(path, "w")) {
    for (const std::string& k : test::liveKinds()) std::fprintf(f, "%s\n", k.c_str());
    std::fclose(f);
  }
}

// Constructing this object hands the reset function over during static initialisation; it carries
// no data.
const struct Registrar {
  Registrar() { detail::registerReset(resetWindowing); }
} registrar;

Status withRecord(Window w, const std::function<void(WindowRecord&)>& f) {
  WindowRecord* r = windows().get(w);
  if (!r) return Status::InvalidObject;
  f(*r);
  return Status::Ok;
}

void applyKey(const Message& m) {
  // Guards the index into the 256-entry table; a key message with a code outside it changes
  // nothing.
  if (m.vk < 0 || m.vk > 255) return;
  if (m.type == MessageType::KeyDown) queue().keys[m.vk] = 0x80;
  if (m.type == MessageType::KeyUp) queue().keys[m.vk] = 0;
}

}  // namespace

namespace detail {

WindowRecord* windowRecord(Window window) { return windows().get(window); }

Window inputWindow() {
  Window newest;
  windows().forEach([&](Window w, WindowRecord&) {
    // The highest id wins: with ids 3 and 5 live the result is 5, and with no window it stays the
    // null handle.
    if (!newest || w.id > newest.id) newest = w;
  });
  return newest;
}

Window windowForNativeId(uint32_t id) {
  Window found;
  windows().forEach([&](Window w, WindowRecord& r) {
    if (r.nativeId == id) found = w;
  });
  return found;
}

void enqueueInput(const Message& message) { queue().input.push_back(message); }

void setUpdateHook(std::function<void(Window)> hook) { queue().updateHook = std::move(hook); }

SDL_Window* nativeWindow(Window window) {
  WindowRecord* r = windows().get(window);
  return r ? r->native : nullptr;
}

Window gameWindow() { return inputWindow(); }

}  // namespace detail

Status registerWindowClass(std::string_view name, WindowProcedure procedure) {
  if (detail::shouldFail("window.registerClass")) return Status::Failed;
  if (!procedure || name.empty()) return Status::InvalidArgument;
  auto& classes = queue().classes;
  if (classes.find(name) != classes.end()) return Status::AlreadyExists;
  classes.emplace(std::string(name), procedure);
  return Status::Ok;
}

Window createWindow(std::string_view className, std::string_view titleCp932, int x, int y, int width,
                    int height) {
  if (detail::shouldFail("window.create")) return {};
  if (queue().classes.find(className) == queue().classes.end()) return {};
  if (width <= 0 || height <= 0) return {};
  // The record enters the pool only at the end, so when SDL fails the unique_ptr frees it and no
  // handle to it exists.
  auto record = std::make_unique<WindowRecord>();
  record->className = std::string(className);
  record->x = x;
  record->y = y;
  record->width = width;
  record->height = height;
  // The function-local static makes the exit handler register once, at the first headless window,
  // however many follow.
  if (headless()) {
    // The pool exists before the handler is registered, so it is still there when it runs.
    static const bool exitHandler = (windows(), std::atexit(headlessExit), true);
    (void)exitHandler;
    detail::loadInputScriptFromEnvironment();
  } else if (!detail::sdlCreateWindow(*record, cp932ToUtf8(titleCp932))) {
    return {};
  }
  return windows().create(std::move(record));
}

Status destroyWindow(Window window) {
  WindowRecord* r = windows().get(window);
  if (!r) return Status::InvalidObject;
  // The lookup needs no check: createWindow demands a registered class, and classes are dropped
  // only by the reset, after the windows. The pointer is copied out because the call below may
  // free the record.
  auto procedure = queue().classes.find(r->className)->second;
  procedure(window, Message{MessageType::Destroy, window});
  r = windows().get(window);  // the procedure may have destroyed it already
  if (!r) return Status::Ok;
  if (r->native) detail::sdlDestroyWindow(*r);
  windows().destroy(window);
  return Status::Ok;
}

Status showWindow(Window window) {
  return withRecord(window, [](WindowRecord& r) {
    r.shown = true;
    if (r.native) detail::sdlShowWindow(r, true);
  });
}

Status hideWindow(Window window) {
  return withRecord(window, [](WindowRecord& r) {
    r.shown = false;
    if (r.native) detail::sdlShowWindow(r, false);
  });
}

Status updateWindow(Window window) {
  if (!windows().valid(window)) return Status::InvalidObject;
  if (queue().updateHook) queue().updateHook(window);
  return Status::Ok;
}

Status disableTextInput(Window window) {
  return withRecord(window, [](WindowRecord& r) {
    r.textInput = false;
    if (r.native) detail::sdlStopTextInput();
  });
}

int showCursor(bool show) {
  // The counter starts at 0, visible. Two hides bring it to -2, so two shows are needed before the
  // cursor returns.
  int& c = queue().cursor;
  c += show ? 1 : -1;
  if (!headless()) detail::sdlShowCursor(c >= 0);
  return c;
}

bool peekMessage(Message& out) {
  Queue& q = queue();
  // Input is gathered before the posted messages are looked at, so it keeps arriving in its queue
  // even while posted ones are returned.
  if (headless())
    detail::feedScriptedInput();
  else
    detail::sdlPumpEvents();
  if (!q.posted.empty()) {
    out = q.posted.front();
    q.posted.pop_front();
    return true;
  }
  if (!q.input.empty()) {
    out = q.input.front();
    q.input.pop_front();
    applyKey(out);
    return true;
  }
  return false;
}

void translateMessage(const Message&) {}

intptr_t dispatchMessage(const Message& message) {
  if (message.type == MessageType::Quit) return 0;
  WindowRecord* r = windows().get(message.window);
  if (!r) return 0;
  return queue().classes.find(r->className)->second(message.window, message);
}

intptr_t defaultWindowProc(Window window, const Message& message) {
  if (message.type == MessageType::Close) destroyWindow(window);
  return 0;
}

void postQuit(int code) {
  Message m;
  m.type = MessageType::Quit;
  m.code = code;
  queue().posted.push_back(m);
}

Status postMessage(Window window, const Message& message) {
  if (!windows().valid(window)) return Status::InvalidObject;
  // The copy is readdressed, so a window already set in the caller's message is ignored. A key
  // message posted this way leaves the key table alone, since only the input branch of peekMessage
  // calls applyKey.
  Message m = message;
  m.window = window;
  queue().posted.push_back(m);
  return Status::Ok;
}

void keyboardState(uint8_t out[256]) {
  // The size comes from the table because out is really a pointer here, and its sizeof would be
  // that of a pointer.
  std::memcpy(out, queue().keys, sizeof queue().keys);
}

Status pollJoystick(JoyState& out) {
  // Reset first, so that an injected failure also leaves the stick centred.
  out = JoyState{};
  if (detail::shouldFail("input.joystick.poll")) return Status::Failed;
  return headless() ? detail::scriptedJoystick(out) : detail::sdlPollJoystick(out);
}

namespace test {

size_t postedCount() { return queue().posted.size(); }
size_t inputCount() { return queue().input.size(); }

bool windowShown(Window window) {
  WindowRecord* r = windows().get(window);
  return r && r->shown;
}

bool textInputEnabled(Window window) {
  WindowRecord* r = windows().get(window);
  return r && r->textInput;
}

int cursorCounter() { return queue().cursor; }

}  // namespace test

}  // namespace host
