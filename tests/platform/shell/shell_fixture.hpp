// A fresh working folder that is also the private runtime folder of the single-instance lock,
// so that tests running in parallel never see each other's game, and the game's globals back
// at their start values.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fighters/character.hpp"
#include "platform/fixed_step.hpp"
#include "platform/input.hpp"
#include "platform/scene_table.hpp"
#include "platform/win_main.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/camera.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"

class GameShell : public testing::Test {
 protected:
  GameShell() {
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    g_hWnd = {};
    g_Scene = 0;
    g_LastTick = 0;
    g_TickBacklog = 0;
    g_Options = {};
    g_ScreenWidth = 0;
    g_ScreenHeight = 0;
    g_ItemData = {};
    g_FirstPersonView = 0;
    g_JoystickPresent = false;
    ResetCharacters();
  }
  ~GameShell() override { ::unsetenv("XDG_RUNTIME_DIR"); }

  void options(const std::string& text) { dir.write("dat/opt.dat", "[option]\n" + text); }

  support::TempDir dir;
};
