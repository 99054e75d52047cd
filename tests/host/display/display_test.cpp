// The display object, its modes and surfaces, presentation and PNG output.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>

#include "host/display/display.hpp"
#include "host/display/display_detail.hpp"
#include "host/system/testing.hpp"

namespace {

using host::Surface;

// One display goes through the whole table, so refusals are also checked after accepted modes.
// Width, height and depth are judged together: 640x480 passes at 16 bits but not at 32, and
// 640x360 fails although 640 and 360 each occur in an accepted mode.
TEST(Display, ModesTable) {
  host::Display d = host::Display::create();
  struct Mode { int w, h, bpp; bool ok; };
  for (Mode m : {Mode{320, 240, 16, true}, Mode{480, 360, 16, true}, Mode{640, 480, 16, true},
                 Mode{800, 600, 16, true}, Mode{0, 0, 16, false}, Mode{1024, 768, 16, false},
                 Mode{640, 480, 32, false}, Mode{640, 360, 16, false}})
    EXPECT_EQ(host::ok(d.setMode(m.w, m.h, m.bpp)), m.ok) << m.w << "x" << m.h << "x" << m.bpp;
}

TEST(Display, PrimaryNeedsAModeAndOwnsItsBackBuffer) {
  host::Display d = host::Display::create();
  // Without a mode there is no size to give the primary, so this has to come before setMode.
  EXPECT_FALSE(d.createPrimary());
  ASSERT_TRUE(host::ok(d.setMode(480, 360, 16)));
  Surface primary = *d.createPrimary();
  Surface back = *primary.backBuffer();
  EXPECT_EQ(host::test::kind(back), host::SurfaceKind::BackBuffer);
  EXPECT_EQ(back.describe()->width, 480);
  EXPECT_EQ(back.describe()->height, 360);
  // One reference is the handle held here, the other belongs to the primary.
  EXPECT_EQ(host::test::refCount(back), 2);
  host::release(primary);
  EXPECT_EQ(host::test::refCount(back), 1) << "the primary drops its reference";
  host::release(d);
  EXPECT_TRUE(host::ok(back.fill(std::nullopt, 7))) << "surfaces outlive their display";
  host::release(back);
  // The count covers all kinds of object, so the primary, the display and the back buffer must all
  // have been released by now.
  EXPECT_EQ(host::test::liveTotal(), 0);
}

TEST(Display, DescribeMasksPerLayout) {
  for (auto layout : {host::PixelLayout::Rgb565, host::PixelLayout::Rgb555}) {
    host::StartOptions o;
    o.pixels = layout;
    // The pixel layout is a start option, so the host is restarted for each one.
    host::test::restart(host::Backend::Headless, o);
    host::Display d = host::Display::create();
    auto desc = d.createTexture(3, 5)->describe();
    const bool is565 = layout == host::PixelLayout::Rgb565;
    EXPECT_EQ(desc->redMask, is565 ? 0xF800u : 0x7C00u);
    EXPECT_EQ(desc->greenMask, is565 ? 0x07E0u : 0x03E0u);
    EXPECT_EQ(desc->blueMask, 0x001Fu);
    EXPECT_EQ(desc->bitsPerPixel, 16);
    // white and pure channels pack to their masks
    EXPECT_EQ(host::packPixel(layout, 255, 255, 255), is565 ? 0xFFFF : 0x7FFF);
    // Low bits are dropped. In 5-6-5, 0x56 >> 3 = 10, 0x34 >> 2 = 13 and 0x12 >> 3 = 2 give 0x5000
    // + 0x1A0 + 2 = 0x51A2; in 5-5-5 green becomes 0x34 >> 3 = 6, giving 0x2800 + 0xC0 + 2 =
    // 0x28C2.
    EXPECT_EQ(host::packPixel(layout, 0x56, 0x34, 0x12), is565 ? 0x51A2 : 0x28C2);
  }
  // Puts the default options back, so that later tests do not inherit the last layout.
  host::test::restart(host::Backend::Headless);
}

TEST(Display, InjectedFailures) {
  host::Display d = host::Display::create();
  // A valid mode is set before any failure is armed, so that createPrimary below can fail only by
  // injection.
  d.setMode(640, 480, 16);
  const char* names[] = {"display.cooperation", "display.mode",    "display.restoreMode", "display.primary",
                         "display.offscreen",   "display.texture", "display.zbuffer",     "display.vidmem"};
  // Failures are armed by name and wait for the matching call, so all eight can be set up at once.
  for (const char* n : names) host::test::injectFailure(n);
  EXPECT_FALSE(host::ok(d.setCooperation(host::Window{}, host::Cooperation::Exclusive)));
  EXPECT_FALSE(host::test::exclusive());
  EXPECT_FALSE(host::ok(d.setMode(640, 480, 16)));
  EXPECT_FALSE(host::ok(d.restoreMode()));
  EXPECT_FALSE(d.createPrimary());
  EXPECT_FALSE(d.createOffscreen(4, 4, host::MemoryHint::Video));
  EXPECT_FALSE(d.createTexture(4, 4));
  EXPECT_FALSE(d.createZBuffer(4, 4, 16));
  // This call returns a plain number, so its failure shows as zero.
  EXPECT_EQ(d.availableVideoMemory(), 0u);
  EXPECT_EQ(host::test::liveCount("display.surface"), 0);

  // An injected failure is used up by one call: the same request now succeeds, and the mode set at
  // the start has survived the failed setMode.
  Surface primary = *d.createPrimary();
  host::test::injectFailure("display.backBuffer");
  EXPECT_FALSE(primary.backBuffer());
  host::test::injectFailure("display.describe.emptyMask");
  // Here describe still succeeds and only the mask comes back empty, unlike the next injection,
  // which yields no description.
  EXPECT_EQ(primary.describe()->greenMask, 0u);
  host::test::injectFailure("display.describe");
  EXPECT_FALSE(primary.describe());
  host::test::injectFailure("display.lock");
  EXPECT_FALSE(primary.lock());
  EXPECT_FALSE(host::test::locked(primary));
  Surface z = *d.createZBuffer(640, 480, 16);
  host::test::injectFailure("display.attach");
  Surface back = *primary.backBuffer();
  EXPECT_FALSE(host::ok(back.attach(z)));
  // A failed attach must leave no Z-buffer behind on the back buffer.
  EXPECT_FALSE(host::detail::attachedZBuffer(back));
  EXPECT_EQ(host::Display::create().availableVideoMemory(), 64u << 20);
  host::test::injectFailure("display.create");
  EXPECT_FALSE(host::Display::create());
}

TEST(Display, ZBufferHasNoPixelsAndIsHeldByTheBackBuffer) {
  host::Display d = host::Display::create();
  EXPECT_FALSE(d.createZBuffer(8, 8, 15));
  Surface z = *d.createZBuffer(8, 8, 24);
  EXPECT_FALSE(z.lock());
  Surface off = *d.createOffscreen(8, 8, host::MemoryHint::System);
  EXPECT_FALSE(host::ok(off.blit(std::nullopt, z, std::nullopt, 0)));
  EXPECT_FALSE(host::ok(off.attach(off))) << "only a Z-buffer attaches";
  ASSERT_TRUE(host::ok(off.attach(z)));
  // Gives up the test's own handle; the depth read next works only because the surface it is
  // attached to still holds the Z-buffer.
  host::release(z);
  EXPECT_EQ(host::detail::zBufferDepth(host::detail::attachedZBuffer(off)), 24);
  host::release(off);
  EXPECT_EQ(host::test::liveCount("display.surface"), 0);
}

TEST(Display, SizesOutsideOneTo4096AreRefused) {
  host::Display d = host::Display::create();
  EXPECT_TRUE(d.createOffscreen(4096, 1, host::MemoryHint::System));
  // Each pair breaks the range in one dimension only; 4097 is the first size past the limit
  // accepted above.
  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {4097, 1}, {-5, 3}}) {
    EXPECT_FALSE(d.createOffscreen(w, h, host::MemoryHint::System));
    EXPECT_FALSE(d.createTexture(w, h));
  }
}

