// The follow camera and the heroine's steering.
#pragma once

#include <cstdint>

// 1 while the camera shows the heroine's own view (F2, once enough clear points are earned).
extern int32_t g_FirstPersonView;
