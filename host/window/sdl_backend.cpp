// The real backend of host/window on SDL2: the window, key events mapped onto virtual-key
// codes, the close request, focus loss, the cursor, text input and joystick 1.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "host/system/backend.hpp"
#include "host/system/message_box.hpp"
#include "host/system/termination.hpp"
#include "host/window/native.hpp"
#include "host/window/window_detail.hpp"

namespace host::detail {
namespace {

struct SdlState {
  bool videoTried = false;
  bool videoUp = false;
  bool askFullscreen = true;  // whether anybody grants the full-screen state (see sdlCreateWindow)
  bool joystickTried = false;
  SDL_Joystick* joystick = nullptr;
  std::set<int> down;  // virtual keys reported down and not yet up
  bool quitSignalTaken = false;
};

SdlState& sdl() {
  static SdlState s;
  return s;
}

bool ensureVideo() {
  SdlState& s = sdl();
  if (s.videoTried) return s.videoUp;
  s.videoTried = true;
  // The quit signals are the host's (termination.hpp), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "host: cannot open the display (%s); set HOST_BACKEND=headless to run without one\n",
                 SDL_GetError());
    return false;
  }
  // With no display SDL falls back to its invisible drivers; unless asked for by name, that is
  // no display at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!asked || !*asked) && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::fprintf(stderr, "host: cannot open the display (no display found); set HOST_BACKEND=headless to run without one\n");
    return false;
  }
  installDisplayLossHandler();  // again: in case the video driver installed one of its own
  s.videoUp = true;
  return true;
}

// Layout-aware key codes onto the platform's virtual-key codes; 0 for keys the game never sees.
int virtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + (k - SDLK_F1);
  switch (k) {
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_RETURN: return 0x0D;
    case SDLK_SPACE: return 0x20;
    case SDLK_TAB: return 0x09;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    case SDLK_LALT: case SDLK_RALT: return 0x12;
    default: return 0;
  }
}

void key(Window w, MessageType type, int vk, bool repeat) {
  Message m;
  m.type = type;
  m.window = w;
  m.vk = vk;
  m.repeat = repeat;
  enqueueInput(m);
}

void closeAtExit() {
  SdlState& s = sdl();
  if (s.joystick) SDL_JoystickClose(s.joystick);
  s.joystick = nullptr;
  SDL_Quit();
}

// The game's real message box. A topmost box stands over the game window while that is shown;
// with no display SDL cannot show it and message_box writes it to standard error instead.
// On X, SDL shows it in a process of its own; a quit signal meanwhile ends both (ModalScope).
bool showSdlBox(const std::string& text, const std::string& caption, BoxStyle style) {
  SDL_Window* parent = nullptr;
  Window game = gameWindow();
  if (style == BoxStyle::Topmost && game && windowRecord(game)->shown) parent = nativeWindow(game);
  bool shown;
  {
    ModalScope modal;
    // SDL shows a box on X when its video runs there, and before that whenever a display is named.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool onX = driver ? std::strcmp(driver, "x11") == 0 : std::getenv("DISPLAY") != nullptr;
    std::optional<X11DisplayWatch> watch;
    if (onX) watch.emplace();
    shown = SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), parent) == 0;
  }
  // A box that ended because the display went away: reading the game's connection meets the
  // loss, and the display-loss handler ends the program.
  if (!shown && sdl().videoUp) SDL_PumpEvents();
  return shown;
}

// Installed before main, so that even the box refusing a second instance (shown before any
// window exists) is SDL's own.
const bool boxInstalled = (setMessageBoxHook(showSdlBox), true);

// The real backend ends on quit signals and on the loss of its display (termination.hpp).
const bool endingsInstalled = (onRealStart([] {
                                 installQuitSignals();
                                 installDisplayLossHandler();
                               }),
                               true);

}  // namespace

