// The 20 screen quads of the HUD and the fade, the game scene's frame composition, and the
// full-screen fade. Quad 19 is the fade quad.
#pragma once

#include <cstdint>

#include "host/render/render.hpp"

// A pre-transformed, pre-lit screen vertex.
struct HudVertex {
  float x, y, z, rhw;
  uint32_t color;
  uint32_t specular;
  float tu, tv;
};

struct HudQuad {
  HudVertex v[4];          // top-left, top-right, bottom-left, bottom-right
  host::Material material; // the quad's own material (emissive white, texture 0's handle)
  int32_t texture;         // index into the game's textures
  uint8_t visible;         // 1 = drawn
  int32_t blend;           // 0 alpha, 1 additive, 2 multiply
};

constexpr int kHudQuadCount = 20;
constexpr int kFadeQuad = 19;
extern HudQuad g_HudQuads[kHudQuadCount];

// One step of a fade: direction 0 fades in from black, 1 fades out to black; `step` is the
// change of level per call. 100 when complete, 50 on the call that leaves the level at 128,
// else 0.
int Fade(int direction, int step);
// Composes and presents one frame of the game scene (only while the game scene runs); true.
bool RenderGameFrame();

// 1 while a fade is in progress; the level runs from 0 (black) to 255 (clear).
extern int32_t g_FadeActive;
extern int32_t g_FadeLevel;

// Creates the 20 materials and lays the quads out on the 320 x 240 grid scaled to the screen,
// all hidden. Called once with the game's resources, after the textures.
void InitHudQuads();
// Releases the 20 materials (end of the run).
void ReleaseHudQuads();
// Moves quad `index` to the rectangle at (x, y) of width w and height h, in pixels.
void SetHudQuadRect(int index, float x, float y, float w, float h);
// Draws every visible quad in index order over the back buffer.
void DrawHudQuads();

// Move some frames from the world frame to the scene frame around the render, and back.
void AttachDynamicFrames();
void DetachDynamicFrames();
