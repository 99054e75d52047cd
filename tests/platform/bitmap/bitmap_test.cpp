// The bitmap readers over generated files: conversion, orientation, padding, colour key,
// malformed headers and the messages of failed surfaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bmp_writer.hpp"
#include "host/system/codepage.hpp"
#include "host/system/backend.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "platform/bitmap.hpp"
#include "platform/graphics_device.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Writes small BMP files into a temporary folder with MakeBmp, reads them through ReadBmp,
// LoadBmpSurface or the prefetch, and compares 16-bit pixels, colour keys, messages and counts of
// live surfaces. UseLayout has to run before a read: it restarts the headless backend with a pixel
// layout, copies the layout's shifts, bits and masks into g_PixelFormat and creates the display
// behind g_DirectDraw. The fixture does this with Rgb565 before each test, and tests that need
// another layout call it again.
void UseLayout(host::PixelLayout layout) {
  host::StartOptions o;
  o.pixels = layout;
  o.pitchPaddingBytes = 6;  // every lock in these tests has a padded pitch
  host::test::restart(host::Backend::Headless, o);
  const host::PixelFormat f = host::pixelFormatOf(layout);
  for (int c = 0; c < 3; ++c) {
    g_PixelFormat.shift[c] = f.shift[c];
    g_PixelFormat.bits[c] = f.bits[c];
    g_PixelFormat.mask[c] = f.mask[c];
  }
  // Created after the restart, so that the display belongs to the backend just started, with its
  // layout and padding.
  g_DirectDraw = host::Display::create();
}

struct Bitmap : testing::Test {
  void SetUp() override { UseLayout(host::PixelLayout::Rgb565); }
  void TearDown() override {
    // The display goes before the backend that made it; the restart without options then drops
    // this test's layout and padding.
    host::release(g_DirectDraw);
    host::test::restart(host::Backend::Headless);
  }
  host::test::Image Load(const BmpSpec& spec, bool key = false) {
    dir.write("pic/test", MakeBmp(spec));
    host::Surface s;
    // EXPECT is used because an ASSERT cannot return from a function that gives back a value.
    // After a failed read the test carries on with whatever s holds.
    EXPECT_TRUE(ReadBmp("pic/test", &s, key, false));
    auto img = host::test::pixels(s);
    host::release(s);
    return img;
  }
  // As the real game's start does: `paths` read on a thread of their own (real backend), then
  // converted once the pixel format is known.
  void Prefetch(const std::vector<std::string>& paths) {
    // Both restarts get the same options, so the layout and the pitch padding are still in force
    // when the test reads its surfaces.
    const host::StartOptions o = host::startOptions();
    host::test::restart(host::Backend::Real, o);
    PrefetchBmps(paths);
    host::test::restart(host::Backend::Headless, o);
    ConvertPrefetchedBmps();
  }
  support::TempDir dir;
};

TEST_F(Bitmap, ConvertsBothDepthsInBothLayouts) {
  struct Case { host::PixelLayout layout; uint16_t red, sample; };
  // The sample 0x563412 has red 0x56, green 0x34 and blue 0x12. Rgb565 keeps 10, 13 and 2 of them,
  // packed as 0x5000 + 0x1A0 + 2 = 0x51A2. Rgb555 keeps 10, 6 and 2, packed as 0x2800 + 0xC0 + 2 =
  // 0x28C2.
  for (Case c : {Case{host::PixelLayout::Rgb565, 0xF800, 0x51A2}, Case{host::PixelLayout::Rgb555, 0x7C00, 0x28C2}}) {
    UseLayout(c.layout);
    BmpSpec pal{4, 1, 8, {0xFF0000, 0x563412}, {{0, 1, 0, 1}}};
    EXPECT_EQ(Load(pal).pixels, (std::vector<uint16_t>{c.red, c.sample, c.red, c.sample}));
    BmpSpec rgb{4, 1, 24, {}, {{0x563412, 0xFF0000, 0, 0xFFFFFF}}};
    const uint16_t white = c.layout == host::PixelLayout::Rgb565 ? 0xFFFF : 0x7FFF;
    EXPECT_EQ(Load(rgb).pixels, (std::vector<uint16_t>{c.sample, c.red, 0, white}));
  }
}

