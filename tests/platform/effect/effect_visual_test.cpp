// The effect user visual on the real device chain: its states and blend table, drawing with
// the frame's transform, live vertex rewrites, the vertex copy's release, and textures.
#include <gtest/gtest.h>

#include "fighters/effect_slots.hpp"
#include "host/render/render.hpp"
#include "host/scene/render_backend.hpp"
#include "host/system/backend.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "platform/effect_visual.hpp"
#include "platform/graphics_device.hpp"
#include "tests/platform/bitmap/bmp_writer.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"

namespace {

// Runs the effect visual on a headless device and checks it from two sides: the recorded draw
// calls with their states, and, where an offscreen renderer exists, the pixels in the back buffer.
// StartUp must come first in each test; it opens graphics and scene and fills effect slot 3 with
// two elements, each with a white material and a frame at depth 10. A test attaches a visual to a
// frame and calls Render, and the callback draws with the slot's data. The destructor takes the
// slot down again.
class EffectVisualTest : public testing::Test {
 protected:
  void StartUp(bool gl) {
    host::StartOptions o;
    // Draw records and states need no renderer; only the test that reads pixels back asks for one.
    o.headlessRenderer = gl;
    host::test::restart(host::Backend::Headless, o);
    g_Options = {};
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    ASSERT_TRUE(InitGraphics(host::Window{}));
    ASSERT_TRUE(InitScene());
    elements = new EffectElement[2]{};
    g_EffectSlots[3].elements = elements;
    g_EffectSlots[3].count = 2;
    for (int i = 0; i < 2; ++i) {
      elements[i].material = g_Direct3D.createMaterial();
      host::MaterialDesc white;
      white.emissive = {1, 1, 1, 0};
      elements[i].material.set(white);
      elements[i].frame = g_D3DRM.createFrame(g_SceneFrame);
      elements[i].frame.setPosition(g_SceneFrame, 0, 0, 10);
    }
  }
  // The visuals attached to these frames can lie inside the elements, and releasing a frame writes
  // to its visual, so the frames go before the array. If StartUp stopped early, elements is still
  // null and the loop does nothing.
  ~EffectVisualTest() override {
    for (int i = 0; elements && i < 2; ++i) {
      g_SceneFrame.deleteChild(elements[i].frame);
      host::scene::release(elements[i].frame);
      host::release(elements[i].material);
    }
    delete[] elements;
    g_EffectSlots[3] = EffectSlot{};
    ShutdownProgram();
  }
  // Centre of the back buffer's pixel as the CPU sees it.
  uint16_t Pixel(int x, int y) {
    auto l = g_BackBuffer.lock();
    // The pitch is in bytes and a pixel takes two, hence the half. A failed lock reads as 0, the
    // same as black.
    const uint16_t v = l ? l->pixels[y * (l->pitchBytes / 2) + x] : 0;
    g_BackBuffer.unlock();
    return v;
  }
  void Render() {
    g_Viewport.clear();
    ASSERT_EQ(g_Viewport.render(g_SceneFrame), host::Status::Ok);
  }

  EffectElement* elements = nullptr;
};

TEST_F(EffectVisualTest, SetsItsStatesAndBlendFactorsAndPutsOnlyCullingBack) {
  StartUp(false);
  struct Case {
    int blend;
    uint32_t src, dst;
  };
  // The order of the rows matters: blend 7 sets no factors, so its draw shows those left by blend
  // 2 just before it.
  const Case cases[] = {{0, host::BlendSrcAlpha, host::BlendInvSrcAlpha},
                        {1, host::BlendOne, host::BlendOne},
                        {2, host::BlendZero, host::BlendSrcColor},
                        {7, host::BlendZero, host::BlendSrcColor}};  // unknown: the previous factors stay
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    EffectVisual visual{};
    host::scene::Frame frame = g_D3DRM.createFrame(g_SceneFrame);
    frame.setPosition(g_SceneFrame, 0, 0, 10);
    ASSERT_TRUE(AttachEffectVisual(frame, &visual, 3, 0, SquareVerts10, 4, 5, c.blend, 0));
    host::test::recordDraws(true);
    host::test::recordDraws(true);
  const size_t before = host::test::draws().size();
    Render();
    ASSERT_EQ(host::test::draws().size(), before + 1);
    const host::test::DrawRecord& d = host::test::draws().back();
    EXPECT_EQ(d.kind, host::test::DrawRecord::Strip);
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(d.srcBlend, c.src);
    EXPECT_EQ(d.destBlend, c.dst);
    EXPECT_FALSE(d.zEnable);
    EXPECT_FALSE(d.zWrite);
    EXPECT_TRUE(d.blend);
    EXPECT_EQ(d.cull, uint32_t{host::CullNone});
    EXPECT_EQ(d.material, elements[0].material.handleOn(g_Direct3DDevice));
    // The draw itself ran with culling off. Afterwards culling is back at Ccw, while depth writing
    // stays off for whatever is drawn next.
    EXPECT_EQ(g_Direct3DDevice.state(host::RenderState::CullMode), uint32_t{host::CullCcw});
    EXPECT_EQ(g_Direct3DDevice.state(host::RenderState::ZWriteEnable), 0u);
    g_SceneFrame.deleteChild(frame);
    // The visual is a local of this loop pass, so its frame has to let go of it before the pass
    // ends.
    host::scene::release(frame);  // frees the vertex copy
    EXPECT_EQ(visual.vertices, nullptr);
  }
}