TEST(Presentation, DrawingOnThePrimaryPresentsIt) {
  host::Display d = host::Display::create();
  d.setMode(320, 240, 16);
  Surface primary = *d.createPrimary();
  Surface back = *primary.backBuffer();
  // Right and bottom are exclusive, so this fills the single pixel (10, 20); its neighbour at (11,
  // 20) is checked to be still 0.
  back.fill(host::Rect{10, 20, 11, 21}, 0x1234);
  EXPECT_EQ(host::test::presentCount(), 0) << "the back buffer is not shown";
  ASSERT_TRUE(host::ok(primary.blit(std::nullopt, back, std::nullopt, host::BlitWait)));
  EXPECT_EQ(host::test::presentCount(), 1);
  const auto& shown = host::test::lastPresented();
  ASSERT_EQ(shown.width, 320);
  EXPECT_EQ(shown.at(10, 20), 0x1234);
  EXPECT_EQ(shown.at(11, 20), 0);
  primary.fill(std::nullopt, 0xFFFF);
  EXPECT_EQ(host::test::presentCount(), 2);
  // Shows the primary again with no drawing, which counts as another presentation.
  host::representPrimary();
  EXPECT_EQ(host::test::presentCount(), 3);
  host::release(primary);
  EXPECT_FALSE(host::ok(primary.blit(std::nullopt, back, std::nullopt, 0))) << "after the teardown";
  // With the primary gone there is nothing to show, so the count stays at 3.
  host::representPrimary();
  EXPECT_EQ(host::test::presentCount(), 3);
}

