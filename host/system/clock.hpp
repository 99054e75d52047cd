// Millisecond clock, sleep, timer-period requests, calendar time and the game's random numbers.
//
// The real backend reads the monotonic clock; the headless backend reads a fake clock that only
// moves when a test moves it, when the program sleeps, or by a fixed step per read (auto advance).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace host {

// Milliseconds from an arbitrary origin, wrapping at 2^32.
uint32_t nowMs();

// Real: sleeps at least ms milliseconds. Headless: advances the fake clock by ms and returns.
void sleepMs(uint32_t ms);

// Timer-resolution requests: counted, otherwise no effect; unbalanced calls are allowed.
void beginTimerPeriod(uint32_t ms);
void endTimerPeriod(uint32_t ms);

// Wall-clock seconds since the epoch (headless: settable by tests).
int64_t calendarSeconds();

struct LocalTime {
  int year = 0;    // with century
  int month = 0;   // 1-12
  int day = 0;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-60
};

// The local broken-down time of a calendar time; empty when it cannot be computed.
// Injection: "clock.localTime".
std::optional<LocalTime> localTime(int64_t seconds);

// The game's own 15-bit generator, one per process:
// state = state * 214013 + 2531011 (mod 2^32), result = (state >> 16) & 0x7FFF.
// Unseeded it starts from state 1.
void seedRandom(uint32_t seed);
int random15();

namespace test {
// Fake clock (headless). The clock starts at StartOptions::fakeClockStartMs after each reset.
void setClock(uint32_t ms);
void advanceClock(uint32_t ms);
// Each nowMs() read advances the fake clock by msPerRead after reading (0 turns it off), so
// busy-waits on the clock end.
void setAutoAdvance(uint32_t msPerRead);
// Headless calendar time; until set, calendarSeconds() reads the real time.
void setCalendarSeconds(int64_t seconds);
// The fake clock's value, read without advancing it.
uint32_t peekClock();
// random15() calls since the last reset.
int64_t randomDraws();
// beginTimerPeriod calls minus endTimerPeriod calls since the last reset.
int timerPeriodBalance();
}  // namespace test

namespace detail {
// Headless: called at every sleepMs, before the fake clock moves (the main loop sleeps once after
// each scene call, so tools observe the game there). An empty hook removes it.
void setSleepHook(std::function<void()> hook);
}  // namespace detail

}  // namespace host
