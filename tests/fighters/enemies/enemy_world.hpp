// The fighter test world plus what enemy creation needs: the scene object as g_D3DRM and a
// working folder holding every enemy model and the radar icon (small two-joint models).
#pragma once

#include <string>

#include "fighters/enemies.hpp"
#include "host/xfile/writer.hpp"
#include "platform/graphics_device.hpp"
#include "tests/fighters/fight_world.hpp"
#include "tests/support/model_samples.hpp"
#include "tests/support/temp_dir.hpp"

namespace fight_test {

inline const char* const kEnemyModelFiles[] = {
    "obj/chr/Zombie",   "obj/chr/Dullahan", "obj/chr/Death", "obj/chr/Death3",     "obj/chr/dark2",
    "obj/chr/z_knight", "obj/chr/minotaur", "obj/chr/dark",  "obj/chr/Icon_enemy",
};

class EnemyWorld : public FightWorld {
 protected:
  void SetUp() override {
    FightWorld::SetUp();
    g_D3DRM = api;
    const std::string model = host::xfile::writeText(support::twoJointModel());
    for (const char* name : kEnemyModelFiles) dir.write(name, model);
  }
  void TearDown() override {
    for (int slot = 1; slot <= 3; ++slot) ReleaseEnemy(slot);
    g_D3DRM = host::scene::SceneApi{};
    FightWorld::TearDown();
  }

  support::TempDir dir;
};

}  // namespace fight_test
