/*
 * Checks the host layer's 15-bit random generator, its 32-bit millisecond clock, the timer period
 * count and calendar time against exact numbers. The clock, generator and counters sit behind free
 * functions, so a test sets the state it needs through host::test and then reads the result
 * through the public calls. Most clock tests start with setClock for that reason. Exact values are
 * possible because the headless clock moves only when a sleep, an advance or an auto-advance step
 * moves it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/system/backend.hpp"
#include "host/system/clock.hpp"
#include "host/system/testing.hpp"

namespace {

TEST(Random, FollowsTheLinearCongruentialStepForEachSeed) {
  struct Case {
    uint32_t seed;
    std::vector<int> first;
  };
  const Case cases[] = {
      {1, {41, 18467, 6334, 26500, 19169}},
      {0, {38, 7719, 21238, 2437, 8855}},
      {12345, {7584, 19164, 25795, 22125, 5828}},
      {0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308}},
  };
  for (const Case& c : cases) {
    host::seedRandom(c.seed);
    std::vector<int> got;
    for (size_t i = 0; i < c.first.size(); ++i) got.push_back(host::random15());
    EXPECT_EQ(got, c.first) << "seed " << c.seed;
  }
  // Four seeds with five draws each give 20. Reseeding inside the loop does not restart the count,
  // and the count must be 0 when the test begins.
  EXPECT_EQ(host::test::randomDraws(), 20);
}

TEST(Random, UnseededStartsAsSeedOneAndResetRestoresIt) {
  EXPECT_EQ(host::random15(), 41);
  host::seedRandom(99);
  host::random15();
  host::test::resetAll();
  EXPECT_EQ(host::test::randomDraws(), 0);
  EXPECT_EQ(host::random15(), 41);
}

TEST(FakeClock, StartsAtTheStartOptionValue) {
  host::StartOptions options;
  options.fakeClockStartMs = 123456;
  host::test::restart(host::Backend::Headless, options);
  host::test::resetAll();
  EXPECT_EQ(host::nowMs(), 123456u);
  EXPECT_EQ(host::nowMs(), 123456u);  // nothing moves it by itself
}

TEST(FakeClock, SleepAndAdvanceMoveItAndItWrapsAtTwoToThe32) {
  host::test::setClock(0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x10 is 2^32, which leaves 0 in 32 bits.
  host::sleepMs(0x10);
  EXPECT_EQ(host::nowMs(), 0u);
  host::test::setClock(0xFFFFFFFFu);
  host::test::advanceClock(5);
  EXPECT_EQ(host::nowMs(), 4u);
  // Elapsed time computed by unsigned subtraction survives the wrap.
  uint32_t before = 0xFFFFFF00u;
  host::test::setClock(before);
  host::sleepMs(0x200);
  EXPECT_EQ(host::nowMs() - before, 0x200u);
}

TEST(FakeClock, AutoAdvanceEndsABusyWait) {
  host::test::setClock(0xFFFFFFFAu);
  host::test::setAutoAdvance(3);
  uint32_t start = host::nowMs();
  int reads = 0;
  while (host::nowMs() - start < 30) ++reads;
  EXPECT_EQ(reads, 9);
  host::test::setAutoAdvance(0);
  uint32_t a = host::nowMs();
  EXPECT_EQ(host::nowMs(), a);
}

TEST(FakeClock, PeekAndTheSleepHookLeaveTheClockAlone) {
  host::test::setClock(100);
  host::test::setAutoAdvance(1);
  EXPECT_EQ(host::test::peekClock(), 100u);
  EXPECT_EQ(host::test::peekClock(), 100u);
  std::vector<uint32_t> seen;
  host::detail::setSleepHook([&] { seen.push_back(host::test::peekClock()); });
  host::sleepMs(1);
  host::sleepMs(5);
  host::detail::setSleepHook(nullptr);
  host::sleepMs(1);
  EXPECT_EQ(seen, (std::vector<uint32_t>{100, 101}));
  // 100 + 1 + 5 + 1 is 107: peeking added nothing, and this read returns before its own
  // auto-advance step. The hook saw 100 and 101 because it runs before the sleep moves the clock.
  EXPECT_EQ(host::nowMs(), 107u);
}

TEST(TimerPeriod, CountsBalanceAndAllowsUnbalancedCalls) {
  host::beginTimerPeriod(1);
  host::beginTimerPeriod(1);
  host::endTimerPeriod(1);
  EXPECT_EQ(host::test::timerPeriodBalance(), 1);
  host::endTimerPeriod(1);
  host::endTimerPeriod(1);
  EXPECT_EQ(host::test::timerPeriodBalance(), -1);
}

TEST(Calendar, SettableHeadlessAndLocalTimeBreaksItDown) {
  host::test::setCalendarSeconds(86400 * 365);
  EXPECT_EQ(host::calendarSeconds(), 86400 * 365);
  auto t = host::localTime(host::calendarSeconds());
  ASSERT_TRUE(t.has_value());
  // 365 days after the epoch is 1 January 1971 in UTC, but still 31 December 1970 in zones west of
  // it, so the checks accept both years.
  EXPECT_GE(t->year, 1970);
  EXPECT_LE(t->year, 1971);
  EXPECT_GE(t->month, 1);
  EXPECT_LE(t->month, 12);
  EXPECT_GE(t->day, 1);
}

TEST(Calendar, InjectedLocalTimeFailureIsEmpty) {
  host::test::injectFailure("clock.localTime");
  EXPECT_FALSE(host::localTime(0).has_value());
  EXPECT_TRUE(host::localTime(0).has_value());
}

}  // namespace
