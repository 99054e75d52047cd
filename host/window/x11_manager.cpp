// Whether a window manager runs on the X display, and what a lost display does. Kept apart from
// the other window sources: Xlib's macros (Status, None, Bool) clash with the host's names, so
// Xlib comes last.
#include "host/window/window_detail.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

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

constexpr const char* kDisplayLost = "host: the connection to the display was lost; the game ends";

// Xlib ends the program after this returns, through exit(): its exit handlers would go back into
// the dead connection (and spin there) or wait on locks; so it never returns.
int onDisplayLost(::Display*) {
  if (inModalChild()) ::_exit(1);
  endProcessNow(kDisplayLost, 1);
}

}  // namespace

void installDisplayLossHandler() { XSetIOErrorHandler(onDisplayLost); }

// The watching thread only polls the connection's socket; Xlib is called on this thread alone.
// A new connection with no windows and no requests gets nothing from the server, so anything to
// read is either the server's hang-up or, never expected, data left alone.
struct X11DisplayWatch::State {
  ::Display* x = nullptr;
  std::atomic<bool> stop{false};
  std::thread watcher;
};

namespace {

bool serverGone(int fd) {
  pollfd p{fd, POLLIN | POLLRDHUP, 0};
  if (::poll(&p, 1, 100) <= 0) return false;
  if (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) return true;
  char c;
  if (::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return true;
  ::usleep(100 * 1000);  // data nobody reads: do not spin on it
  return false;
}

}  // namespace

X11DisplayWatch::X11DisplayWatch() : state_(new State) {
  state_->x = XOpenDisplay(nullptr);
  if (!state_->x) return;  // no X server: nothing to watch
  const int fd = ConnectionNumber(state_->x);
  State* st = state_;
  st->watcher = std::thread([st, fd] {
    while (!st->stop.load()) {
      if (serverGone(fd)) endWithModalBox(kDisplayLost, 1);
    }
  });
}

X11DisplayWatch::~X11DisplayWatch() {
  if (state_->watcher.joinable()) {
    state_->stop.store(true);
    state_->watcher.join();
  }
  if (state_->x) XCloseDisplay(state_->x);
  delete state_;
}

}  // namespace host::detail
