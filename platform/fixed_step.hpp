// The fixed-step clock of the 3D scenes (game, event, door): logic in steps of 16.66 ms on the
// millisecond clock held as a double, one render per call.
#pragma once

// Time of the last simulated step and the time not yet simulated, in milliseconds.
extern double g_LastTick;
extern double g_TickBacklog;

// 16.66 exactly, not 1000/60: the tick counts of the scenes depend on it.
constexpr double kTickStep = 16.66;

// Called after every logic tick when set (the replay tool's transcript); the game never sets it.
extern void (*g_TickObserver)();

// The millisecond clock as a double.
double CurrentTime();

// One call of a 3D scene: every whole step due runs `tick` (the count is fixed when the call
// begins), then `render` and the frame-rate meter run once; nothing runs when less than one
// step is due. Always true.
bool RunFixedStep(void (*tick)(), void (*render)());
