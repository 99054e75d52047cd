// The whirlwind (slots 86 + fighter): ten flat rings spinning up around a fighter during the
// burst escape, knocking back whoever comes near.
#pragma once

#include <cstdint>

// One for all four whirlwinds: 1 after a hit until the next tick, so at most every other tick
// makes a hit test.
extern int32_t g_WhirlwindHitLatch;
