// The animated parts of the HUD, once per rendered frame of the game scene: the hit-point bars
// with the faces, the two hold gauges with their flashes, and the hit counter. Their timers
// count rendered frames.
#pragma once

#include <cstdint>

// Hit points last seen of enemy slots 1 to 3, the slot whose bar is shown and the frames left
// to show it.
extern int32_t g_EnemyHpSeen[3];
extern int32_t g_EnemyBarSlot;
extern int32_t g_EnemyBarTimer;
// Frames left to show the hit counter, its digits' enlargement (0 to 10 grid units) and the
// hit count seen last.
extern int32_t g_HitCounterTimer;
extern int32_t g_HitCounterZoom;
extern int32_t g_HitCounterSeenHits;

void UpdateHealthBars();
void UpdateGaugeQuads();
void UpdateHitCounter();

// The filled length of a hold gauge in grid units for a hold count 0..100.
int GaugeFill(int hold);
