// A small headless world for the room tests: the scene frames, the heroine's body frame, the
// two pickup frames, every global the room code reads back at its start value, and the sound and
// music calls and room map loads traced as they are made.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "fighters/enemies.hpp"
#include "host/xfile/writer.hpp"
#include "host/scene/scene.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "platform/room_grid.hpp"
#include "platform/scene_table.hpp"
#include "story/score.hpp"
#include "tests/support/model_samples.hpp"
#include "tests/support/recorded_calls.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/camera.hpp"
#include "world/game_scene.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/pickups.hpp"
#include "world/practice.hpp"
#include "world/resources.hpp"
#include "world/rooms.hpp"

namespace room_test {

using host::scene::Frame;
using host::scene::Vec3;

// The grid cell of a room id.
inline int CellOf(int room) {
  for (int cell = 0; cell < kGridRows * kGridColumns; ++cell)
    if (RoomGrid[cell / kGridColumns][cell % kGridColumns] == room) return cell;
  ADD_FAILURE() << "no cell holds room " << room;
  return -1;
}

inline void ResetRoomGlobals() {
  ResetCharacters();
  for (int i = 0; i < 4; ++i) g_Characters[i].index = i;
  for (EffectSlot& s : g_EffectSlots) s = EffectSlot{};
  for (RoomRecord& r : g_Rooms) r = RoomRecord{};
  g_Pickups = Pickups{};
  g_PickupCollectTicks = 0;
  for (auto& m : g_MagicModels) m = {};
  for (auto& m : g_ItemModels) m = {};
  g_ItemData = ItemData{};
  g_Options = Options{};
  g_CameraBody = CameraBody{};
  g_PlayState = 0;
  g_ComboPlayState = g_ComboRecordState = 0;
  g_SelectedCombo = 0;
  g_PracticeEnemyKind = 0;
  g_KillCount = 0;
  g_CurrentCell = g_PreviousCell = 0;
  g_Scene = 1;
  g_SceneFrame = g_WorldFrame = g_CameraFrame = Frame{};
  g_D3DRM = host::scene::SceneApi{};
}

inline const char* const kEnemyModelFiles[] = {
    "obj/chr/Zombie", "obj/chr/Dullahan", "obj/chr/Death",    "obj/chr/Death3", "obj/chr/dark2",
    "obj/chr/z_knight", "obj/chr/minotaur", "obj/chr/dark",   "obj/chr/Icon_enemy",
};

// The enemies in slots 1 to 3 as "kind (x, y, z)", empty for an inactive slot.
inline std::vector<std::string> Enemies() {
  std::vector<std::string> out;
  for (int slot = 1; slot <= 3; ++slot) {
    const Character& c = g_Characters[slot];
    if (!c.active) {
      out.push_back("");
      continue;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d (%g, %g, %g)", c.kind, c.pos[0], c.pos[1], c.pos[2]);
    out.push_back(text);
  }
  return out;
}

using support::RecordedCalls;

// The recorded calls whose names start with one of `prefixes`, in order.
inline std::vector<std::string> CallsOf(std::initializer_list<std::string> prefixes) {
  std::vector<std::string> out;
  for (const std::string& c : RecordedCalls())
    for (const std::string& prefix : prefixes)
      if (c.rfind(prefix, 0) == 0) {
        out.push_back(c);
        break;
      }
  return out;
}
inline std::vector<std::string> CallsOf(const std::string& prefix) { return CallsOf({prefix}); }

class RoomWorld : public ::testing::Test {
 public:
  void SetUp() override {
    ResetRoomGlobals();
    api = host::scene::create();
    g_SceneFrame = api.createFrame(Frame{});
    g_WorldFrame = api.createFrame(g_SceneFrame);
    g_CameraFrame = api.createFrame(g_SceneFrame);
    g_D3DRM = api;
    const std::string model = host::xfile::writeText(support::twoJointModel());
    for (const char* name : kEnemyModelFiles) dir.write(name, model);
    dir.write("dat/.keep", "");
    Character& hero = g_Characters[0];
    hero.frame = api.createFrame(g_WorldFrame);
    hero.speed = 0.06f;
    hero.radius = 0.4f;
    hero.active = 1;
    for (Frame& f : g_Pickups.frame) f = api.createFrame(g_WorldFrame);
    host::test::trace(true, {"sound", "room"});
    host::test::clearTrace();
  }
  void TearDown() override {
    for (int slot = 1; slot <= 3; ++slot) ReleaseEnemy(slot);
    ResetRoomGlobals();
  }

  static Character& Hero() { return g_Characters[0]; }

  // The heroine in `room` at (x, y, z), record and body frame.
  static void PutHero(int room, float x, float y, float z) {
    g_CurrentCell = CellOf(room);
    Character& hero = Hero();
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) hero.pos[i] = hero.prevPos[i] = p[i];
    hero.frame.setPosition(g_SceneFrame, x, y, z);
  }

  static Vec3 FramePos(const Frame& f) { return f.getPosition(g_SceneFrame).value_or(Vec3{-99, -99, -99}); }
  // The direction (+z axis) of a frame in the scene.
  static Vec3 FrameDir(const Frame& f) {
    const auto m = f.transform(g_SceneFrame);
    return m ? m->row(2) : Vec3{};
  }

  support::TempDir dir;
  host::scene::SceneApi api;
};

MATCHER_P3(IsNear, x, y, z, "") {
  return std::abs(arg.x - x) < 1e-4f && std::abs(arg.y - y) < 1e-4f && std::abs(arg.z - z) < 1e-4f;
}

}  // namespace room_test
