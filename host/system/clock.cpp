/*
 * Serves time and random numbers from one static state record. In headless mode nowMs() and
 * sleepMs() work on a fake counter; otherwise they go to the system's monotonic clock and
 * nanosleep. Test setters write the same record, and a registered reset replaces it whole.
 */
#include "host/system/clock.hpp"

#include <cerrno>
#include <ctime>
#include <utility>

#include "host/system/backend.hpp"
#include "host/system/testing.hpp"

namespace host {
namespace {

struct ClockState {
  bool fakeStarted = false;  // the fake clock takes its start value at first use
  uint32_t fakeMs = 0;
  uint32_t autoAdvance = 0;
  std::optional<int64_t> calendar;
  uint32_t randomState = 1;
  int64_t draws = 0;
  int periodBalance = 0;
  std::function<void()> sleepHook;
};

ClockState& state() {
  static ClockState s;
  return s;
}

const struct Registrar {
  Registrar() {
    // Also drops the sleep hook and the fixed calendar time, and returns the generator to state 1.
    detail::registerReset([] { state() = ClockState{}; });
  }
} registrar;

uint32_t& fakeClock() {
  ClockState& s = state();
  // Read at first use, so options changed by a restart() after a reset still set the start value.
  if (!s.fakeStarted) {
    s.fakeStarted = true;
    s.fakeMs = startOptions().fakeClockStartMs;
  }
  return s.fakeMs;
}

uint32_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

}  // namespace

uint32_t nowMs() {
  if (!headless()) return monotonicMs();
  uint32_t& clock = fakeClock();
  // The caller gets the value before the step: at 100 with a step of 5, this read returns 100 and
  // the next 105.
  uint32_t now = clock;
  clock += state().autoAdvance;  // wraps at 2^32 like the real counter
  return now;
}

void sleepMs(uint32_t ms) {
  if (headless()) {
    if (state().sleepHook) state().sleepHook();
    fakeClock() += ms;
    return;
  }
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the unslept time back into left, so after a signal only the remainder is
  // slept.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void beginTimerPeriod(uint32_t) { ++state().periodBalance; }
void endTimerPeriod(uint32_t) { --state().periodBalance; }

int64_t calendarSeconds() {
  const ClockState& s = state();
  if (headless() && s.calendar) return *s.calendar;
  return static_cast<int64_t>(std::time(nullptr));
}

std::optional<LocalTime> localTime(int64_t seconds) {
  if (detail::shouldFail("clock.localTime")) return std::nullopt;
  time_t t = static_cast<time_t>(seconds);
  tm parts{};
  if (!localtime_r(&t, &parts)) return std::nullopt;
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void seedRandom(uint32_t seed) { state().randomState = seed; }

int random15() {
  ClockState& s = state();
  // From state 1 this gives 2745024, whose upper half makes the first result 41.
  s.randomState = s.randomState * 214013u + 2531011u;
  ++s.draws;
  return static_cast<int>((s.randomState >> 16) & 0x7FFFu);
}

namespace test {
void setClock(uint32_t ms) {
  // Without this mark the next fakeClock() call would overwrite ms with the start option.
  state().fakeStarted = true;
  state().fakeMs = ms;
}
void advanceClock(uint32_t ms) { fakeClock() += ms; }
void setAutoAdvance(uint32_t msPerRead) { state().autoAdvance = msPerRead; }
void setCalendarSeconds(int64_t seconds) { state().calendar = seconds; }
uint32_t peekClock() { return fakeClock(); }
int64_t randomDraws() { return state().draws; }
int timerPeriodBalance() { return state().periodBalance; }
}  // namespace test

namespace detail {
void setSleepHook(std::function<void()> hook) { state().sleepHook = std::move(hook); }
}  // namespace detail

}  // namespace host
