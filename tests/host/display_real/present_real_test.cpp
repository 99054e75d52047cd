// The primary shown in a real window: full-screen over the desktop, scaled keeping its aspect.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "host/display/display.hpp"
#include "host/display/display_detail.hpp"
#include "host/render/render.hpp"
#include "host/window/window.hpp"
#include "tests/support/private_x_server.hpp"

// Last: Xlib's macros would clash with the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
struct LeakCheckOff {
  LeakCheckOff() { __lsan_disable(); }
  ~LeakCheckOff() { __lsan_enable(); }
};
#else
struct LeakCheckOff {};
#endif

intptr_t Procedure(host::Window, const host::Message&) { return 0; }

// The real backend's window titled "present", shown exclusive with a 640 x 480 16-bit primary;
// all of it released in order at the end of the test.
struct ShownPrimary {
  // The system's GL driver, loaded for the window and unloaded at exit, leaves allocations that
  // LeakSanitizer cannot attribute to any module; they are not this program's.
  LeakCheckOff off;
  host::Window window;
  host::Display display;
  host::Surface primary;

  // False when the display cannot be opened.
  bool open() {
    host::test::restart(host::Backend::Real);
    EXPECT_TRUE(host::ok(host::registerWindowClass("VelkPresent", Procedure)));
    window = host::createWindow("VelkPresent", "present", 0, 0, 640, 480);
    if (!window) return false;
    host::showWindow(window);
    display = host::Display::create();
    EXPECT_TRUE(host::ok(display.setCooperation(window, host::Cooperation::Exclusive)));
    EXPECT_TRUE(host::ok(display.setMode(640, 480, 16)));
    if (auto p = display.createPrimary()) primary = *p;
    return static_cast<bool>(primary);
  }
  ~ShownPrimary() {
    host::detail::setPresenter(nullptr);  // drops the renderer before its window goes
    host::release(primary);
    host::release(display);
    if (window) host::destroyWindow(window);
    host::test::restart(host::Backend::Headless);
  }
};

TEST(RealPresentation, PrimaryFillsTheDesktopKeepingItsAspect) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  ShownPrimary shown;
  if (!shown.open()) GTEST_SKIP() << "the display cannot be opened";
  ASSERT_TRUE(host::ok(shown.primary.fill(std::nullopt, 0xF800)));
  const host::test::PresentArea a = host::test::presentArea();
  EXPECT_GE(a.outputWidth, 640);
  EXPECT_GE(a.outputHeight, 480);
  const host::Rect want = host::detail::fitRect(640, 480, a.outputWidth, a.outputHeight);
  EXPECT_EQ(std::tie(a.shown.left, a.shown.top, a.shown.right, a.shown.bottom),
            std::tie(want.left, want.top, want.right, want.bottom));
  EXPECT_EQ(host::test::lastPresented().at(320, 240), 0xF800);
}

// The X window named `title` under `under`, or 0.
::Window FindWindow(::Display* x, ::Window under, const char* title) {
  char* name = nullptr;
  if (XFetchName(x, under, &name) && name) {
    const bool match = std::string(name) == title;
    XFree(name);
    if (match) return under;
  }
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindWindow(x, children[i], title);
  if (children) XFree(children);
  return found;
}

// The window's attributes once the server has mapped it (soon after it is shown), or as last seen.
XWindowAttributes WaitUntilMapped(::Display* x, ::Window shown) {
  XWindowAttributes a{};
  for (int i = 0; i < 100 && (!XGetWindowAttributes(x, shown, &a) || a.map_state != IsViewable); ++i) {
    host::Message m;
    while (host::peekMessage(m)) {
    }
    usleep(20 * 1000);
  }
  return a;
}

