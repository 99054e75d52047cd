// The sword glow (slots 94 + k, one per attack point k of the heroine): glowing quads emitted
// at the attack point, one per call with a partner half-way back, rising and fading.
#pragma once

#include <cstdint>

// One for all four glows: set to 0 when any glow starts, raised by every glow in stage 2; a
// glow fades once it passes 2000.
extern int32_t g_SwordGlowTicks;
// For each attack point: [0] its scene position at the last emission, [1] the one before.
extern float g_SwordGlowPoints[4][2][3];
