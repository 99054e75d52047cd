// The primary shown in a real window: full-screen over the desktop, scaled keeping its aspect.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "host/display/display.hpp"
#include "host/display/display_detail.hpp"
#include "host/window/window.hpp"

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

TEST(RealPresentation, PrimaryFillsTheDesktopKeepingItsAspect) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  // The system's GL driver, loaded for the window and unloaded at exit, leaves allocations that
  // LeakSanitizer cannot attribute to any module; they are not this program's.
  [[maybe_unused]] LeakCheckOff off;
  host::test::restart(host::Backend::Real);
  ASSERT_TRUE(host::ok(host::registerWindowClass("VelkPresent", Procedure)));
  host::Window window = host::createWindow("VelkPresent", "present", 0, 0, 640, 480);
  if (!window) {
    host::test::restart(host::Backend::Headless);
    GTEST_SKIP() << "the display cannot be opened";
  }
  host::showWindow(window);
  host::Display d = host::Display::create();
  ASSERT_TRUE(host::ok(d.setCooperation(window, host::Cooperation::Exclusive)));
  ASSERT_TRUE(host::ok(d.setMode(640, 480, 16)));
  host::Surface primary = *d.createPrimary();
  ASSERT_TRUE(host::ok(primary.fill(std::nullopt, 0xF800)));
  const host::test::PresentArea a = host::test::presentArea();
  EXPECT_GE(a.outputWidth, 640);
  EXPECT_GE(a.outputHeight, 480);
  const host::Rect want = host::detail::fitRect(640, 480, a.outputWidth, a.outputHeight);
  EXPECT_EQ(std::tie(a.shown.left, a.shown.top, a.shown.right, a.shown.bottom),
            std::tie(want.left, want.top, want.right, want.bottom));
  EXPECT_EQ(host::test::lastPresented().at(320, 240), 0xF800);

  host::detail::setPresenter(nullptr);  // drops the renderer before its window goes
  host::release(primary);
  host::release(d);
  host::destroyWindow(window);
  host::test::restart(host::Backend::Headless);
}

}  // namespace
