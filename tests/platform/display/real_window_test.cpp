// The real `game` program on the X display test.sh provides: its window appears and an Esc
// typed through the X test extension ends it with exit code 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/game_process.hpp"
#include "tests/platform/title_pictures.hpp"
#include "tests/support/temp_dir.hpp"

// Last: Xlib's macros would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The top-level window whose name is the game's title, or 0.
Window FindGameWindow(Display* display, Window under) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) && name) {
    bool match = std::strcmp(name, "Lets Play Game!") == 0;
    XFree(name);
    if (match) return under;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindGameWindow(display, children[i]);
  if (children) XFree(children);
  return found;
}

// Other tests' windows come and go on the same server: a window gone between listing and
// asking is not an error here.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

bool Viewable(Display* display, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

TEST(RealWindow, OpensAndEndsOnEsc) {
  const char* x = std::getenv("DISPLAY");
  if (!x || !*x) GTEST_SKIP() << "no X display";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetErrorHandler(IgnoreXErrors);
  int eventBase, errorBase, major, minor;
  ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));

  support::TempDir dir;
  dir.write("dat/opt.dat", "[option]\nscreen=2\n");
  support::WriteTitlePictures(dir);
  pid_t pid = support::SpawnGame(dir.path(), {});
  ASSERT_GT(pid, 0);

  // Waits for the shown window, then types Esc until the program ends (a safety limit of 60 s
  // stops a program that never does).
  int status = 0;
  bool ended = false, sawWindow = false;
  const KeyCode esc = XKeysymToKeycode(display, XK_Escape);
  for (int i = 0; i < 600 && !ended; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    Window game = FindGameWindow(display, DefaultRootWindow(display));
    if (game && Viewable(display, game)) {
      sawWindow = true;
      XSetInputFocus(display, game, RevertToParent, CurrentTime);
      XTestFakeKeyEvent(display, esc, True, CurrentTime);
      XTestFakeKeyEvent(display, esc, False, CurrentTime);
      XSync(display, False);
    }
    usleep(100 * 1000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  XCloseDisplay(display);
  EXPECT_TRUE(sawWindow);
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
