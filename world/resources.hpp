// The game's resources and their asset lists.
#pragma once

// The 18 sound effects and the 21 music segments, in their fixed numbering.
bool LoadWaves();
bool LoadMidis();

// Releases every game resource that exists (part of the common teardown).
void ReleaseGameResources();
