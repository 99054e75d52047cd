// The HUD quads' layout at each screen size, the fade's levels per call, and the drawing of
// the visible quads with their blend factors.
#include <gtest/gtest.h>

#include <vector>

#include "host/render/render.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/hud_quads.hpp"
#include "world/new_game.hpp"
#include "world/options.hpp"

namespace {

// Checks where the HUD quads lie, how the fade moves and what reaches the device, all through the
// shared table g_HudQuads. A test sets the screen size and then calls InitHudQuads, which computes
// the corners from it, so a new size needs a new call. Fade keeps its progress in g_FadeActive and
// g_FadeLevel and shows it through kFadeQuad, so its result depends on the calls before it. The
// drawing test also starts the graphics, which the destructor shuts down after the quads are
// released.
class HudQuads : public testing::Test {
 protected:
  HudQuads() { SetScreen(320, 240); }
  ~HudQuads() override {
    ReleaseHudQuads();
    for (HudQuad& q : g_HudQuads) q = HudQuad{};
    g_FadeActive = g_FadeLevel = 0;
    ShutdownProgram();
  }
  static void SetScreen(int w, int h) {
    g_ScreenWidth = w;
    g_ScreenHeight = h;
  }
};

struct Corners {
  float left, right, top, bottom;
};
// Vertices 0 and 1 are the top edge and 2 and 3 the bottom one. For a mirrored quad, left is
// greater than right.
Corners Of(int quad) {
  const HudQuad& q = g_HudQuads[quad];
  return {q.v[0].x, q.v[1].x, q.v[0].y, q.v[2].y};
}

TEST_F(HudQuads, LayoutScalesTheGridByIntegerQuotients) {
  struct Case {
    int w, h, quad;
    Corners c;
  };
  // The product is taken before the division and the remainder is dropped: quad 5 at 800 wide
  // gives 287 * 800 / 320 = 717, not 717.5.
  const Case cases[] = {
      {320, 240, 0, {42, 158, 17, 49}},
      {640, 480, 0, {84, 316, 34, 98}},
      {800, 600, 0, {105, 395, 42, 122}},  // 600 * 17 / 240 = 42
      {480, 360, 0, {63, 237, 25, 73}},
      {640, 480, 1, {556, 324, 34, 98}},   // mirrored: the left vertices at the right end
      {800, 600, 5, {717, 447, 62, 72}},
      {800, 600, 13, {535, 725, 450, 500}},
      {640, 480, 19, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " quad " << c.quad);
    SetScreen(c.w, c.h);
    // Repeated for each case because the corners do not follow a change of screen size by
    // themselves.
    InitHudQuads();
    const Corners got = Of(c.quad);
    EXPECT_EQ(got.left, c.c.left);
    EXPECT_EQ(got.right, c.c.right);
    EXPECT_EQ(got.top, c.c.top);
    EXPECT_EQ(got.bottom, c.c.bottom);
  }
  const HudQuad& q1 = g_HudQuads[1];
  EXPECT_EQ(q1.v[0].tu, 0.078125f);  // the outer (left) vertices carry the gauge's far end
  EXPECT_EQ(q1.v[1].tu, 0.984375f);
  EXPECT_EQ(q1.v[2].tv, 1.0f);
  EXPECT_EQ(g_HudQuads[15].texture, 22);
  EXPECT_EQ(g_HudQuads[16].blend, 2);
  EXPECT_EQ(g_HudQuads[14].blend, 0);
  for (const HudQuad& q : g_HudQuads) {
    EXPECT_EQ(q.visible, 0);
    EXPECT_EQ(q.v[3].z, 0.9f);
    // The vertices are already in screen coordinates, so rhw 1 leaves them without perspective.
    EXPECT_EQ(q.v[3].rhw, 1.0f);
    EXPECT_EQ(q.v[3].color, 0xFFFFFFFFu);
  }
}

TEST_F(HudQuads, SetHudQuadRectMovesOnlyTheCorners) {
  InitHudQuads();
  // The last two numbers are width and height: 10 + 30 = 40 and 20 + 40 = 60.
  SetHudQuadRect(16, 10, 20, 30, 40);
  EXPECT_EQ(Of(16).left, 10);
  EXPECT_EQ(Of(16).right, 40);
  EXPECT_EQ(Of(16).top, 20);
  EXPECT_EQ(Of(16).bottom, 60);
  EXPECT_EQ(g_HudQuads[16].v[3].tu, 0.98f);
  EXPECT_EQ(g_HudQuads[16].texture, 31);
}

// Runs the fade calls and gives each call's result and the level after it.
struct Step {
  // Direction 0 raises the level towards 255 and 1 lowers it towards 0, which is black.
  int direction, step;
};
// Nothing is reset here, so a sequence goes on from the level and activity that the last one left.
std::vector<std::pair<int, int>> RunFade(const std::vector<Step>& steps) {
  std::vector<std::pair<int, int>> out;
  for (const Step& s : steps) {
    const int r = Fade(s.direction, s.step);
    out.emplace_back(r, g_FadeLevel);
  }
  return out;
}

TEST_F(HudQuads, FadeInTakesSixtyFiveCallsAndPassesHalfOnTheThirtySecond) {
  InitHudQuads();
  int fifty = 0, hundred = 0;
  // With step 4, call 32 lands exactly on 128 and returns 50. Call 64 would give 256 and is held
  // at 255, and only the call after that reports 100.
  for (int call = 1; call <= 65; ++call) {
    const int r = Fade(0, 4);
    if (call == 1) {
      EXPECT_EQ(g_FadeLevel, 4);
      EXPECT_EQ(g_HudQuads[kFadeQuad].visible, 1);
      EXPECT_EQ(Of(kFadeQuad).right, 320);
      EXPECT_EQ(Of(kFadeQuad).bottom, 240);
      // The level fills all four bytes of the vertex colour.
      EXPECT_EQ(g_HudQuads[kFadeQuad].v[2].color, 0x04040404u);
    }
    if (r == 50) fifty = call;
    if (r == 100) hundred = call;
  }
  EXPECT_EQ(fifty, 32);
  EXPECT_EQ(hundred, 65);
  EXPECT_EQ(g_FadeActive, 0);
  EXPECT_EQ(g_HudQuads[kFadeQuad].visible, 1);  // visible, but covering nothing
  EXPECT_EQ(Of(kFadeQuad).right, 0);
  EXPECT_EQ(Of(kFadeQuad).bottom, 0);
}

TEST_F(HudQuads, FadeSequences) {
  InitHudQuads();
  using R = std::vector<std::pair<int, int>>;
  // A fade-out starts at 255 - 4 and, with step 4, never meets 128.
  R out = RunFade(std::vector<Step>(65, {1, 4}));
  EXPECT_EQ(out.front(), std::make_pair(0, 251));
  // The level goes from 131 to 127, so code that waits for the 50 of a fade-out with this step
  // would wait in vain.
  for (size_t i = 0; i + 1 < out.size(); ++i) EXPECT_NE(out[i].first, 50);
  // After 63 calls the level is 255 - 252 = 3; the 64th stops at 0 instead of -1, and completion
  // is reported one call later.
  EXPECT_EQ(out[63], std::make_pair(0, 0));
  EXPECT_EQ(out[64], std::make_pair(100, 0));
  EXPECT_EQ(Of(kFadeQuad).right, 320);  // the screen stays black
  // A large step completes in two calls.
  EXPECT_EQ(RunFade({{0, 300}, {0, 300}}), (R{{0, 255}, {100, 255}}));
  // Turning round in the middle keeps the level.
  EXPECT_EQ(RunFade({{1, 4}, {1, 4}, {0, 4}}), (R{{0, 251}, {0, 247}, {0, 251}}));
}

TEST_F(HudQuads, ANewGameStartsWithoutAFadeInProgress) {
  InitHudQuads();
  Fade(1, 4);  // a fade-out left running when the last game ended
  ASSERT_EQ(g_FadeActive, 1);
  support::TempDir dir;
  StartNewGame();
  EXPECT_EQ(g_FadeActive, 0);
  // If the fade-out were still active, this call would turn it round at 251 and give 255 instead
  // of 4.
  EXPECT_EQ(Fade(0, 4), 0);
  EXPECT_EQ(g_FadeLevel, 4);  // the new game's fade-in starts from black
}

TEST_F(HudQuads, DrawsVisibleQuadsInOrderWithTheirBlendAndRestoresTheStates) {
  g_Options = {};
  ResetGraphicsState();
  ASSERT_TRUE(InitGraphics(host::Window{}));
  InitHudQuads();
  // The numbers rise because the draws are expected in table order.
  for (int i : {4, 14, 16, 17}) g_HudQuads[i].visible = 1;
  g_HudQuads[17].blend = 7;  // outside 0..2: keeps the factors of quad 16
  host::test::recordDraws(true);
  // Only the records added after this count belong to the call under test.
  const size_t before = host::test::draws().size();
  DrawHudQuads();
  const auto& all = host::test::draws();
  // Must stop the test on failure, since the loop below indexes four records.
  ASSERT_EQ(all.size() - before, 4u);
  struct Want {
    uint32_t src, dest, material;
  };
  // Quad 4 is added to the picture, 14 is mixed in by its alpha, and 16 multiplies the picture by
  // its own colour. The last row repeats those factors with quad 17's own material.
  const Want want[4] = {
      {host::BlendOne, host::BlendOne, g_HudQuads[4].material.handleOn(g_Direct3DDevice)},
      {host::BlendSrcAlpha, host::BlendInvSrcAlpha, g_HudQuads[14].material.handleOn(g_Direct3DDevice)},
      {host::BlendZero, host::BlendSrcColor, g_HudQuads[16].material.handleOn(g_Direct3DDevice)},
      {host::BlendZero, host::BlendSrcColor, g_HudQuads[17].material.handleOn(g_Direct3DDevice)},
  };
  for (int k = 0; k < 4; ++k) {
    const host::test::DrawRecord& d = all[before + k];
    SCOPED_TRACE(k);
    // Four vertices in a strip make the two triangles of one quad.
    EXPECT_EQ(d.kind, host::test::DrawRecord::StripTL);
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(d.srcBlend, want[k].src);
    EXPECT_EQ(d.destBlend, want[k].dest);
    EXPECT_EQ(d.material, want[k].material);
    // Without this, two missing handles would compare equal as 0 and pass.
    EXPECT_NE(d.material, 0u);
    // With the depth test off, the scene's depth values cannot hide a quad lying at z 0.9.
    EXPECT_FALSE(d.zEnable);
    EXPECT_FALSE(d.zWrite);
    EXPECT_TRUE(d.blend);
    // A mirrored quad such as 1 has the opposite winding and would vanish if back faces were
    // culled.
    EXPECT_EQ(d.cull, static_cast<uint32_t>(host::CullNone));
  }
  using host::RenderState;
  // The 3D scene is drawn on the same device, so the states changed for the quads must not stay
  // behind: depth is on again, blending off and culling back to counter-clockwise.
  const host::Device3D& dev = g_Direct3DDevice;
  EXPECT_EQ(dev.state(RenderState::ZEnable), 1u);
  EXPECT_EQ(dev.state(RenderState::ZWriteEnable), 1u);
  EXPECT_EQ(dev.state(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(dev.state(RenderState::SrcBlend), static_cast<uint32_t>(host::BlendSrcAlpha));
  EXPECT_EQ(dev.state(RenderState::DestBlend), static_cast<uint32_t>(host::BlendInvSrcAlpha));
  EXPECT_EQ(dev.state(RenderState::TexturePerspective), 0u);
  EXPECT_EQ(dev.state(RenderState::SpecularEnable), 1u);
  EXPECT_EQ(dev.state(RenderState::CullMode), static_cast<uint32_t>(host::CullCcw));
}

}  // namespace