bool sdlCreateWindow(WindowRecord& record, const std::string& titleUtf8) {
  if (!ensureVideo()) return false;
  // The full-screen mode is emulated: a borderless window over the whole desktop, never a mode
  // change. GL-capable when the system offers GL, so the renderer may draw into it.
  // Made at the desktop's size: without a window manager nobody grants the full-screen state,
  // and a window of the asked size would stay small while SDL reports (and the presenters fill)
  // the desktop's size. There the state is not asked for at all: the borderless window at the
  // desktop's size already covers the screen, and SDL would wait a tenth of a second for an
  // answer each time the window is shown or its state changes.
  SdlState& s = sdl();
  const char* driver = SDL_GetCurrentVideoDriver();
  s.askFullscreen = !driver || std::strcmp(driver, "x11") != 0 || x11WindowManagerRunning();
  const Uint32 flags =
      SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | (s.askFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Rect area{record.x, record.y, record.width, record.height};
  SDL_Rect desktop;
  if (SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) area = desktop;
  SDL_Window* w = SDL_CreateWindow(titleUtf8.c_str(), area.x, area.y, area.w, area.h, flags | SDL_WINDOW_OPENGL);
  if (!w) w = SDL_CreateWindow(titleUtf8.c_str(), area.x, area.y, area.w, area.h, flags);
  if (!w) {
    std::fprintf(stderr, "host: cannot create the window (%s)\n", SDL_GetError());
    return false;
  }
  static const bool exitHandler = (std::atexit(closeAtExit), true);
  (void)exitHandler;
  record.native = w;
  record.nativeId = SDL_GetWindowID(w);
  return true;
}

void sdlDestroyWindow(WindowRecord& record) {
  SDL_DestroyWindow(record.native);
  record.native = nullptr;
  record.nativeId = 0;
}

void sdlShowWindow(WindowRecord& record, bool show) {
  if (show) {
    SDL_ShowWindow(record.native);
    SDL_RaiseWindow(record.native);
  } else {
    SDL_HideWindow(record.native);
  }
}

void setGameWindowExclusive(bool on) {
  SDL_Window* window = nativeWindow(gameWindow());
  if (!window) return;
  SDL_SetWindowBordered(window, on ? SDL_FALSE : SDL_TRUE);
  if (sdl().askFullscreen) SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void sdlStopTextInput() {
  if (sdl().videoUp) SDL_StopTextInput();
}

void sdlShowCursor(bool show) {
  if (sdl().videoUp) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void sdlPumpEvents() {
  SdlState& s = sdl();
  // A quit signal closes the game window, as the window manager's close does; before any window
  // exists it ends the loop directly.
  if (const int sig = quitSignal(); sig != 0 && !s.quitSignalTaken) {
    s.quitSignalTaken = true;
    if (Window w = inputWindow())
      key(w, MessageType::Close, 0, false);
    else
      postQuit(128 + sig);
  }
  if (!s.videoUp) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int vk = virtualKey(e.key.keysym.sym);
        if (!vk) break;
        bool pressed = e.type == SDL_KEYDOWN;
        if (pressed) s.down.insert(vk); else s.down.erase(vk);
        key(windowForNativeId(e.key.windowID), pressed ? MessageType::KeyDown : MessageType::KeyUp, vk,
            pressed && e.key.repeat != 0);
        break;
      }
      case SDL_WINDOWEVENT: {
        Window w = windowForNativeId(e.window.windowID);
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          key(w, MessageType::Close, 0, false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys released while another window has the focus would stay down otherwise.
          for (int vk : s.down) key(w, MessageType::KeyUp, vk, false);
          s.down.clear();
        }
        break;
      }
      case SDL_QUIT:
        key(inputWindow(), MessageType::Close, 0, false);
        break;
      default:
        break;
    }
  }
}

Status sdlPollJoystick(JoyState& out) {
  SdlState& s = sdl();
  // Joystick 1 is the first joystick attached when the game first asks for it.
  if (!s.joystickTried) {
    s.joystickTried = true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 && SDL_NumJoysticks() > 0) s.joystick = SDL_JoystickOpen(0);
  }
  if (!s.joystick) return Status::NotFound;
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(s.joystick)) return Status::NotFound;
  out.x = static_cast<uint32_t>(SDL_JoystickGetAxis(s.joystick, 0) + 32768);
  out.y = static_cast<uint32_t>(SDL_JoystickGetAxis(s.joystick, 1) + 32768);
  int buttons = SDL_JoystickNumButtons(s.joystick);
  for (int i = 0; i < buttons && i < 32; ++i)
    if (SDL_JoystickGetButton(s.joystick, i)) out.buttons |= 1u << i;
  return Status::Ok;
}

}  // namespace host::detail
