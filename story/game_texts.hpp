// The texts of the game scene, drawn on the back buffer by the frame composition.
#pragma once

#include <cstdint>

// The name of the running technique or combo on its banner.
void DrawTechniqueName();
// While the ring menu is open: the description of the entry under the cursor, and the ring's
// title with the key help.
void DrawRingDescription();
void DrawRingTitle();
// The practice texts (in practice, while the ring is closed).
void DrawPracticeText();
// The name of the enemy in slot 1..3 beside its hit-point bar.
void DrawEnemyName(int slot);

// The banner's state for the whole run: 1 while it shows the recorded combo's name, and the
// heroine's action state on the last frame on which the combo was armed or playing.
extern int32_t g_ComboBannerLatch;
extern int32_t g_ComboBannerState;
