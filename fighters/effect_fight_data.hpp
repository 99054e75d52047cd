// Working data of the fight's common effects, static for the whole run and zero at start-up.
#pragma once

#include <cstdint>

#include "host/scene/math.hpp"

// Spark directions of the hit burst: one table for all four bursts, so a burst that starts
// re-aims the sparks of every burst still flying (deliberate, the look of crowded hits).
extern host::scene::Vec3 g_HitBurstDirections[40];
// Puff offsets of the dust ring, one row per fighter.
extern host::scene::Vec3 g_DustOffsets[4][20];
// Turn in whole degrees and pulse direction (0 growing, 1 shrinking) of rings 12 and 13.
extern int32_t g_AuraAngles[2];
extern int32_t g_AuraShrinking[2];
// Each fighter's barrier turn in whole degrees.
extern int32_t g_BarrierAngles[4];
// Start offsets of the charge-in sparks: one table for all four slots, like the burst's.
extern host::scene::Vec3 g_ChargeInOffsets[40];
