// The seven scenes and the index of the running one.
#pragma once

#include <cstdint>

using SceneFunction = bool (*)();

// 0 title, 1 game, 2 event, 3 game over, 4 ending, 5 clear results, 6 door.
extern const SceneFunction SceneTable[7];

// The running scene; set to 0 by WinMain, then only by the scenes as they hand over.
extern int32_t g_Scene;
