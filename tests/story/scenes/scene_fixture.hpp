// The picture scenes under test: a 640x480 display in 5-6-5 with its primary and back buffer, the
// game window, a working folder for picture files, the fake clock moving 1 ms per read (so the
// scenes' waits end), and the controls driven through a scripted joystick.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "host/display/display.hpp"
#include "host/system/clock.hpp"
#include "host/system/codepage.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "host/window/window.hpp"
#include "platform/scene_table.hpp"
#include "story/picture_deps.hpp"
#include "story/pictures.hpp"
#include "tests/platform/bitmap/bmp_writer.hpp"
#include "tests/support/recorded_calls.hpp"
#include "tests/support/temp_dir.hpp"

namespace scenes_test {

struct Rgb {
  int r, g, b;
};

inline uint32_t Packed(Rgb c) { return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b); }

// The 5-6-5 pixel of a colour.
inline uint16_t Pixel(Rgb c) { return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }

// A picture of one colour with another colour at its top-left pixel (the colour key).
inline std::string Bmp(int w, int h, Rgb colour, Rgb corner) {
  BmpSpec spec;
  spec.width = w;
  spec.height = -h;
  spec.rows.assign(h, std::vector<uint32_t>(w, Packed(colour)));
  spec.rows[0][0] = Packed(corner);
  return MakeBmp(spec);
}

using support::TracedCalls;

// The message boxes shown so far, as UTF-8 "text|caption".
inline std::vector<std::string> Boxes() {
  std::vector<std::string> out;
  for (const auto& b : host::test::messageBoxes()) out.push_back(b.text + "|" + b.caption);
  return out;
}

class SceneTest : public testing::Test {
 protected:
  void SetUp() override {
    const host::PixelFormat f = host::pixelFormatOf(host::PixelLayout::Rgb565);
    for (int c = 0; c < 3; ++c) {
      g_PixelFormat.shift[c] = f.shift[c];
      g_PixelFormat.bits[c] = f.bits[c];
      g_PixelFormat.mask[c] = f.mask[c];
    }
    ASSERT_TRUE(host::ok(host::registerWindowClass("Velk", [](host::Window, const host::Message&) -> intptr_t { return 0; })));
    g_hWnd = host::createWindow("Velk", "Lets Play Game!", 0, 0, 640, 480);
    g_DirectDraw = host::Display::create();
    ASSERT_TRUE(host::ok(g_DirectDraw.setMode(640, 480, 16)));
    g_PrimarySurface = *g_DirectDraw.createPrimary();
    g_BackBuffer = *g_PrimarySurface.backBuffer();
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    ReleasePictureRecords(kPictureCount);
    ResetPictureEffects();
    ResetCharacters();
    g_JoystickPresent = true;
    g_Scene = 0;
    host::test::setAutoAdvance(1);
    dir.write("dat/.keep", "");  // the item file's folder
  }
  void TearDown() override {
    ReleasePictureRecords(kPictureCount);
    ResetPictureEffects();
    host::release(g_BackBuffer);
    host::release(g_PrimarySurface);
    host::release(g_DirectDraw);
    g_hWnd = host::Window();
    g_JoystickPresent = false;
  }

  void Picture(const std::string& path, Rgb colour, int w = kPictureWidth, int h = kPictureHeight) {
    dir.write(path, Bmp(w, h, colour, colour));
  }

  // The controls read from the next frame on: input bits of platform/input.hpp (directions and
  // X, Z, S, C).
  static void Hold(uint32_t bits) {
    host::test::ScriptedJoystick j;
    if (bits & kInputUp) j.y = 0;
    if (bits & kInputDown) j.y = 65535;
    if (bits & kInputLeft) j.x = 0;
    if (bits & kInputRight) j.x = 65535;
    if (bits & kInputX) j.buttons |= 0x002;
    if (bits & kInputZ) j.buttons |= 0x001;
    if (bits & kInputS) j.buttons |= 0x008;
    if (bits & kInputC) j.buttons |= 0x010;
    host::test::scriptJoystick({j});
  }

  // Calls the scene function until `done` holds; the number of calls, or -1 past `limit`.
  template <class Done>
  static int RunUntil(bool (*scene)(), Done done, int limit = 5000) {
    for (int n = 1; n <= limit; ++n) {
      scene();
      if (done()) return n;
    }
    return -1;
  }

  // The canvas pixel as last drawn.
  static uint16_t Canvas(int x, int y) { return host::test::pixels(g_Pictures[0].surface).at(x, y); }

  support::TempDir dir;
};

}  // namespace scenes_test
