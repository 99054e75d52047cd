#include "platform/fixed_step.hpp"

#include <cmath>

#include "host/system/clock.hpp"
#include "platform/fps_meter.hpp"

double g_LastTick;
double g_TickBacklog;
void (*g_TickObserver)();

double CurrentTime() { return static_cast<double>(host::nowMs()); }

bool RunFixedStep(void (*tick)(), void (*render)()) {
  // A clock behind the last step (catch-up ticks after a reset, or the 32-bit clock wrapped)
  // pulls the last step back to now.
  if (CurrentTime() < g_LastTick) g_LastTick = CurrentTime();
  g_TickBacklog = std::fabs(CurrentTime() - g_LastTick);
  if (g_TickBacklog < kTickStep) return true;
  // No cap on the catch-up: events rely on catching up their loading time. A tick that resets
  // g_LastTick does not end the loop; the next call pulls it back.
  do {
    g_TickBacklog -= kTickStep;
    tick();
    if (g_TickObserver) g_TickObserver();
    g_LastTick += kTickStep;
  } while (g_TickBacklog >= kTickStep);
  render();
  UpdateFpsMeter();
  return true;
}
