// The HUD quads: their layout, their drawing, and the fade on quad 19.
#include "world/hud_quads.hpp"

#include "platform/graphics_device.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"

// DrawHudQuads walks this array from 0 upwards, so the fade quad in the last place tints all the
// quads before it.
HudQuad g_HudQuads[kHudQuadCount];
// Nonzero from the first Fade call until the one that returns 100; Fade picks its start level only
// while this is 0.
int32_t g_FadeActive;
int32_t g_FadeLevel;

namespace {

// One quad of the initial layout on the 320 x 240 grid. x0/tu0 go to the left vertices
// (top-left, bottom-left), x1/tu1 to the right ones; a mirrored quad has x0 > x1.
struct QuadLayout {
  int texture, blend;
  int x0, x1, y0, y1;
  float tu0, tu1, tv0, tv1;
};

// Texels 10 and 126 of a 128-texel strip: 116 texels over the 116 grid units from 42 to 158, the
// length GaugeFill gives a full gauge.
constexpr float kGaugeTu0 = 0.078125f, kGaugeTu1 = 0.984375f;
// Texels 1 and 109 of 128, which matches the full bar length of 108 grid units.
constexpr float kBarTu0 = 0.0078125f, kBarTu1 = 0.8515625f;
constexpr float kDigitTu1 = 0.0625f;

// A row's position is its quad number, and hud_gauges.cpp addresses quads by literal number, so
// rows must not be reordered.
const QuadLayout Layout[kHudQuadCount] = {
    {11, 1, 42, 158, 17, 49, kGaugeTu0, kGaugeTu1, 0, 1},    // hold gauge R
    {11, 1, 278, 162, 17, 49, kGaugeTu0, kGaugeTu1, 0, 1},   // hold gauge L, mirrored
    {13, 1, 42, 158, 17, 49, kGaugeTu0, kGaugeTu1, 0, 1},    // flash over 0
    {13, 1, 278, 162, 17, 49, kGaugeTu0, kGaugeTu1, 0, 1},   // flash over 1, mirrored
    {12, 1, 33, 141, 25, 29, kBarTu0, kBarTu1, 0, 1},        // heroine's bar
    {12, 1, 287, 179, 25, 29, kBarTu0, kBarTu1, 0, 1},       // enemy's bar, mirrored
    {7, 1, 220, 236, 58, 74, 0, kDigitTu1, 0, 1},            // hits, tens
    {7, 1, 232, 248, 58, 74, 0, kDigitTu1, 0, 1},            // hits, units
    {14, 1, 248, 280, 58, 74, 0, 0.3125f, 0, 1},             // hit label
    {7, 1, 208, 224, 78, 94, 0, kDigitTu1, 0, 1},            // damage, hundreds
    {7, 1, 220, 236, 78, 94, 0, kDigitTu1, 0, 1},            // damage, tens
    {7, 1, 232, 248, 78, 94, 0, kDigitTu1, 0, 1},            // damage, units
    {14, 1, 248, 312, 78, 94, 0.3125f, 1, 0, 1},             // damage label
    {20, 1, 214, 290, 180, 200, 0.02f, 0.98f, 0.02f, 0.98f}, // no enemy left
    {21, 0, 0, 32, 0, 32, 0.02f, 0.98f, 0.02f, 0.98f},       // heroine's face
    {22, 0, 288, 320, 0, 32, 0.02f, 0.98f, 0.02f, 0.98f},    // enemy's face
    {31, 2, 0, 16, 0, 16, 0.02f, 0.98f, 0.02f, 0.98f},       // practice window
    {30, 1, 0, 16, 0, 16, 0.02f, 0.98f, 0.02f, 0.98f},       // practice mark
    {30, 1, 0, 16, 0, 16, 0.02f, 0.98f, 0.02f, 0.98f},       // practice mark
    {0, 2, 0, 0, 0, 0, 0, 0, 0, 0},                          // fade (set by Fade)
};

// Changes positions only; depth, colour and texture coordinates stay. Left may be greater than
// right, which mirrors the quad.
void SetCorners(HudQuad& q, float left, float top, float right, float bottom) {
  q.v[0].x = left;
  q.v[0].y = top;
  q.v[1].x = right;
  q.v[1].y = top;
  q.v[2].x = left;
  q.v[2].y = bottom;
  q.v[3].x = right;
  q.v[3].y = bottom;
}

// Repeats the level in all four colour bytes, so 128 gives 0x80808080. Under the multiply blend a
// lower level darkens the picture more.
void SetFadeColor(uint32_t level) {
  const uint32_t c = level * 0x01010101u;
  for (HudVertex& v : g_HudQuads[kFadeQuad].v) v.color = c;
}

}  // namespace

