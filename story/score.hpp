// The score block of a run.
#pragma once

#include <cstdint>

// Enemies defeated in the run.
extern int32_t g_KillCount;
// Clock (ms) when the story was started from the title; 0 after a new game until then.
extern uint32_t g_PlayStartTime;
// The clear time in ms, at most two hours.
extern uint32_t g_ClearTime;
// The rank 1..10 newly reached by this clear, 0 if none.
extern int32_t g_NewRank;
