// The six options of dat/opt.dat, read once at start-up, and the display size they choose.
#pragma once

#include <cstdint>

struct Options {
  int32_t difficulty;   // 0, 1, 2
  int32_t screen;       // 0..3: 320x240, 480x360, 640x480, 800x600
  int32_t shadowtype;   // 1 simple, 2 model shadow, else none
  int32_t texturetype;  // 0 nearest texel, else linear
  int32_t lightmap;     // 0 off, 1 on, else frames and compass without light-map meshes
  int32_t sound;        // 1 sound and music, else silent
};

extern Options g_Options;
// 0 x 0 when `screen` is outside 0..3 (the graphics device then refuses the mode).
extern int32_t g_ScreenWidth;
extern int32_t g_ScreenHeight;

// Reads dat/opt.dat; a missing file or key reads 0. Always true.
bool LoadOptions();