TEST_F(EffectVisualTest, CopiesTheStripAndFreesItWithTheFrame) {
  StartUp(false);
  EffectVisual& visual = elements[1].visual;
  ASSERT_TRUE(AttachEffectVisual(elements[1].frame, &visual, 3, 1, SquareVerts04, 4, 0, 1, 1));
  ASSERT_NE(visual.vertices, nullptr);
  // The visual must own a copy: its vertices are rewritten while it lives, and the shared table
  // has to keep its values.
  EXPECT_NE(static_cast<const void*>(visual.vertices), static_cast<const void*>(SquareVerts04));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(visual.vertices[i].x, SquareVerts04[i].x);
    EXPECT_EQ(visual.vertices[i].v, SquareVerts04[i].v);
    EXPECT_EQ(visual.vertices[i].nx, 0.0f);
  }
  EXPECT_EQ(visual.slot, 3);
  EXPECT_EQ(visual.element, 1);
  EXPECT_EQ(visual.zEnable, 1);
  // The frame holds the user visual: our reference went back.
  EXPECT_EQ(host::test::liveCount("scene.userVisual"), 1);
  g_SceneFrame.deleteChild(elements[1].frame);
  host::scene::release(elements[1].frame);
  EXPECT_EQ(visual.vertices, nullptr);
  EXPECT_EQ(host::test::liveCount("scene.userVisual"), 0);
  host::test::recordDraws(true);
  // Only element 1 had a visual, so once its frame is gone a render must add no draw at all.
  const size_t before = host::test::draws().size();
  Render();
  EXPECT_EQ(host::test::draws().size(), before);
}

TEST_F(EffectVisualTest, AnUnreadableClipStatusFailsTheRender) {
  StartUp(false);
  EffectVisual& visual = elements[0].visual;
  AttachEffectVisual(elements[0].frame, &visual, 3, 0, SquareVerts10, 4, 0, 1, 0);
  // Called directly, without a render around it: 1 answers that the visual can be seen, 0 reports
  // a good draw, and a negative value makes the render fail.
  EXPECT_EQ(EffectVisualCallback({}, &visual, host::scene::Reason::CanSee, {}, g_Viewport), 1);
  EXPECT_EQ(EffectVisualCallback({}, &visual, host::scene::Reason::Render, {}, g_Viewport), 0);
  host::test::injectFailure("render.clipStatus.get");
  EXPECT_LT(EffectVisualCallback({}, &visual, host::scene::Reason::Render, {}, g_Viewport), 0);
  EXPECT_EQ(g_Direct3DDevice.state(host::RenderState::CullMode), uint32_t{host::CullCcw});
}

TEST_F(EffectVisualTest, DrawsWithItsFrameAndMovesWhenItsVerticesAreRewritten) {
  StartUp(true);
  if (!host::rendererActive()) GTEST_SKIP() << "no offscreen GL on this machine";
  g_Viewport.setField(0.5f);
  EffectVisual& visual = elements[0].visual;
  AttachEffectVisual(elements[0].frame, &visual, 3, 0, SquareVerts10, 4, 0, 1, 0);
  Render();
  // Projects the frame's position and a point 3 units to the right, so the pixels to test follow
  // from the viewport and not from fixed numbers.
  const auto centre = *g_Viewport.project({0, 0, 10});
  const auto right = *g_Viewport.project({3, 0, 10});
  EXPECT_EQ(Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), 0xFFFF);
  EXPECT_EQ(Pixel(static_cast<int>(right.x), static_cast<int>(right.y)), 0);
  // Shifts the copy by the same 3 units. No new attach is needed, since each render draws from the
  // vertices as they are then.
  for (int i = 0; i < visual.count; ++i) visual.vertices[i].x += 3;
  Render();
  EXPECT_EQ(Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), 0);
  EXPECT_EQ(Pixel(static_cast<int>(right.x), static_cast<int>(right.y)), 0xFFFF);
  // The frame's own transform carries it too.
  elements[0].frame.setPosition(g_SceneFrame, -3, 0, 10);
  Render();
  EXPECT_EQ(Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), 0xFFFF);
}

TEST_F(EffectVisualTest, LoadedTextureGetsAHandleAndAMissingFileLeavesTheEntry) {
  StartUp(false);
  support::TempDir dir;
  BmpSpec spec;
  spec.rows = {{0x123456, 0x123456, 0x123456, 0x123456}, {0x123456, 0x123456, 0x123456, 0x123456}};
  dir.write("tex.bmp", MakeBmp(spec));
  TextureEntry entry{};
  ASSERT_TRUE(LoadTexture("tex.bmp", g_Direct3DDevice, &entry, true));
  EXPECT_TRUE(entry.texture);
  EXPECT_NE(entry.handle, 0u);
  TextureEntry missing{};
  EXPECT_FALSE(LoadTexture("none", g_Direct3DDevice, &missing, false));
  EXPECT_FALSE(missing.texture);
  EXPECT_EQ(missing.handle, 0u);
  host::test::injectFailure("render.texture");
  TextureEntry refused{};
  EXPECT_FALSE(LoadTexture("tex.bmp", g_Direct3DDevice, &refused, false));
  // Exactly one box in the whole test: the refused texture shows a message, while the missing file
  // before it showed none.
  ASSERT_EQ(host::test::messageBoxes().size(), 1u);
  // Only the first entry's texture is alive; the refused load left none behind.
  EXPECT_EQ(host::test::liveCount("render.texture"), 1);
  host::Texture3D t(entry.texture);
  host::release(t);
  EXPECT_EQ(host::test::liveCount("display.surface"), 3);  // the texture's surface went with it
}

}  // namespace
