// The magic shot (slots 98 + caster): a bright head with a tail of nineteen quads flying
// straight ahead from its caster and hitting what comes within reach.
#pragma once

#include <cstdint>

// One for all four shots: set to 0 when any shot starts, raised by every shot in flight and
// further by its hits; a shot fades once it passes 55.
extern int32_t g_MagicShotTicks;
