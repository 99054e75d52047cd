// Whether a window manager runs on the X display, and what a lost display does. Kept apart from
// the other window sources: Xlib's macros (Status, None, Bool) clash with the host's names, so
// Xlib comes last.
#include "host/window/window_detail.hpp"

#include <unistd.h>

#include "host/system/termination.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host::detail {

bool x11WindowManagerRunning() {
  ::Display* x = XOpenDisplay(nullptr);
  if (!x) return true;  // cannot tell: behave as under a window manager
  // A manager following the desktop conventions names its check window on the root window.
  bool running = false;
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success) {
      running = type == XA_WINDOW && count == 1;
      if (data) XFree(data);
    }
  }
  XCloseDisplay(x);
  return running;
}

namespace {

// Xlib ends the program after this returns, through exit(): its exit handlers would go back into
// the dead connection (and spin there) or wait on locks; so it never returns.
int onDisplayLost(::Display*) {
  if (inModalChild()) ::_exit(1);
  endProcessNow("host: the connection to the display was lost; the game ends", 1);
}

}  // namespace

void installDisplayLossHandler() { XSetIOErrorHandler(onDisplayLost); }

}  // namespace host::detail
