// The fixed-step clock of the 3D scenes on the fake clock.
#include <gtest/gtest.h>

#include "host/system/clock.hpp"
#include "tests/platform/shell/shell_fixture.hpp"

namespace {

int g_ticks;
int g_renders;
int g_resetAtTick;  // the tick (1-based) that sets g_LastTick to now, as a room change does

void Tick() {
  if (++g_ticks == g_resetAtTick) g_LastTick = CurrentTime();
}
void Render() { ++g_renders; }

struct ClockCase {
  const char* name;
  uint32_t lastTick;
  uint32_t now;
  int resetAtTick;
  int ticks;
  int renders;
  double lastTickAfter;
};

TEST_F(GameShell, FixedStepRunsEveryWholeStepThenRendersOnce) {
  const ClockCase cases[] = {
      {"less than one step", 1000, 1016, 0, 0, 0, 1000.0},
      {"one step", 1000, 1017, 0, 1, 1, 1016.66},
      {"two steps", 1000, 1040, 0, 2, 1, 1033.32},
      // 1000 / 16.66 = 60.02: sixty ticks, the rest owed to the next call.
      {"a one second stall", 1000, 2000, 0, 60, 1, 1000.0 + 60 * 16.66},
      // The reset puts g_LastTick at now; the tick itself and the 50 after it still advance it.
      {"reset in the middle of a catch-up", 1000, 2000, 10, 60, 1, 2000.0 + 51 * 16.66},
      // The clock wrapped past 2^32: the last step is pulled back to now, nothing is caught up.
      {"wrapped clock", 4294967290u, 5, 0, 0, 0, 5.0},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_ticks = g_renders = 0;
    g_resetAtTick = c.resetAtTick;
    g_LastTick = c.lastTick;
    host::test::setClock(c.now);
    EXPECT_TRUE(RunFixedStep(Tick, Render));
    EXPECT_EQ(g_ticks, c.ticks);
    EXPECT_EQ(g_renders, c.renders);
    EXPECT_NEAR(g_LastTick, c.lastTickAfter, 1e-6);
  }
}

TEST_F(GameShell, FixedStepAfterAResetPullsTheClockBackAndRunsNothing) {
  g_resetAtTick = 10;
  g_ticks = g_renders = 0;
  g_LastTick = 1000;
  host::test::setClock(2000);
  RunFixedStep(Tick, Render);
  ASSERT_GT(g_LastTick, 2000.0);
  g_ticks = g_renders = 0;
  host::test::setClock(2010);
  RunFixedStep(Tick, Render);
  EXPECT_EQ(g_ticks, 0);
  EXPECT_EQ(g_renders, 0);
  EXPECT_EQ(g_LastTick, 2010.0);
  EXPECT_EQ(g_TickBacklog, 0.0);
  // The 0.4 ms left after sixty steps stays owed.
  g_resetAtTick = 0;
  g_LastTick = 0;
  host::test::setClock(1000);
  RunFixedStep(Tick, Render);
  EXPECT_NEAR(g_TickBacklog, 1000 - 60 * 16.66, 1e-9);
}

}  // namespace
