#include "tests/host/dialogs_display/x_keyboard.hpp"

#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace support {

void TypeIntoFocusedWindow(const std::string& text) {
  ::Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  auto press = [x](KeySym sym, bool control) {
    const KeyCode code = XKeysymToKeycode(x, sym);
    const bool shift = XkbKeycodeToKeysym(x, code, 0, 0) != sym;
    const KeyCode shiftKey = XKeysymToKeycode(x, XK_Shift_L), controlKey = XKeysymToKeycode(x, XK_Control_L);
    if (control) XTestFakeKeyEvent(x, controlKey, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(x, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(x, shiftKey, False, CurrentTime);
    if (control) XTestFakeKeyEvent(x, controlKey, False, CurrentTime);
    XSync(x, False);
    usleep(150 * 1000);  // the location field's completion settles before the next key
  };
  // Waits (at most 30 s) for a window to be shown: on this server only the chooser. Without a
  // window manager the keyboard goes to the window under the pointer, so the pointer moves there.
  for (int i = 0; i < 300; ++i) {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    ::Window shown = 0;
    XWindowAttributes a{};
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
      for (unsigned k = 0; k < count && !shown; ++k)
        if (XGetWindowAttributes(x, children[k], &a) && a.map_state == IsViewable && a.c_class == InputOutput &&
            a.width > 1)
          shown = children[k];
      if (children) XFree(children);
    }
    if (shown) {
      XWarpPointer(x, None, shown, 0, 0, 0, 0, a.width / 2, a.height / 2);
      XSync(x, False);
      break;
    }
    usleep(100 * 1000);
  }
  usleep(300 * 1000);
  press(XK_l, true);
  for (char c : text) {
    const char name[2] = {c, 0};
    const KeySym sym = c == '/' ? XK_slash : c == '-' ? XK_minus : c == '.' ? XK_period : c == '_' ? XK_underscore
                                                                                         : XStringToKeysym(name);
    press(sym, false);
  }
  usleep(800 * 1000);  // the location field completes what was typed
  press(XK_Return, false);
  XCloseDisplay(x);
}

}  // namespace support