// Under a bare X server (no window manager grants the full-screen state) the window covers the
// screen and shows the whole frame in it, scaled by the largest factor that fits and centred,
// with black bars (here at the sides of a wide screen): read back from the X server, quadrant by
// quadrant.
TEST(RealPresentation, WithoutAWindowManagerTheWholeFrameFillsTheScreen) {
  if (!support::StartPrivateXServer("1600x900x24")) GTEST_SKIP() << "no Xvfb";
  ShownPrimary primary;
  if (!primary.open()) GTEST_SKIP() << "the display cannot be opened";
  ::Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  struct Quadrant {
    host::Rect area;
    uint16_t colour;  // 5-6-5
    unsigned long rgb;
  };
  const Quadrant quadrants[] = {
      {{0, 0, 320, 240}, 0xF800, 0xFF0000},
      {{320, 0, 640, 240}, 0x07E0, 0x00FF00},
      {{0, 240, 320, 480}, 0x001F, 0x0000FF},
      {{320, 240, 640, 480}, 0xFFFF, 0xFFFFFF},
  };
  const int screenW = DisplayWidth(x, DefaultScreen(x)), screenH = DisplayHeight(x, DefaultScreen(x));
  ::Window shown = FindWindow(x, DefaultRootWindow(x), "present");
  ASSERT_NE(shown, 0u);
  const XWindowAttributes a = WaitUntilMapped(x, shown);
  ASSERT_EQ(a.map_state, IsViewable);
  for (const Quadrant& q : quadrants) ASSERT_TRUE(host::ok(primary.primary.fill(q.area, q.colour)));
  XSync(x, False);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.width, screenW);
  EXPECT_EQ(a.height, screenH);
  XImage* image = XGetImage(x, shown, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  // The frame at scale min(W / 640, H / 480), centred; sampled a few pixels inside each edge.
  const double scale = std::min(a.width / 640.0, a.height / 480.0);
  const int left = static_cast<int>((a.width - 640 * scale) / 2), top = static_cast<int>((a.height - 480 * scale) / 2);
  auto at = [&](int fx, int fy) {
    return XGetPixel(image, left + static_cast<int>(fx * scale), top + static_cast<int>(fy * scale)) & 0xFFFFFF;
  };
  // Each channel full or empty; the driver may round a full 5- or 6-bit channel to 0xFE.
  for (const Quadrant& q : quadrants) {
    SCOPED_TRACE(q.colour);
    EXPECT_EQ(at(q.area.left + 2, q.area.top + 2) & 0xF0F0F0, q.rgb & 0xF0F0F0);
    EXPECT_EQ(at(q.area.right - 3, q.area.bottom - 3) & 0xF0F0F0, q.rgb & 0xF0F0F0);
  }
  ASSERT_GT(left, 2);  // 1600 x 900: the frame is 1200 pixels wide
  EXPECT_EQ(XGetPixel(image, 1, a.height / 2) & 0xFFFFFF, 0u) << "the bar at the left";
  EXPECT_EQ(XGetPixel(image, a.width - 2, a.height / 2) & 0xFFFFFF, 0u) << "the bar at the right";
  XDestroyImage(image);
  XCloseDisplay(x);
}

// A frame of one colour (the first frames of the game are black) shows as the scaled picture
// would: the colour over the frame's area, black bars beside it, and exactly the pixels of a frame
// that differs from it only in one far pixel. Each frame follows a different one, so that a fill
// left out or put in the wrong place shows. Through SDL's renderer and through the 3D renderer's
// GL context (the game's way, once its device exists).
class OneColourFrame : public testing::TestWithParam<bool> {};