// Needs the screen size and texture 0 to be set beforehand, since both are read here.
void InitHudQuads() {
  host::MaterialDesc desc{};
  desc.emissive = {1, 1, 1, 0};
  desc.textureHandle = g_Textures[0].handle;
  for (HudQuad& q : g_HudQuads) {
    q.visible = 0;
    // Gives up the material of an earlier call before the handle is overwritten.
    host::release(q.material);
    q.material = g_Direct3D.createMaterial();
    q.material.set(desc);
  }
  const int w = g_ScreenWidth, h = g_ScreenHeight;
  for (int i = 0; i < kHudQuadCount; ++i) {
    const QuadLayout& l = Layout[i];
    HudQuad& q = g_HudQuads[i];
    // Integer division drops the fraction: at 800 pixels wide, grid x 33 becomes 82, while GridX
    // in hud_gauges.cpp yields 82.5 for the same position.
    SetCorners(q, static_cast<float>(w * l.x0 / 320), static_cast<float>(h * l.y0 / 240),
               static_cast<float>(w * l.x1 / 320), static_cast<float>(h * l.y1 / 240));
    for (int k = 0; k < 4; ++k) {
      HudVertex& v = q.v[k];
      v.z = 0.9f;
      v.rhw = 1;
      v.color = 0xFFFFFFFF;
      v.specular = 0;
      v.tu = (k == 0 || k == 2) ? l.tu0 : l.tu1;
      v.tv = k < 2 ? l.tv0 : l.tv1;
    }
    q.texture = l.texture;
    q.blend = l.blend;
  }
}

void ReleaseHudQuads() {
  for (HudQuad& q : g_HudQuads) host::release(q.material);
}

void SetHudQuadRect(int index, float x, float y, float w, float h) {
  if (index < 0 || index >= kHudQuadCount) return;
  SetCorners(g_HudQuads[index], x, y, x + w, y + h);
}

void DrawHudQuads() {
  const host::Device3D& d = g_Direct3DDevice;
  using host::RenderState;
  d.beginScene();
  // With depth testing off, overlap is decided by drawing order and not by the z of the vertices.
  d.setState(RenderState::ZEnable, 0);
  d.setState(RenderState::ZWriteEnable, 0);
  d.setState(RenderState::AlphaBlendEnable, 1);
  d.setState(RenderState::TexturePerspective, 1);
  d.setState(RenderState::SpecularEnable, 0);
  // Mirrored quads wind the other way round, so culling would drop either them or the normal ones.
  d.setState(RenderState::CullMode, host::CullNone);
  for (const HudQuad& q : g_HudQuads) {
    if (!q.visible) continue;
    // Deliberate: a blend outside 0..2 keeps the factors of the quad drawn before.
    if (q.blend == 0) {
      d.setState(RenderState::SrcBlend, host::BlendSrcAlpha);
      d.setState(RenderState::DestBlend, host::BlendInvSrcAlpha);
    } else if (q.blend == 1) {
      // Adds to the background, so black texels or a black vertex colour leave it unchanged.
      d.setState(RenderState::SrcBlend, host::BlendOne);
      d.setState(RenderState::DestBlend, host::BlendOne);
    } else if (q.blend == 2) {
      d.setState(RenderState::SrcBlend, host::BlendZero);
      d.setState(RenderState::DestBlend, host::BlendSrcColor);
    }
    d.setLightMaterial(q.material.handleOn(d));
    // Keeps an out-of-range number from indexing past g_Textures; such a quad is drawn with
    // texture handle 0.
    const bool known = q.texture >= 0 && q.texture < kTextureCount;
    d.setState(RenderState::TextureHandle, known ? g_Textures[q.texture].handle : 0);
    host::TLVertex strip[4];
    for (int k = 0; k < 4; ++k) {
      const HudVertex& v = q.v[k];
      strip[k] = {v.x, v.y, v.z, v.rhw, v.color, v.specular, v.tu, v.tv};
    }
    d.drawStripTL(strip, 4);
  }
  // Puts back fixed values, not the ones found on entry, so a state added above needs its own line
  // here.
  d.setState(RenderState::ZEnable, 1);
  d.setState(RenderState::ZWriteEnable, 1);
  d.setState(RenderState::AlphaBlendEnable, 0);
  d.setState(RenderState::SrcBlend, host::BlendSrcAlpha);
  d.setState(RenderState::DestBlend, host::BlendInvSrcAlpha);
  d.setState(RenderState::TexturePerspective, 0);
  d.setState(RenderState::SpecularEnable, 1);
  d.setState(RenderState::CullMode, host::CullCcw);
  d.endScene();
}

// Meant to be called repeatedly until it returns 100. A fade-in with step 5 reaches 255 on call 51
// and returns 100 on call 52.
int Fade(int direction, int step) {
  HudQuad& q = g_HudQuads[kFadeQuad];
  // Runs on the first call of a fade only. The corners are set again because a finished fade-in
  // shrinks the quad to nothing.
  if (!g_FadeActive) {
    q.visible = 1;
    g_FadeLevel = direction == 0 ? 0 : 255;
    SetCorners(q, 0, 0, static_cast<float>(g_ScreenWidth), static_cast<float>(g_ScreenHeight));
    g_FadeActive = 1;
  }
  if (direction == 0) {
    // Tested before stepping, so the call that reaches 255 still sets that colour and completion
    // is reported one call later.
    if (g_FadeLevel >= 255) {
      g_FadeActive = 0;
      SetCorners(q, 0, 0, 0, 0);  // stays visible but covers nothing
      return 100;
    }
    g_FadeLevel = g_FadeLevel + step > 255 ? 255 : g_FadeLevel + step;
  } else {
    if (g_FadeLevel <= 0) {
      g_FadeActive = 0;
      return 100;  // the quad keeps covering the screen in black
    }
    g_FadeLevel = g_FadeLevel - step < 0 ? 0 : g_FadeLevel - step;
  }
  SetFadeColor(static_cast<uint32_t>(g_FadeLevel));
  // Only an exact hit on 128 gives 50: a fade-in with step 8 lands there on call 16, while step 5
  // goes from 125 to 130.
  return g_FadeLevel == 128 ? 50 : 0;
}
