// The ring menu of skills and items.
#pragma once

#include <cstdint>

// 1 skill ring, 2 item ring (0 after a reset until the ring first opens).
extern int32_t g_RingKind;
// The current step of the ring; 0 while it is closed.
extern int32_t g_RingStep;

// Empties and parks the ring and closes it.
void ResetRing();