TEST_P(OneColourFrame, ShowsAsTheScaledPicture) {
  if (!support::StartPrivateXServer("1600x900x24")) GTEST_SKIP() << "no Xvfb";
  ShownPrimary primary;
  if (!primary.open()) GTEST_SKIP() << "the display cannot be opened";
  ASSERT_TRUE(!GetParam() || host::rendererActive());
  ::Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const ::Window shown = FindWindow(x, DefaultRootWindow(x), "present");
  ASSERT_NE(shown, 0u);
  const XWindowAttributes a = WaitUntilMapped(x, shown);
  ASSERT_EQ(a.map_state, IsViewable);
  struct Frame {
    uint16_t colour;  // 5-6-5
    bool otherPixel;  // the bottom right pixel in another colour
    unsigned long rgb;  // each channel's top four bits (the driver may round the lower ones)
  };
  const Frame frames[] = {
      {0x8410, true, 0x808080}, {0x8410, false, 0x808080}, {0xF800, false, 0xF00000}, {0x07FF, true, 0x00F0F0},
      {0x07FF, false, 0x00F0F0}, {0x001F, false, 0x0000F0}, {0x0000, false, 0x000000}, {0x4208, false, 0x404040},
  };
  // 1600 x 900: the frame is 1200 x 900 from x = 200.
  const int left = 200, right = 1400;
  const int inside[][2] = {{left, 0}, {right - 1, 0}, {left, 899}, {800, 450}, {right - 40, 880}};
  const int bars[][2] = {{0, 0}, {left - 1, 450}, {right, 899}, {1599, 0}};
  std::map<uint16_t, unsigned long> shownBefore;  // each colour's exact pixel when first shown
  for (const Frame& f : frames) {
    SCOPED_TRACE(testing::Message() << std::hex << f.colour << (f.otherPixel ? " with another pixel" : ""));
    ASSERT_TRUE(host::ok(primary.primary.fill(std::nullopt, f.colour)));
    if (f.otherPixel) {
      ASSERT_TRUE(host::ok(primary.primary.fill(host::Rect{639, 479, 640, 480}, f.colour ^ 0xFFFF)));
    }
    XSync(x, False);
    XImage* image = XGetImage(x, shown, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long exact = XGetPixel(image, 800, 450) & 0xFFFFFF;
    if (!shownBefore.count(f.colour)) shownBefore[f.colour] = exact;
    EXPECT_EQ(exact, shownBefore[f.colour]) << "shown as before";
    for (const auto& p : inside)
      EXPECT_EQ(XGetPixel(image, p[0], p[1]) & 0xFFFFFF, exact) << p[0] << "," << p[1];
    EXPECT_EQ(exact & 0xF0F0F0, f.rgb);
    for (const auto& p : bars) EXPECT_EQ(XGetPixel(image, p[0], p[1]) & 0xFFFFFF, 0u) << p[0] << "," << p[1];
    XDestroyImage(image);
  }
  XCloseDisplay(x);
}

INSTANTIATE_TEST_SUITE_P(Presenter, OneColourFrame, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Gl" : "SdlRenderer"; });

// A window manager announces itself the desktop's way: a check window named on the root window
// and on itself. Under one, the exclusive window asks it for the full-screen state (a client
// message to the root window); on a bare X server nobody would grant it, and the window, already
// over the whole screen, does not ask.
class FullScreenState : public testing::TestWithParam<bool> {};

TEST_P(FullScreenState, AskedForOnlyWhereAWindowManagerRuns) {
  const bool manager = GetParam();
  if (!support::StartPrivateXServer("1024x768x24")) GTEST_SKIP() << "no Xvfb";
  ::Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const ::Window root = DefaultRootWindow(x);
  if (manager) {
    const ::Window check = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom name = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    for (::Window on : {root, check})
      XChangeProperty(x, on, name, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
  }
  // Requests to a window manager are client messages sent to the root window; this connection
  // sees them without taking the manager's place.
  XSelectInput(x, root, SubstructureNotifyMask);
  XSync(x, False);
  ShownPrimary primary;
  if (!primary.open()) GTEST_SKIP() << "the display cannot be opened";
  const ::Window shown = FindWindow(x, root, "present");
  ASSERT_NE(shown, 0u);
  XSync(x, False);
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const Atom fullScreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
  bool asked = false;
  XEvent e;
  while (XCheckTypedEvent(x, ClientMessage, &e)) {
    const XClientMessageEvent& m = e.xclient;
    // data: action (1 adds), first property, second property
    if (m.window == shown && m.message_type == state && m.data.l[0] == 1 &&
        (static_cast<Atom>(m.data.l[1]) == fullScreen || static_cast<Atom>(m.data.l[2]) == fullScreen))
      asked = true;
  }
  EXPECT_EQ(asked, manager);
  XCloseDisplay(x);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FullScreenState, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Present" : "Absent"; });

}  // namespace
