// The score block of a run.
#pragma once

#include <cstdint>

// Enemies defeated in the run.
extern int32_t g_KillCount;
