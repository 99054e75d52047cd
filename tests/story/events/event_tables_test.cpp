// The event scripts' forms and step tables against the story's own tables, row by row, and the
// caption steps played: each caption shows on the frames of its window, each step lasts to its
// advance frame, keeps the time within its hold, loop or jump, and sets its time on advancing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "story/event_script.hpp"
#include "tests/story/events/event_fixture.hpp"

namespace event_test {
namespace {

// Expected form of one event, compared field by field with EventForms. The floats are compared
// exactly, so a speed here has to be the same literal as in the story's table.
struct Form {
  float baseSpeed, floor;  // kNoFloor: none
  // Index of the final step, inclusive: the caption count runs from 0 through it, so event 1 with
  // 6 has seven steps.
  int lastStep;
  bool skippable;
  int fadeIn;
};

// Indexed by event number, so a row's position is its key; inserting or moving a row shifts the
// expectations of the events after it.
const Form kForms[kEventCount] = {
    {0.06f, 1.0f, 14, true, 4},     {0.05f, 2.0f, 6, true, 4},      {0.03f, 1.0f, 33, true, 4},
    {0.05f, kNoFloor, 21, true, 4}, {0.05f, 1.0f, 5, false, 4},     {0.06f, kNoFloor, 24, true, 4},
    {0.07f, 1.0f, 15, true, 4},     {0.04f, 1.0f, 5, false, 1},     {0.03f, 1.0f, 3, false, 4},
    {0.05f, kNoFloor, 21, false, 4}, {0.06f, kNoFloor, 8, true, 4},
};

// The opening step: 'S' time set to a, 'H' hold a, 'L' loop a-b, '+' a added, '*' the script's own.
struct Opening {
  // Selects which of a and b are compared. Under '*' neither is, and the zeros in such a row are
  // only filler.
  char rule;
  float a, b;
};
// Also indexed by event number. Event 7's {'L', 1, 3} expects a limit of 3 and a value of 1: past
// 3 the time returns to 1. Event 4's {'H', 1, 0} expects 1 for both, and its b is not read.
const Opening kOpenings[kEventCount] = {
    {'*', 0, 0}, {'S', 2, 0}, {'+', 0.09f, 0}, {'S', 0, 0}, {'H', 1, 0}, {'H', 0, 0},
    {'H', 1, 0}, {'L', 1, 3}, {'L', 1, 3},     {'S', 0, 0}, {'S', 0, 0},
};

// Steps the scripts run themselves: prologue, time-driven steps, cuts and pauses.
const std::vector<int> kOwnSteps[kEventCount] = {
    {0, 5, 13}, {5}, {32}, {8}, {}, {23}, {}, {4}, {2, 3}, {1, 2, 7, 12, 20}, {1, 4, 7},
};

// Added per tick during the last step's fade-out.
const float kLastAdded[kEventCount] = {0, 0, 0.07f, 0, 0, 0, 0, 0, 0, -0.04f, -0.04f};

// A mark rather than a speed, well outside the real ones, which stay below 0.1 here. The table
// test skips the speed comparison for a row that carries it.
constexpr float kByScript = 1000.0f;  // an added speed that depends on the time, run by the script
// The rows' real times are not negative, so -1 cannot be mistaken for one. The table test compares
// it directly with timeOnAdvance, so the story's table has to use the same value for an unchanged
// time.
constexpr float kKeep = -1.0f;        // time on advancing: unchanged

// A caption step: added speed, time rule ('H' hold a; 'L' loop a-b, back to a past b; 'J' jump
// a->b, to b past a), caption and window, advance frame, time on advancing.
struct Row {
  // Together they address EventSteps[event][step]; the step is the index in the event's table, not
  // a count of captions.
  int event, step;
  float added;
  char rule;
  // For 'H' only a counts and b stays 0. For 'L' the limit is b, for 'J' it is a; LimitAndValue
  // does the translation.
  float a, b;
  // Frames count from 1 at the step's first tick and the window includes both ends. With 21, 119
  // and 161 the caption shows on 99 frames, after 20 empty ones and before 42 more, and the 161st
  // tick is the step's last.
  int caption, from, to, advanceAt;
  float onAdvance;
};

// Gaps in an event's step numbers are the steps that are not captions: event 3 has no row for step
// 8 because the script runs that one itself. The rows are also counted per event, so a forgotten
// or doubled row fails the count even when the other rows match.
const Row kRows[] = {
    // Event 0.
    {0, 1, kByScript, 'H', 6, 0, 14, 21, 119, 161, kKeep},
    {0, 2, 0, 'H', 6, 0, 15, 21, 119, 161, kKeep},
    {0, 3, 0, 'J', 12, 16, 16, 21, 119, 161, kKeep},
    {0, 4, 0, 'H', 17, 0, 17, 21, 119, 161, kKeep},
    {0, 6, 0, 'H', 58, 0, 20, 21, 119, 161, kKeep},
    {0, 7, 0, 'H', 60, 0, 21, 21, 119, 161, kKeep},
    {0, 8, 0, 'H', 60, 0, 22, 21, 119, 161, kKeep},
    {0, 9, 0, 'H', 61, 0, 23, 21, 119, 161, kKeep},
    {0, 10, 0, 'H', 63, 0, 24, 21, 119, 161, kKeep},
    {0, 11, 0, 'H', 65, 0, 25, 21, 119, 161, kKeep},
    {0, 12, 0, 'H', 67, 0, 26, 21, 119, 161, kKeep},
    // Event 1.
    {1, 1, 0, 'L', 2, 4, 27, 21, 139, 181, kKeep},
    {1, 2, 0, 'L', 2, 4, 28, 21, 159, 201, kKeep},
    {1, 3, 0, 'L', 2, 4, 29, 21, 139, 181, kKeep},
    {1, 4, 0, 'H', 5, 0, 17, 21, 119, 161, 6},
    // Event 2.
    {2, 1, 0.09f, 'H', 19, 0, 30, 41, 159, 201, 27},
    {2, 2, 0, 'H', 29, 0, 31, 21, 139, 181, 31},
    {2, 3, -0.01f, 'H', 33, 0, 78, 21, 179, 221, 27},
    {2, 4, 0, 'H', 29, 0, 32, 21, 139, 181, 27},
    {2, 5, 0, 'H', 29, 0, 33, 21, 139, 181, kKeep},
    {2, 6, 0.02f, 'H', 33, 0, 34, 21, 139, 181, 38},
    {2, 7, 0.02f, 'H', 41, 0, 35, 21, 179, 221, kKeep},
    {2, 8, 0.02f, 'H', 43, 0, 36, 21, 179, 221, 27},
    {2, 9, 0, 'H', 29, 0, 37, 21, 179, 221, 27},
    {2, 10, 0, 'H', 29, 0, 38, 21, 139, 181, 27},
    {2, 11, 0, 'H', 29, 0, 39, 21, 139, 181, 27},
    {2, 12, 0, 'H', 29, 0, 40, 21, 179, 221, kKeep},
    {2, 13, -0.01f, 'H', 33, 0, 78, 21, 179, 221, 27},
    {2, 14, 0, 'H', 29, 0, 41, 21, 139, 181, 27},
    {2, 15, 0, 'H', 29, 0, 42, 21, 139, 181, 27},
    {2, 16, 0, 'H', 29, 0, 43, 21, 139, 181, 38},
    {2, 17, 0.01f, 'H', 43, 0, 138, 21, 139, 181, 27},
    {2, 18, 0, 'H', 29, 0, 139, 21, 159, 201, 27},
    {2, 19, 0, 'H', 29, 0, 140, 21, 159, 201, 27},
    {2, 20, 0, 'H', 29, 0, 141, 21, 199, 241, 27},
    {2, 21, 0, 'H', 29, 0, 142, 21, 159, 201, 27},
    {2, 22, 0, 'H', 29, 0, 143, 21, 199, 241, 38},
    {2, 23, 0.02f, 'H', 41, 0, 144, 21, 139, 181, kKeep},
    {2, 24, 0, 'H', 43, 0, 145, 21, 139, 181, 27},
    {2, 25, 0, 'H', 29, 0, 146, 21, 139, 181, kKeep},
    {2, 26, 0.02f, 'H', 33, 0, 147, 21, 139, 181, kKeep},
    {2, 27, 0.02f, 'H', 33, 0, 148, 21, 179, 221, 27},
    {2, 28, 0, 'H', 29, 0, 149, 21, 139, 181, 27},
    {2, 29, 0, 'H', 29, 0, 150, 21, 159, 201, 19},
    {2, 30, -0.01f, 'H', 21, 0, 44, 21, 179, 221, 29},
    {2, 31, 0.02f, 'H', 33, 0, 45, 21, 139, 181, 50},
    // Event 3.
    {3, 1, kByScript, 'L', 2, 4, 46, 21, 159, 181, 4},
    {3, 2, 0, 'H', 5, 0, 47, 21, 159, 181, kKeep},
    {3, 3, 0.02f, 'L', 5, 7, 48, 21, 159, 181, 7},
    {3, 4, 0, 'H', 9, 0, 49, 21, 139, 161, kKeep},
    {3, 5, 0.02f, 'H', 10, 0, 50, 21, 159, 181, kKeep},
    {3, 6, 0, 'H', 12, 0, 51, 21, 139, 161, kKeep},
    {3, 7, 0.02f, 'H', 14, 0, 52, 21, 139, 161, kKeep},
    {3, 9, -0.02f, 'H', 17, 0, 54, 21, 159, 181, kKeep},
    {3, 10, 0, 'H', 19, 0, 55, 21, 139, 161, kKeep},
    {3, 11, 0.02f, 'H', 20, 0, 56, 21, 139, 161, kKeep},
    {3, 12, 0.02f, 'H', 21, 0, 57, 21, 159, 181, kKeep},
    {3, 13, 0.02f, 'H', 22, 0, 58, 21, 159, 181, 17},
    {3, 14, -0.02f, 'H', 20, 0, 59, 21, 159, 181, kKeep},
    {3, 15, 0.02f, 'H', 21, 0, 60, 21, 159, 181, kKeep},
    {3, 16, 0.02f, 'H', 22, 0, 61, 21, 159, 181, kKeep},
    {3, 17, 0.02f, 'H', 28, 0, 62, 21, 159, 181, kKeep},
    {3, 18, 0.02f, 'L', 29, 31, 63, 21, 159, 181, kKeep},
    {3, 19, 0, 'H', 33, 0, 64, 21, 179, 221, kKeep},
    {3, 20, -0.02f, 'H', 34, 0, 65, 21, 179, 221, kKeep},
    // Event 4.
    {4, 1, 0, 'L', 1, 3, 66, 21, 139, 181, kKeep},
    {4, 2, 0, 'L', 1, 3, 67, 21, 139, 181, kKeep},
    {4, 3, 0.04f, 'H', 5, 0, 68, 21, 139, 181, kKeep},
    {4, 4, 0.02f, 'H', 9, 0, 69, 1, 119, 161, kKeep},
    // Event 5.
    {5, 1, 0, 'H', 4, 0, 70, 21, 139, 181, kKeep},
    {5, 2, -0.02f, 'H', 7, 0, 71, 21, 139, 181, 5},
    {5, 3, 0, 'H', 7, 0, 72, 21, 139, 181, kKeep},
    {5, 4, kByScript, 'H', 10, 0, 73, 21, 139, 181, kKeep},
    {5, 5, 0, 'H', 15, 0, 74, 21, 139, 181, kKeep},
    {5, 6, 0, 'H', 18, 0, 75, 21, 139, 181, kKeep},
    {5, 7, 0, 'H', 20, 0, 76, 21, 139, 181, 13},
    {5, 8, 0, 'H', 15, 0, 77, 21, 139, 181, kKeep},
    {5, 9, 0, 'H', 15, 0, 78, 21, 139, 181, kKeep},
    {5, 10, 0, 'H', 18, 0, 79, 21, 139, 181, kKeep},
    {5, 11, 0, 'H', 18, 0, 80, 21, 139, 181, kKeep},
    {5, 12, 0, 'H', 20, 0, 81, 21, 139, 181, 12},
    {5, 13, 0, 'H', 15, 0, 82, 21, 139, 181, kKeep},
    {5, 14, 0, 'H', 17, 0, 83, 21, 139, 181, 8},
    {5, 15, 0, 'H', 12, 0, 84, 21, 139, 181, 22},
    {5, 16, 0, 'H', 13, 0, 85, 21, 139, 181, kKeep},
    {5, 17, 0, 'H', 15, 0, 86, 21, 139, 181, kKeep},
    {5, 18, 0, 'H', 18, 0, 87, 21, 139, 181, 8},
    {5, 19, 0, 'H', 12, 0, 88, 21, 139, 181, 22},
    {5, 20, 0, 'H', 23, 0, 89, 21, 139, 181, kKeep},
    {5, 21, 0, 'H', 25, 0, 90, 21, 139, 181, kKeep},
    {5, 22, 0, 'H', 27, 0, 91, 21, 139, 181, kKeep},
    // Event 6.
    {6, 1, 0, 'H', 2, 0, 92, 21, 139, 181, kKeep},
    {6, 2, 0, 'H', 3, 0, 93, 21, 139, 181, kKeep},
    {6, 3, 0, 'H', 4, 0, 94, 21, 139, 181, kKeep},
    {6, 4, 0, 'H', 6, 0, 95, 21, 139, 181, kKeep},
    {6, 5, 0, 'H', 7, 0, 96, 21, 139, 181, kKeep},
    {6, 6, 0, 'H', 9, 0, 97, 21, 139, 181, kKeep},
    {6, 7, 0, 'H', 14, 0, 98, 21, 139, 181, kKeep},
    {6, 8, 0, 'H', 15, 0, 99, 21, 139, 181, kKeep},
    {6, 9, 0, 'H', 16, 0, 100, 21, 139, 181, kKeep},
    {6, 10, 0, 'H', 17, 0, 101, 21, 139, 181, kKeep},
    {6, 11, 0, 'H', 17, 0, 102, 21, 139, 181, kKeep},
    {6, 12, 0, 'H', 22, 0, 103, 21, 139, 181, kKeep},
    {6, 13, 0, 'H', 22, 0, 104, 21, 139, 181, kKeep},
    {6, 14, 0, 'H', 23, 0, 105, 21, 139, 181, kKeep},
    // Event 7.
    {7, 1, 0, 'L', 1, 3, 106, 21, 119, 161, kKeep},
    {7, 2, 0, 'L', 1, 3, 107, 21, 119, 161, kKeep},
    {7, 3, 0, 'H', 6, 0, 108, 21, 119, 161, kKeep},
    // Event 8.
    {8, 1, 0, 'L', 1, 3, 110, 21, 139, 181, kKeep},
    // Event 9.
    {9, 3, -0.02f, 'H', 24, 0, 114, 21, 179, 181, kKeep},
    {9, 4, -0.02f, 'H', 25, 0, 115, 21, 179, 181, 21},
    {9, 5, 0, 'H', 23, 0, 116, 21, 179, 181, kKeep},
    {9, 6, -0.03f, 'H', 25, 0, 118, 21, 179, 181, 19},
    {9, 8, -0.02f, 'H', 25, 0, 119, 21, 179, 181, 23},
    {9, 9, -0.02f, 'H', 24, 0, 120, 21, 179, 181, kKeep},
    {9, 10, -0.02f, 'H', 25, 0, 121, 21, 179, 181, 26},
    {9, 11, 0.04f, 'H', 27, 0, 122, 21, 119, 141, kKeep},
    {9, 13, 0, 'H', 39, 0, 124, 21, 179, 181, kKeep},
    {9, 14, 0, 'H', 41, 0, 125, 21, 179, 181, kKeep},
    {9, 15, 0, 'H', 51, 0, 126, 21, 179, 181, kKeep},
    {9, 16, 0, 'H', 52, 0, 127, 21, 179, 181, kKeep},
    {9, 17, 0, 'H', 54, 0, 128, 21, 179, 181, 50},
    {9, 18, 0, 'H', 54, 0, 129, 21, 179, 181, 50},
    {9, 19, 0, 'H', 54, 0, 130, 21, 179, 181, kKeep},
    // Event 10.
    {10, 2, 0, 'H', 37, 0, 132, 21, 179, 181, kKeep},
    {10, 3, 0, 'H', 37, 0, 133, 21, 179, 181, kKeep},
    {10, 5, 0, 'H', 39, 0, 134, 21, 179, 181, kKeep},
    {10, 6, 0, 'H', 40, 0, 135, 21, 179, 181, kKeep},
};

// The time limit and the value a rule sets past it.
std::pair<float, float> LimitAndValue(const Row& r) {
  // Brings the three letters to the single form the story's table uses, a limit and the value set
  // once the time is above it. Both tests go through here, so they read a rule in the same way.
  switch (r.rule) {
    case 'H': return {r.a, r.a};
    // The loop's upper end is the limit and its lower end the value: 'L' with 2 and 4 gives limit
    // 4, value 2.
    case 'L': return {r.b, r.a};
    // Here the value lies above the limit: event 0's step 3 gives limit 12, value 16. The time may
    // therefore stand past its limit, but only at exactly 16.
    default: return {r.a, r.b};  // 'J'
  }
}

// Checks the tables as data, without running a script: the form, then step 0, then the last step,
// then the steps marked as the script's own.
TEST(EventTables, FormsOpeningsAndLastStepsFollowTheStory) {
  for (int n = 0; n < kEventCount; ++n) {
    SCOPED_TRACE("event " + std::to_string(n));
    const ScriptForm& f = EventForms[n];
    EXPECT_EQ(f.baseSpeed, kForms[n].baseSpeed);
    EXPECT_EQ(f.floor, kForms[n].floor);
    EXPECT_EQ(f.lastStep, kForms[n].lastStep);
    EXPECT_EQ(f.skippable, kForms[n].skippable);
    EXPECT_EQ(f.fadeIn, kForms[n].fadeIn);

    const ScriptStep& open = EventSteps[n][0];
    const Opening& o = kOpenings[n];
    // A special opening has no table values to compare, so only its kind is checked.
    if (o.rule == '*') {
      EXPECT_EQ(open.kind, StepKind::Special);
    } else {
      EXPECT_EQ(open.kind, StepKind::Opening);
      EXPECT_EQ(open.added, o.rule == '+' ? o.a : 0.0f);
      // 'H' and 'L' both become Above and differ only in their values: a hold sets the limit
      // itself, a loop sets something lower. '+' lets the time run on with no rule, and is the one
      // opening whose added speed is not zero.
      EXPECT_EQ(open.rule, o.rule == 'S' ? TimeRule::Set : o.rule == '+' ? TimeRule::None : TimeRule::Above);
      // Set applies without a condition, so there is a value to compare but no limit.
      if (o.rule == 'S') {
        EXPECT_EQ(open.value, o.a);
      }
      if (o.rule == 'H') {
        // Comparing pairs reports limit and value in one failure; for a hold both are a.
        EXPECT_EQ(std::make_pair(open.limit, open.value), std::make_pair(o.a, o.a));
      }
      if (o.rule == 'L') {
        EXPECT_EQ(std::make_pair(open.limit, open.value), std::make_pair(o.b, o.a));
      }
    }
    const ScriptStep& last = EventSteps[n][f.lastStep];
    // Event 8 ends in a step its script runs itself, so its entry in kLastAdded is not consulted.
    if (n == 8) {
      EXPECT_EQ(last.kind, StepKind::Special);  // the slow fade-out with its caption
    } else {
      EXPECT_EQ(last.kind, StepKind::Last);
      EXPECT_EQ(last.added, kLastAdded[n]);
    }
    // These entries fix only the kind; what such a step does is not part of this table check.
    for (int k : kOwnSteps[n]) EXPECT_EQ(EventSteps[n][k].kind, StepKind::Special) << "step " << k;
  }
}

TEST(EventTables, EveryCaptionStepFollowsItsRow) {
  // Counts the rows per event while they are checked; the loop at the end compares the counts with
  // the caption steps found in the story's table.
  int rows[kEventCount] = {};
  for (const Row& r : kRows) {
    SCOPED_TRACE("event " + std::to_string(r.event) + " step " + std::to_string(r.step));
    ++rows[r.event];
    const ScriptStep& s = EventSteps[r.event][r.step];
    EXPECT_EQ(s.kind, StepKind::Caption);
    // For these rows the speed changes with the time, so no single number in the table could be
    // expected.
    if (r.added != kByScript) {
      EXPECT_EQ(s.added, r.added);
    }
    const auto [limit, value] = LimitAndValue(r);
    // Hold, loop and jump all use the same rule; limit and value alone tell them apart.
    EXPECT_EQ(s.rule, TimeRule::Above);
    EXPECT_EQ(s.limit, limit);
    EXPECT_EQ(s.value, value);
    EXPECT_EQ(s.caption, r.caption);
    EXPECT_EQ(s.from, r.from);
    EXPECT_EQ(s.to, r.to);
    EXPECT_EQ(s.advanceAt, r.advanceAt);
    EXPECT_EQ(s.timeOnAdvance, r.onAdvance);
  }
  // No caption step beyond the rows.
  for (int n = 0; n < kEventCount; ++n) {
    int caption = 0;
    // The comparison adds 0 or 1 for each step. Event 1 gives 4 over steps 0 to 6: its opening,
    // its own step 5 and its last step are not captions. This catches a caption step added to the
    // story without a row here.
    for (int k = 0; k <= EventForms[n].lastStep; ++k) caption += EventSteps[n][k].kind == StepKind::Caption;
    EXPECT_EQ(caption, rows[n]) << "event " << n;
  }
}

// Adds nothing to the fixture; it gives the played test a suite name of its own beside the table
// tests.
class EventTablesPlayed : public EventStage {};

// Each event played through: every caption step of the rows, tick by tick.
TEST_F(EventTablesPlayed, CaptionStepsKeepTheirWindowsLengthsAndTimes) {
  for (int n = 0; n < kEventCount; ++n) {
    SCOPED_TRACE("event " + std::to_string(n));
    // All events play within one test, so globals left by the previous event have to be reset
    // before the next one starts.
    ResetEventGlobals();
    // Gives each event the same clock reading at its start, so the result does not depend on how
    // long the events before it ran.
    host::test::setClock(5000);
    struct Tick {
      // One record per tick: the step as it was before the tick, the message and time as they were
      // after it.
      int step, message;
      float time;
    };
    std::vector<Tick> ticks;
    StartEvent(n);
    // An event is over when the scene or the event number changes. The cap of 20000 ticks keeps a
    // script that does not finish from hanging the test; the length checks then run on what was
    // recorded.
    while (g_Scene == 2 && g_EventNo == n && ticks.size() < 20000) {
      // Read before the tick because the tick may advance the step. Read afterwards, the advancing
      // tick would count for the next step, and each length would be one short.
      const int step = g_EventStep[n];
      TickEvent(n);
      ticks.push_back({step, g_EventMessage, g_EventTime});
    }
    for (const Row& r : kRows) {
      if (r.event != n) continue;
      SCOPED_TRACE("step " + std::to_string(r.step));
      // Rows are checked after the whole event has been recorded, so each row scans the full list
      // for its own step's ticks.
      const auto [limit, value] = LimitAndValue(r);
      std::vector<int> shownAt, window;
      // Spells out the expected frames, such as 21, 22 and so on to 119, for a direct comparison
      // with the frames seen.
      for (int f = r.from; f <= r.to; ++f) window.push_back(f);
      int length = 0;
      for (size_t i = 0; i < ticks.size(); ++i) {
        const Tick& t = ticks[i];
        if (t.step != r.step) continue;
        // Raised before it is used, so the step's first tick is frame 1, as in the rows.
        ++length;
        // Outside its window a caption step has to show nothing: a message other than this caption
        // or 0 fails on the frame where it appears.
        if (t.message == r.caption) shownAt.push_back(length);
        else EXPECT_EQ(t.message, 0) << "frame " << length;
        // True on the step's last tick: the next record belongs to another step or there is none.
        // The size test comes first so that the element past the end is not read.
        const bool advancing = i + 1 == ticks.size() || ticks[i + 1].step != r.step;
        // On this tick the new time has already replaced the held one and may lie above the limit.
        // Event 2's step 2 holds 29 but leaves 31, so the ordinary check would fail there.
        if (advancing && r.onAdvance != kKeep) {
          EXPECT_EQ(t.time, r.onAdvance);
        } else {
          // Up to the limit any time is accepted, since the speed decides how fast it gets there;
          // above it only the rule's value is. A step that keeps its time is held to this on its
          // advancing tick too.
          EXPECT_TRUE(t.time <= limit || t.time == value) << "frame " << length << " time " << t.time;
        }
      }
      EXPECT_EQ(length, r.advanceAt);
      // Comparing whole lists catches a caption that starts late, ends early or drops out in
      // between, not just a wrong number of frames.
      EXPECT_EQ(shownAt, window);
    }
    // Releases this event before the next turn of the loop starts another.
    ReleaseEvent();
  }
}

}  // namespace
}  // namespace event_test
