// Offscreen GL images (no X needed): properties of the picture, not exact pixels.
#include <gtest/gtest.h>

#include "host/display/display_detail.hpp"
#include "host/scene/objects.hpp"
#include "tests/host/render/render_fixture.hpp"

namespace host::rendertest {
namespace {

// Draws small pictures on an offscreen GL back buffer and checks chosen pixels. The base
// RenderFixture builds the display, the device and the scene before SetUp runs, and SetUp skips
// the test when no renderer came up. A test sets the render states, draws through the device or
// the scene viewport, then reads pixels by locking the back buffer or from the last presented
// picture. Render states stay on the device between draws, so states() is called again wherever
// the next draw needs different ones.
struct GlImage : testing::Test, RenderFixture {
  GlImage() : RenderFixture(true) {}
  void SetUp() override {
    if (!rendererActive()) GTEST_SKIP() << "no offscreen GL on this machine";
  }
  // Sets the whole group on every call, so none of these states is left over from the previous
  // draw. Culling is off, so a quad's winding does not matter, and the default texture 0 drops the
  // texture of an earlier draw.
  void states(uint32_t zEnable, uint32_t zWrite, uint32_t blend, uint32_t src, uint32_t dst, uint32_t texture = 0) {
    device.setState(RenderState::ZEnable, zEnable);
    device.setState(RenderState::ZWriteEnable, zWrite);
    device.setState(RenderState::AlphaBlendEnable, blend);
    device.setState(RenderState::SrcBlend, src);
    device.setState(RenderState::DestBlend, dst);
    device.setState(RenderState::CullMode, CullNone);
    device.setState(RenderState::TextureHandle, texture);
  }
  // A camera-facing square strip centred on (0, 0, z) of half-size s, drawn with material m.
  void square(float z, float s, Material& m, float x0 = -1, float x1 = 1) {
    // The normals are zero, so the colour seen has to come from the material's emissive part,
    // which material() fills in.
    const Vertex v[4] = {{x0 * s, s, z, 0, 0, 0, 0, 0}, {x1 * s, s, z, 0, 0, 0, 1, 0},
                         {x0 * s, -s, z, 0, 0, 0, 0, 1}, {x1 * s, -s, z, 0, 0, 0, 1, 1}};
    device.setLightMaterial(m.handleOn(device));
    // On failure ASSERT_EQ leaves this helper but not the calling test, which goes on to its pixel
    // checks.
    ASSERT_EQ(device.drawStrip(v, 4), Status::Ok);
  }
};

// RGB565: red in the top five bits, green in the middle six, blue in the low five.
const uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;

TEST_F(GlImage, TexturedScreenQuadDropsItsKeyedTexel) {
  auto surface = *display.createTexture(2, 2);
  auto l = *surface.lock();
  l.pixels[0] = kBlue;  // the key
  l.pixels[1] = kRed;
  // The pitch is in bytes and a pixel takes two, so half the pitch is the step to the next row; a
  // row may be longer than its two texels.
  l.pixels[l.pitchBytes / 2] = kRed;
  l.pixels[l.pitchBytes / 2 + 1] = kRed;
  surface.unlock();
  surface.setColorKey(kBlue);
  Texture3D texture = textureOf(surface);
  back.fill(std::nullopt, kGreen);
  states(0, 0, 0, BlendOne, BlendZero, texture.handleOn(device));
  TLVertex q[4];
  // Each texel covers 20 by 20 pixels: (45, 45) falls in the keyed one, (70, 45) in the top right
  // and (70, 70) in the bottom right. Blending is off, so the hole comes from the key alone.
  screenQuad(q, 40, 40, 80, 80, 0xFFFFFFFF);
  ASSERT_EQ(device.drawStripTL(q, 4), Status::Ok);
  EXPECT_EQ(pixel(70, 70), kRed);
  EXPECT_EQ(pixel(70, 45), kRed);
  EXPECT_EQ(pixel(45, 45), kGreen);  // the keyed texel leaves the picture as it was
  EXPECT_EQ(pixel(30, 30), kGreen);
  EXPECT_EQ(pixel(85, 70), kGreen);
  release(texture);
  release(surface);
}

TEST_F(GlImage, AdditiveBrightensAndMultiplyDarkens) {
  const uint16_t grey = packPixel(PixelLayout::Rgb565, 128, 128, 128);
  back.fill(std::nullopt, grey);
  TLVertex q[4];
  states(0, 0, 1, BlendOne, BlendOne);
  // Source plus destination: 0x40 is 64, so 128 + 64 gives about 192 per channel.
  screenQuad(q, 0, 0, 100, 100, 0xFF404040);
  device.drawStripTL(q, 4);
  states(0, 0, 1, BlendZero, BlendSrcColor);
  // Destination times source colour: 128 · 128 / 255 gives about 64 per channel.
  screenQuad(q, 200, 0, 300, 100, 0xFF808080);
  device.drawStripTL(q, 4);
  // Two additive quads add up towards white.
  states(0, 0, 1, BlendOne, BlendOne);
  // The first quad already reaches 128 + 160 = 288, beyond 255, so the sum has to stop at full
  // white and stay there for the second instead of wrapping round.
  screenQuad(q, 0, 150, 100, 200, 0xFFA0A0A0);
  device.drawStripTL(q, 4);
  device.drawStripTL(q, 4);
  const uint16_t added = pixel(50, 50), multiplied = pixel(250, 50), untouched = pixel(150, 50), white = pixel(50, 175);
  EXPECT_EQ(untouched, grey);
  EXPECT_GT(red(added), red(grey));
  EXPECT_GT(green(added), green(grey));
  EXPECT_LT(red(multiplied), red(grey));
  EXPECT_LT(blue(multiplied), blue(grey));
  EXPECT_EQ(white, 0xFFFF);
}

TEST_F(GlImage, DepthTestOffDrawsOverAWallAndNoEffectWritesDepth) {
  scene::Viewport3D v3 = viewport.direct3DViewport();
  // The squares are drawn by the device directly and not through viewport.render, so the viewport
  // has to be made current here.
  device.setCurrentViewport(v3);
  viewport.clear();
  Material red = material({1, 0, 0, 1}), green = material({0, 1, 0, 1}), blue = material({0, 0, 1, 1});
  states(1, 1, 0, BlendOne, BlendZero);
  square(5, 2, red);  // the wall
  states(1, 0, 0, BlendOne, BlendZero);
  // At distance 10 the square looks half as large as the wall of the same size at 5, so the wall
  // covers it completely.
  square(10, 2, green);  // behind it, depth-tested: hidden
  EXPECT_EQ(pixel(160, 120), kRed);
  states(0, 0, 0, BlendOne, BlendZero);
  square(10, 2, green);  // behind it, no depth test: over it
  EXPECT_EQ(pixel(160, 120), kGreen);
  // An element never hides what is drawn after it: it wrote no depth.
  states(1, 0, 0, BlendOne, BlendZero);
  // This passes at 3 but leaves the wall's depth of 5 in the buffer, so the blue square at 4
  // passes too. Had 3 been written, blue would be hidden.
  square(3, 2, green);
  states(1, 1, 0, BlendOne, BlendZero);
  square(4, 2, blue);
  EXPECT_EQ(pixel(160, 120), kBlue);
  for (Material* m : {&red, &green, &blue}) release(*m);
  scene::release(v3);
}

TEST_F(GlImage, ScreenQuadOverBlitOverThreeDInThatOrder) {
  root.setSceneBackground(0xFF00FF00);
  auto picture = *display.createOffscreen(50, 50, MemoryHint::System);
  picture.fill(std::nullopt, kRed);
  viewport.clear();
  ASSERT_EQ(viewport.render(root), Status::Ok);
  ASSERT_EQ(back.blit(Rect{100, 100, 150, 150}, picture, std::nullopt, BlitWait), Status::Ok);
  states(0, 0, 0, BlendOne, BlendZero);
  TLVertex q[4];
  // Overlaps the blit from 120 to 150, so (140, 140) tells which of the two came last; (160, 110)
  // lies right of the blit and above the quad and keeps the background.
  screenQuad(q, 120, 120, 200, 200, 0xFF0000FF);
  device.drawStripTL(q, 4);
  ASSERT_EQ(primary.blit(std::nullopt, back, std::nullopt, BlitAsync), Status::Ok);
  const auto& shown = test::lastPresented();
  EXPECT_EQ(shown.at(10, 10), kGreen);
  EXPECT_EQ(shown.at(110, 110), kRed);
  EXPECT_EQ(shown.at(140, 140), kBlue);
  EXPECT_EQ(shown.at(190, 190), kBlue);
  EXPECT_EQ(shown.at(160, 110), kGreen);
  // The clear cost no transfer; the 3D picture came down for the blit, the blit went up for
  // the quad, and the finished picture came down for the present.
  EXPECT_EQ(test::transfers().uploads, 1);
  EXPECT_EQ(test::transfers().readBacks, 2);
  release(picture);
}

TEST_F(GlImage, TexturedMeshLandsAtItsProjectedPlace) {
  // Gives the same red 2x2 picture for any name, and has to be installed before loadTexture asks
  // for one.
  scene::setTextureLoader([](const std::string&, scene::TextureImage& out) {
    out.width = out.height = 2;
    out.pixels.assign(4, kRed);
    return true;
  });
  scene::MeshBuilder mesh = api.createMeshBuilder();
  scene::MeshData& data = *scene::detail::meshData(mesh);
  data.positions = {{-1, 1, 10}, {1, 1, 10}, {1, -1, 10}, {-1, -1, 10}};
  data.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  scene::FaceData face;
  face.indices = {0, 1, 2, 3};  // clockwise on screen: the front
  face.material = scene::detail::newMaterial({{1, 1, 1}}).handle;
  face.texture = scene::detail::loadTexture("red").handle;
  data.faces.push_back(face);
  // The same square seen from behind, further left: culled.
  data.positions.insert(data.positions.end(), {{-6, 1, 10}, {-4, 1, 10}, {-4, -1, 10}, {-6, -1, 10}});
  // Keeps one texture coordinate per position; the four added ones belong to a face without a
  // texture.
  data.texcoords.resize(8);
  scene::FaceData behind;
  // The reverse of the first face's order, so these corners run anticlockwise on screen.
  behind.indices = {7, 6, 5, 4};
  behind.material = scene::detail::newMaterial({{1, 1, 1}}).handle;
  data.faces.push_back(behind);
  scene::Frame holder = api.createFrame(root);
  // The holder shifts the mesh by 3: the front square spans x from 2 to 4, the culled one from -3
  // to -1.
  holder.setPosition(root, 3, 0, 0);
  holder.addVisual(mesh);
  viewport.clear();
  ASSERT_EQ(viewport.render(root), Status::Ok);
  // Just inside the corner at (4, 1), while the point at 4.3 is just past the right edge; together
  // they pin down the square's size as well as its place.
  const auto inside = *viewport.project({3.9f, 0.9f, 10});
  const auto centre = *viewport.project({3, 0, 10});
  const auto outside = *viewport.project({4.3f, 0, 10});
  EXPECT_EQ(pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), kRed);
  EXPECT_EQ(pixel(static_cast<int>(inside.x), static_cast<int>(inside.y)), kRed);
  EXPECT_EQ(pixel(static_cast<int>(outside.x), static_cast<int>(outside.y)), 0);
  // The screen centre is x = 0, between the squares. If the holder's offset were lost, the front
  // square would cover it.
  EXPECT_EQ(pixel(160, 120), 0);
  const auto culled = *viewport.project({-2, 0, 10});
  EXPECT_EQ(pixel(static_cast<int>(culled.x), static_cast<int>(culled.y)), 0);
  scene::release(holder);
  scene::release(mesh);
}

}  // namespace
}  // namespace host::rendertest