// The real game reads the title's pictures on threads while the display opens: ReadBmp then
// takes each listed picture once, without opening its file, with the pixels and key its file
// gives, also where the pixel format changed after the conversion; a picture asked for more often
// than listed, or not readable when the list was read, comes from its file as always.
TEST_F(Bitmap, PrefetchedPicturesReadAsTheirFiles) {
  const BmpSpec pal{4, 1, 8, {0xFF0000, 0x563412}, {{0, 1, 0, 1}}};
  const BmpSpec rgb{4, 1, 24, {}, {{0x563412, 0xFF0000, 0, 0xFFFFFF}}};
  using L = host::PixelLayout;
  struct Case { const char* name; L convertedIn, readIn; std::vector<uint16_t> pal, rgb; };
  const Case cases[] = {
      {"the display's format", L::Rgb565, L::Rgb565, {0xF800, 0x51A2, 0xF800, 0x51A2}, {0x51A2, 0xF800, 0, 0xFFFF}},
      {"another format since", L::Rgb565, L::Rgb555, {0x7C00, 0x28C2, 0x7C00, 0x28C2}, {0x28C2, 0x7C00, 0, 0x7FFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseLayout(c.convertedIn);
    // The previous case wrote this file at its end; left in place, it would be there when the list
    // is read and the expected open would not happen.
    std::filesystem::remove(dir.path() + "/pic/late");
    dir.write("pic/pal", MakeBmp(pal));
    dir.write("pic/rgb", MakeBmp(rgb));
    // pic/pal is listed twice, so two reads are served without opening the file and the third
    // opens it. pic/late and pic/none do not exist yet at this point.
    Prefetch({"pic/pal", "pic/rgb", "pic/pal", "pic/late", "pic/none"});
    if (c.readIn != c.convertedIn) UseLayout(c.readIn);
    auto read = [](const char* path, std::vector<uint16_t> want, int opens) {
      SCOPED_TRACE(path);
      // The counter runs on through the whole case, so only the difference across this one read
      // counts.
      const int before = host::test::callCount("fs.open");
      host::Surface s;
      ASSERT_TRUE(ReadBmp(path, &s, true, false));
      EXPECT_EQ(host::test::callCount("fs.open") - before, opens);
      EXPECT_EQ(host::test::pixels(s).pixels, want);
      // These pictures have a single row, so the first expected pixel is also the top-left one
      // that gives the key.
      EXPECT_EQ(host::test::colorKey(s), want[0]);
      host::release(s);
    };
    read("pic/rgb", c.rgb, 0);
    read("pic/pal", c.pal, 0);
    read("pic/pal", c.pal, 0);
    read("pic/pal", c.pal, 1);
    dir.write("pic/late", MakeBmp(rgb));
    read("pic/late", c.rgb, 1);
    host::Surface none;
    EXPECT_FALSE(ReadBmp("pic/none", &none, true, false));
    EXPECT_FALSE(none);
    EXPECT_TRUE(host::test::messageBoxes().empty());
  }
}

TEST_F(Bitmap, RowsStandUprightWithPaddingAndTopDownFiles) {
  const uint32_t a = 0x0000F8, b = 0x00FC00, cc = 0xF80000;  // blue, green, red
  const uint16_t A = 0x001F, B = 0x07E0, C = 0xF800;
  struct Case { const char* name; BmpSpec spec; std::vector<uint16_t> want; };
  // In the last case the palette holds one entry, so the pixel data starts at 54 + 4 = 58. Indices
  // 1 and 200 have no entry of their own and must give 0, not colours made from the pixel bytes
  // that follow.
  const std::vector<Case> cases = {
      {"bottom-up: first stored row is the bottom", {2, 2, 24, {}, {{a, a}, {b, cc}}}, {B, C, A, A}},
      {"top-down: first stored row is the top", {2, -2, 24, {}, {{a, a}, {b, cc}}}, {A, A, B, C}},
      {"24-bit rows of 9 bytes padded to 12", {3, 2, 24, {}, {{a, b, cc}, {cc, b, a}}}, {C, B, A, A, B, C}},
      {"8-bit rows of 5 bytes padded to 8", {5, 2, 8, {a, b, cc}, {{0, 1, 2, 0, 1}, {2, 2, 2, 2, 2}}},
       {C, C, C, C, C, A, B, C, A, B}},
      {"index without a stored palette entry is black", {4, 1, 8, {a}, {{0, 1, 200, 0}}}, {A, 0, 0, A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto img = Load(c.spec);
    EXPECT_EQ(img.width, c.spec.width);
    EXPECT_EQ(img.pixels, c.want);
  }
}

TEST_F(Bitmap, OtherDepthsGiveABlackImageWithABlackKey) {
  for (uint16_t bpp : {4, 32}) {
    // MakeBmp stores no pixels for 4 bits, so those rows are zero anyway; at 32 bits the white
    // values really are in the file, and the black result shows that the reader ignores them.
    dir.write("pic/odd", MakeBmp({4, 3, bpp, {}, {{0xFFFFFF, 0xFFFFFF}, {0xFFFFFF}, {0xFFFFFF}}}));
    host::Surface s;
    ASSERT_TRUE(ReadBmp("pic/odd", &s, true, false)) << bpp;
    auto img = host::test::pixels(s);
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 3);
    EXPECT_EQ(img.pixels, std::vector<uint16_t>(12, 0));
    EXPECT_EQ(host::test::colorKey(s), 0);
    host::release(s);
  }
}

TEST_F(Bitmap, TopLeftPixelBecomesTheKey) {
  // The top-left pixel is the last stored row's first pixel: black.
  dir.write("pic/sprite", MakeBmp({4, 2, 24, {}, {{0xFFFFFF, 0, 0xFFFFFF, 0}, {0, 0xFF0000, 0, 0xFF0000}}}));
  host::Surface sprite;
  ASSERT_TRUE(ReadBmp("pic/sprite", &sprite, true, false));
  EXPECT_EQ(host::test::colorKey(sprite), 0);
  host::Surface back = *g_DirectDraw.createOffscreen(4, 2, host::MemoryHint::System);
  back.fill(std::nullopt, 0x1111);
  ASSERT_TRUE(host::ok(back.blit(std::nullopt, sprite, std::nullopt, host::BlitKeySource | host::BlitWait)));
  // The upper row is the last stored one, black and red in turn. Its black pixels match the key
  // and leave the 0x1111 backdrop, as do the black ones between the white below.
  EXPECT_EQ(host::test::pixels(back).pixels,
            (std::vector<uint16_t>{0x1111, 0xF800, 0x1111, 0xF800, 0xFFFF, 0x1111, 0xFFFF, 0x1111}));
  host::release(sprite);
  host::release(back);
}

TEST_F(Bitmap, KeyedSpriteOverAPatternPicture) {
  // A 32x16 sprite: a black (keyed) field around a red ring with a white centre.
  BmpSpec spec{32, 16, 24, {}, {}};
  for (int r = 0; r < 16; ++r) {
    std::vector<uint32_t> row;
    for (int x = 0; x < 32; ++x) {
      // Squared distance from the point (16, 8), with rows counted double because the sprite is
      // half as high as wide. Below 36 (radius 6) is white, below 196 (radius 14) red. The corners
      // come to 452 or more in the first column, so the key is black.
      const int dx = x - 16, dy = (r - 8) * 2, d = dx * dx + dy * dy;
      row.push_back(d < 36 ? 0xFFFFFF : d < 196 ? 0xE02020 : 0);
    }
    spec.rows.push_back(row);
  }
  dir.write("pic/ring", MakeBmp(spec));
  host::Surface sprite;
  ASSERT_TRUE(ReadBmp("pic/ring", &sprite, true, false));
  host::Surface scene = *g_DirectDraw.createOffscreen(256, 128, host::MemoryHint::System);
  for (int y = 0; y < 128; y += 16)
    for (int x = 0; x < 256; x += 16) scene.fill(host::Rect{x, y, x + 16, y + 16}, ((x + y) / 16) % 2 ? 0x39E7 : 0x7BEF);
  // Stretches 32x16 to 128x64, four times each way. Scene pixel (96, 32) then comes from sprite
  // pixel (64 / 4, 32 / 4) = (16, 8), in the white centre.
  ASSERT_TRUE(host::ok(scene.blit(host::Rect{32, 0, 160, 64}, sprite, std::nullopt, host::BlitKeySource)));
  ASSERT_TRUE(host::ok(scene.blit(host::Rect{160, 64, 256, 128}, sprite, std::nullopt, host::BlitKeySource)));
  auto img = host::test::pixels(scene);
  // The tile at (32, 0) has (32 + 0) / 16 = 2, an even number, so the pattern there is 0x7BEF.
  EXPECT_EQ(img.at(32, 0), 0x7BEF) << "keyed corner shows the pattern";
  EXPECT_EQ(img.at(96, 32), 0xFFFF) << "the sprite's centre";
  EXPECT_EQ(host::savePng(scene, std::string(VELK_PNG_DIR) + "/keyed_sprite.png"), host::Status::Ok);
  host::release(sprite);
  host::release(scene);
}

TEST_F(Bitmap, MissingOrMalformedFilesFailSilently) {
  host::Surface s;
  EXPECT_FALSE(ReadBmp("pic/none", &s, true, false));
  EXPECT_FALSE(s);
  EXPECT_FALSE(dir.exists("pic/none")) << "reading never creates a file";
  const BmpSpec good{4, 2, 24, {}, {{1, 2, 3, 4}, {5, 6, 7, 8}}};
  struct Case { const char* name; BmpSpec spec; };
  // Copies the good file's description before changing it, so each case differs from a readable
  // file only in the fields it names.
  auto with = [&](auto change) { BmpSpec b = good; change(b); return b; };
  // The good file has two rows of 12 bytes from offset 54, 78 bytes in all; a size of 54 + 20 is
  // thus 4 bytes short. 65536 times 65536 is 2 to the power of 32, which becomes 0 in 32 bits, so
  // a check on the product alone could miss it.
  const std::vector<Case> cases = {
      {"data offset inside the file header", with([](BmpSpec& b) { b.dataOffset = 10; })},
      {"data offset inside the info header", with([](BmpSpec& b) { b.dataOffset = 40; })},
      {"file size before the data offset", with([](BmpSpec& b) { b.fileSize = 20; })},
      {"file size beyond the file", with([](BmpSpec& b) { b.fileSize = 4000000000u; })},
      {"data offset beyond the file", with([](BmpSpec& b) { b.dataOffset = 3000000000u; b.fileSize = 3000000001u; })},
      {"pixel data short of the rows", with([](BmpSpec& b) { b.fileSize = 54 + 20; })},
      {"file cut short", with([](BmpSpec& b) { b.dropTail = 3; })},
      {"header size field too small", with([](BmpSpec& b) { b.infoSize = 12; })},
      {"header size field past the data", with([](BmpSpec& b) { b.infoSize = 400; })},
      {"zero width", with([](BmpSpec& b) { b.width = 0; })},
      {"zero height", with([](BmpSpec& b) { b.height = 0; })},
      {"negative width", with([](BmpSpec& b) { b.width = -4; })},
      {"width beyond 4096", with([](BmpSpec& b) { b.width = 70000; })},
      {"most negative height", with([](BmpSpec& b) { b.height = INT32_MIN; })},
      {"height that overflows with the width", with([](BmpSpec& b) { b.width = 65536; b.height = 65536; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("pic/bad", MakeBmp(c.spec));
    EXPECT_FALSE(ReadBmp("pic/bad", &s, true, false));
    EXPECT_FALSE(LoadBmpSurface("pic/bad", &s, true));
    EXPECT_FALSE(s);
    Prefetch({"pic/bad"});  // read by the start's thread: refused there too
    EXPECT_FALSE(ReadBmp("pic/bad", &s, true, false));
    EXPECT_FALSE(s);
  }
  dir.write("pic/short", "BM\x10");
  EXPECT_FALSE(ReadBmp("pic/short", &s, true, false));
  EXPECT_TRUE(host::test::messageBoxes().empty());
  // A refused file must not leave a surface behind, whichever of the three ways it was read.
  EXPECT_EQ(host::test::liveCount("display.surface"), 0);
}

TEST_F(Bitmap, SurfaceFailuresShowTheirMessages) {
  dir.write("pic/ok", MakeBmp({4, 1, 24, {}, {{1, 2, 3, 4}}}));
  struct Case {
    const char* name;
    bool texture;
    const char* inject;
    int nth;
    const char* message;
    bool surfaceKept;  // ReadBmp hands back the surface it could not write
  };
  // A keyed ReadBmp locks the surface twice, first to write the picture and then for the key, so
  // the second lock failure is reached with nth 2.
  const Case cases[] = {
      {"off-screen creation", false, "display.offscreen", 1, "オフバッファの作成に失敗しました。", false},
      {"picture lock", false, "display.lock", 1, "サーフェイスへの書き込みに失敗しました。", true},
      {"picture key lock", false, "display.lock", 2, "サーフェイスへの書き込みに失敗しました。", true},
      {"texture creation", true, "display.texture", 1, "テクスチャサーフェイスの作成に失敗しました。", false},
      {"texture lock", true, "display.lock", 1, "サーフェイスへの書き込みに失敗しました。", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case without the boxes and the injected failure of the one before; the display
    // is then created anew.
    host::test::resetAll();
    g_DirectDraw = host::Display::create();
    host::test::injectFailure(c.inject, host::test::When::Nth, c.nth);
    host::Surface s;
    EXPECT_FALSE(c.texture ? LoadBmpSurface("pic/ok", &s, true) : ReadBmp("pic/ok", &s, true, false));
    ASSERT_EQ(host::test::messageBoxes().size(), 1u);
    const auto& box = host::test::messageBoxes()[0];
    EXPECT_EQ(box.text, host::cp932ToUtf8(c.message));
    EXPECT_EQ(box.caption, host::cp932ToUtf8("警告"));
    EXPECT_EQ(box.style, host::BoxStyle::Topmost);
    EXPECT_EQ(static_cast<bool>(s), c.surfaceKept);
    // Where the surface was kept, releasing it is the caller's task; the count of 0 below holds
    // only after this.
    host::release(s);
    EXPECT_EQ(host::test::liveCount("display.surface"), 0);
  }
}

TEST_F(Bitmap, TexturesAndVideoMemoryChoice) {
  dir.write("pic/tex", MakeBmp({4, 1, 24, {}, {{0xFF0000, 0, 0, 0}}}));
  host::Surface t;
  ASSERT_TRUE(LoadBmpSurface("pic/tex", &t, false));
  EXPECT_EQ(host::test::kind(t), host::SurfaceKind::Texture);
  EXPECT_FALSE(host::test::colorKey(t));
  EXPECT_EQ(host::test::pixels(t).at(0, 0), 0xF800);
  host::release(t);

  host::Surface s;
  ASSERT_TRUE(ReadBmp("pic/tex", &s, true, false));
  EXPECT_EQ(host::test::callCount("display.vidmem"), 0) << "no question without the wish";
  host::release(s);
  ASSERT_TRUE(ReadBmp("pic/tex", &s, true, true));
  EXPECT_EQ(host::test::callCount("display.vidmem"), 1);
  host::release(s);
  // 64u << 20 is 67108864 bytes, or 64 MB. When the question itself fails, the answer is 0 and not
  // an error.
  EXPECT_EQ(GetFreeVideoMemory(), 64u << 20);
  host::test::injectFailure("display.vidmem");
  EXPECT_EQ(GetFreeVideoMemory(), 0u);
}

}  // namespace