TEST(Presentation, FitKeepsTheAspectWithBars) {
  struct Case { int w, h, dw, dh; host::Rect r; };
  // The smaller ratio sets the scale and the remainder is split evenly: 640x480 in 1920x1080
  // scales by min(3, 2.25) to 1440x1080, leaving (1920 - 1440) / 2 = 240 on either side.
  for (Case c : {Case{640, 480, 1920, 1080, {240, 0, 1680, 1080}}, Case{640, 480, 1280, 1024, {0, 32, 1280, 992}},
                 Case{320, 240, 640, 480, {0, 0, 640, 480}}, Case{800, 600, 1366, 768, {171, 0, 1195, 768}}}) {
    host::Rect r = host::detail::fitRect(c.w, c.h, c.dw, c.dh);
    EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom), std::tie(c.r.left, c.r.top, c.r.right, c.r.bottom))
        << c.dw << "x" << c.dh;
  }
}

// Reads an 8-bit RGB PNG back into bytes.
std::vector<uint8_t> readPng(const std::string& path, int& w, int& h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  // On failure w and h keep the caller's values; the test starts them at 0, so its size checks
  // stop it before it indexes the empty result.
  if (!png_image_begin_read_from_file(&img, path.c_str())) return {};
  // Must be set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format.
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> out(PNG_IMAGE_SIZE(img));
  png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  return out;
}

TEST(Png, RoundTripWidensByBitReplication) {
  for (auto layout : {host::PixelLayout::Rgb565, host::PixelLayout::Rgb555}) {
    host::StartOptions o;
    o.pixels = layout;
    // Three 16-bit pixels take 6 bytes, so with padding a row no longer starts where the previous
    // one's pixels end; the pixel checked in the second row would expose a writer that ignores the
    // pitch.
    o.pitchPaddingBytes = 4;
    host::test::restart(host::Backend::Headless, o);
    host::Display d = host::Display::create();
    Surface s = *d.createOffscreen(3, 2, host::MemoryHint::System);
    const bool is565 = layout == host::PixelLayout::Rgb565;
    s.fill(host::Rect{0, 0, 1, 1}, host::packPixel(layout, 255, 255, 255));
    s.fill(host::Rect{1, 0, 2, 1}, is565 ? 0x8410 : 0x4210);  // each channel's top bit only
    s.fill(host::Rect{2, 1, 3, 2}, host::packPixel(layout, 0, 0, 255));
    const std::string path = testing::TempDir() + "/round_trip.png";
    ASSERT_EQ(host::savePng(s, path), host::Status::Ok);
    int w = 0, h = 0;
    auto rgb = readPng(path, w, h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    // Widening repeats the top bits below: 10000 becomes 10000100 (0x84), while the 6-bit green
    // 100000 becomes 10000010 (0x82).
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6), (std::vector<uint8_t>{255, 255, 255, 0x84, static_cast<uint8_t>(is565 ? 0x82 : 0x84), 0x84}))
        << (is565 ? "565" : "555");
    // The image is 2 rows of 9 bytes, so byte 15 starts the last pixel, (2, 1).
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 15, rgb.end()), (std::vector<uint8_t>{0, 0, 255}));
    std::remove(path.c_str());
  }
  host::test::restart(host::Backend::Headless);
}

}  // namespace
