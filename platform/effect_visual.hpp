// The drawing parameters of one effect element's user visual.
#pragma once

#include <cstdint>

// An untransformed vertex: position, normal, texture coordinates (32 bytes).
struct EffectVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

struct EffectVisual {
  EffectVertex* vertices;  // the visual's own copy of the strip
  int32_t count;
  int32_t slot;     // the element's effect slot
  int32_t element;  // the element's index within the slot
  int32_t texture;  // index into the game's textures
  uint8_t zEnable;
  int32_t blend;  // 0 alpha, 1 additive, 2 multiply
};
