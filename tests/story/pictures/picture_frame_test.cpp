// The picture scenes' frame loop: pacing on the fake clock, the quit message of a failing
// sub-step, and the copy to the screen that does nothing once the teardown has run.
#include "host/system/clock.hpp"
#include "host/window/window.hpp"
#include "tests/story/pictures/picture_fixture.hpp"

namespace pictures_test {
namespace {

int s_StepCalls;
bool s_StepResult;

bool RecordingStep() {
  ++s_StepCalls;
  return s_StepResult;
}
bool OtherStep() { return true; }
const PictureStep kSteps[] = {OtherStep, RecordingStep};

struct FrameLoop : PictureTest {
  void SetUp() override {
    PictureTest::SetUp();
    s_StepCalls = 0;
    s_StepResult = true;
    ASSERT_TRUE(host::ok(host::registerWindowClass("Velk", [](host::Window, const host::Message&) -> intptr_t { return 0; })));
    g_hWnd = host::createWindow("Velk", "Lets Play Game!", 0, 0, 640, 480);
    ASSERT_TRUE(host::ok(display.setMode(640, 480, 16)));
    g_PrimarySurface = *display.createPrimary();
    g_BackBuffer = *g_PrimarySurface.backBuffer();
  }
  void TearDown() override {
    host::release(g_BackBuffer);
    host::release(g_PrimarySurface);
    g_hWnd = host::Window();
    PictureTest::TearDown();
  }
};

struct Pacing {
  const char* what;
  uint32_t clock;      // the clock when the scene is called
  uint32_t frameTime;  // the scene's last frame time
  double period;
  uint32_t expected;   // the frame time the call stores
};

TEST_P(FrameLoop, WaitsForTheWholeMillisecondsOfItsPeriod) {
  // Every clock read advances the clock by 1 ms: the wait reads until the difference reaches the
  // period, and the frame time is the read after it.
  const Pacing cases[] = {
      {"title pace: 17 ms", 5000, 5000, kPictureFramePeriod, 5018},
      {"ending pace: 34 ms", 5000, 5000, kEndingFramePeriod, 5035},
      {"part of the period already gone", 5010, 5000, kPictureFramePeriod, 5018},
      {"long pause: no wait", 90000, 5000, kPictureFramePeriod, 90001},
      {"clock wrap", 0xFFFFFFF8u, 0xFFFFFFF8u, kPictureFramePeriod, 10},
  };
  for (const Pacing& c : cases) {
    host::test::setClock(c.clock);
    host::test::setAutoAdvance(1);
    uint32_t frameTime = c.frameTime;
    EXPECT_TRUE(RunPictureFrame(frameTime, c.period, kSteps, 1));
    host::test::setAutoAdvance(0);
    EXPECT_EQ(frameTime, c.expected) << c.what;
  }
  EXPECT_EQ(s_StepCalls, 5);
}

TEST_P(FrameLoop, EachFrameShowsTheCanvasStretchedOverTheScreen) {
  MakePicture(0, Pix(1, 2, 3));
  SetPixel(0, 319, 239, Pix(7, 7, 7));
  g_Pictures[0].src[0] = g_Pictures[0].dest[0] = host::Rect{0, 0, 320, 240};
  g_Pictures[0].src[1] = g_Pictures[0].dest[1] = host::Rect{0, 0, 640, 480};
  static const PictureStep steps[] = {[] {
    BlitCanvas();
    return true;
  }};
  uint32_t frameTime = 0;
  host::test::setClock(100);
  const int before = host::test::presentCount();
  RunPictureFrame(frameTime, kPictureFramePeriod, steps, 0);
  EXPECT_EQ(host::test::presentCount(), before + 1);
  const host::test::Image& shown = host::test::lastPresented();
  ASSERT_EQ(shown.width, 640);
  EXPECT_EQ(shown.at(0, 0), Pix(1, 2, 3));
  EXPECT_EQ(shown.at(637, 477), Pix(1, 2, 3));
  EXPECT_EQ(shown.at(638, 478), Pix(7, 7, 7));
  EXPECT_EQ(shown.at(639, 479), Pix(7, 7, 7));
}

TEST_P(FrameLoop, FailingStepPostsQuitAndNothingIsShownAfterTheTeardown) {
  s_StepResult = false;
  // The teardown has released the device's surfaces.
  host::release(g_BackBuffer);
  host::release(g_PrimarySurface);
  host::test::setClock(100);
  uint32_t frameTime = 0;
  const int before = host::test::presentCount();
  EXPECT_TRUE(RunPictureFrame(frameTime, kPictureFramePeriod, kSteps, 1));
  EXPECT_EQ(host::test::presentCount(), before);
  host::Message m;
  ASSERT_TRUE(host::peekMessage(m));
  EXPECT_EQ(m.type, host::MessageType::Quit);
  EXPECT_EQ(m.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FrameLoop, AllFormats());

}  // namespace
}  // namespace pictures_test
