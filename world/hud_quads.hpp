// The 20 screen quads of the HUD and the fade.
#pragma once

#include <cstdint>

// A pre-transformed, pre-lit screen vertex.
struct HudVertex {
  float x, y, z, rhw;
  uint32_t color;
  uint32_t specular;
  float tu, tv;
};

struct HudQuad {
  HudVertex v[4];   // top-left, top-right, bottom-left, bottom-right
  int32_t texture;  // index into the game's textures
  uint8_t visible;  // 1 = drawn
  int32_t blend;    // 0 alpha, 1 additive, 2 multiply
};

constexpr int kHudQuadCount = 20;
extern HudQuad g_HudQuads[kHudQuadCount];

// 1 while a fade is in progress; the level runs from 0 (black) to 255 (clear).
extern int32_t g_FadeActive;
extern int32_t g_FadeLevel;
