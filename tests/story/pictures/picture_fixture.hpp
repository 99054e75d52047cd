// A canvas and pictures in either display format, with or without a padded pitch.
#pragma once

#include <gtest/gtest.h>

#include <tuple>

#include "host/display/display.hpp"
#include "story/picture_deps.hpp"
#include "story/pictures.hpp"

namespace pictures_test {

// Pixel of the run's format from channel values in the channel's own range.
inline uint16_t Pix(int r, int g, int b) {
  return static_cast<uint16_t>((r << g_PixelFormat.shift[0]) | (g << g_PixelFormat.shift[1]) | (b << g_PixelFormat.shift[2]));
}

struct Channels {
  int r, g, b;
  friend bool operator==(const Channels&, const Channels&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Channels& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

inline Channels Split(uint16_t p) {
  return {static_cast<int>((p & g_PixelFormat.mask[0]) >> g_PixelFormat.shift[0]),
          static_cast<int>((p & g_PixelFormat.mask[1]) >> g_PixelFormat.shift[1]),
          static_cast<int>((p & g_PixelFormat.mask[2]) >> g_PixelFormat.shift[2])};
}

struct PictureTest : testing::TestWithParam<std::tuple<host::PixelLayout, int>> {
  void SetUp() override {
    host::StartOptions o;
    o.pixels = std::get<0>(GetParam());
    o.pitchPaddingBytes = std::get<1>(GetParam());
    host::test::restart(host::Backend::Headless, o);
    const host::PixelFormat f = host::pixelFormatOf(o.pixels);
    for (int c = 0; c < 3; ++c) {
      g_PixelFormat.shift[c] = f.shift[c];
      g_PixelFormat.bits[c] = f.bits[c];
      g_PixelFormat.mask[c] = f.mask[c];
    }
    display = host::Display::create();
    g_DirectDraw = display;
    ResetPictureEffects();
  }
  void TearDown() override {
    ReleasePictureRecords(kPictureCount);
    ResetPictureEffects();
    g_DirectDraw = host::Display();
    host::release(display);
  }
  bool is565() const { return std::get<0>(GetParam()) == host::PixelLayout::Rgb565; }

  // Fills record i as a loaded picture: a surface and its packed copy, both of one colour.
  void MakePicture(int i, uint16_t colour) {
    Picture& p = g_Pictures[i];
    p.surface = *display.createOffscreen(kPictureWidth, kPictureHeight, host::MemoryHint::System);
    p.surface.fill(std::nullopt, colour);
    p.pixels = new uint16_t[kPictureWidth * kPictureHeight];
    std::fill_n(p.pixels, kPictureWidth * kPictureHeight, colour);
    p.loaded = 1;
  }
  void SetPixel(int i, int x, int y, uint16_t colour) {
    g_Pictures[i].pixels[y * kPictureWidth + x] = colour;
    host::Rect r{x, y, x + 1, y + 1};
    g_Pictures[i].surface.fill(r, colour);
  }
  // The canvas as shown, checked against record 0's packed copy.
  uint16_t Canvas(int x, int y) {
    host::test::Image img = host::test::pixels(g_Pictures[0].surface);
    EXPECT_EQ(img.at(x, y), g_Pictures[0].pixels[y * kPictureWidth + x]) << "packed copy follows the canvas";
    return img.at(x, y);
  }

  host::Display display;
};

inline auto AllFormats() {
  return testing::Values(std::make_tuple(host::PixelLayout::Rgb565, 0), std::make_tuple(host::PixelLayout::Rgb555, 6));
}

}  // namespace pictures_test
