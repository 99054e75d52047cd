// A new game: every piece of state a run depends on back to its start, and the item file read.
#pragma once

// Called by the title scene each time a story or practice game starts.
void StartNewGame();
