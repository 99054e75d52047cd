// The title scene's choices read by the game.
#pragma once

// 1 when the practice mode was chosen on the title menu.
extern int g_PracticeMode;
