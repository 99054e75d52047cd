// The score block of a run and the save of a cleared run's progress.
#pragma once

#include <cstdint>

// Enemies defeated in the run.
extern int32_t g_KillCount;
// Clock (ms) when the story was started from the title; 0 after a new game until then.
extern uint32_t g_PlayStartTime;
// The clear time in ms, at most two hours.
extern uint32_t g_ClearTime;
// The points of this clear.
extern int32_t g_ClearPoints;
// The rank 1..10 newly reached by this clear, 0 if none.
extern int32_t g_NewRank;

constexpr uint32_t kMaxClearTime = 7'200'000;  // two hours
constexpr int32_t kMaxTotalPoints = 50'000;

struct RankStep {
  int32_t threshold;  // total points that reach the rank
  int32_t rank;
};
// Ascending; rank 10 is reached at kMaxTotalPoints.
extern const RankStep RankTable[9];

// Scores the run (clear time, points by difficulty, one-time items), adds the points to the
// total, notes a newly reached rank and the skills it teaches, and writes the item file. A failed
// write shows "書き込み失敗" and the progress stays in memory.
void SaveClearResults();
