// The game's graphics globals back at their start values, a 320x240 screen, and the captured
// boxes in the game's CP932.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/codepage.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "world/options.hpp"

class GraphicsDevice : public testing::Test {
 protected:
  GraphicsDevice() {
    g_Options = {};
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    ResetGraphicsState();
  }
  ~GraphicsDevice() override {
    host::test::clearFailures();
    ShutdownProgram();
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& b : host::test::messageBoxes()) out.push_back(host::utf8ToCp932(b.text).value_or("?"));
    return out;
  }
};
