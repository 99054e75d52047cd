// A small headless game world for the game-scene, camera and room-map tests: the scene api and
// frames, the heroine with a body frame, the game's globals back at their start values, and the
// collision meshes of a generated room.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "host/scene/scene.hpp"
#include "host/system/testing.hpp"
#include "platform/fixed_step.hpp"
#include "platform/graphics_device.hpp"
#include "platform/scene_table.hpp"
#include "story/title.hpp"
#include "tests/support/recorded_calls.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/make-data-tree/model.hpp"
#include "tools/make-data-tree/rooms.hpp"
#include "world/camera.hpp"
#include "world/collision.hpp"
#include "world/game_scene.hpp"
#include "world/hud_quads.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"
#include "world/resources.hpp"
#include "world/room_map.hpp"
#include "world/rooms.hpp"

namespace world_test {

using host::scene::Frame;
using host::scene::Vec3;

// Puts the game's globals back to known start values, then builds a small scene around them so
// that tests can call the game's own routines directly. SetUp has to run first, because
// LoadCollision, PlaceHero and SettleCamera work on the frames and scene api it creates. The
// fixtures that build on GameWorld call its SetUp before adding their own frames and its TearDown
// after releasing them. SettleCamera starts from the heroine's frame, so she is placed before it.
inline void ResetGameGlobals() {
  ResetCharacters();
  for (int i = 0; i < 4; ++i) g_Characters[i].index = i;
  for (EffectSlot& s : g_EffectSlots) s = EffectSlot{};
  for (RoomRecord& r : g_Rooms) r = RoomRecord{};
  for (ModelShadow& s : g_Shadows) s = ModelShadow{};
  for (Frame& f : g_HeroNamedFrames) f = Frame{};
  g_CameraBody = CameraBody{};
  g_CameraBody.minDistance = 6.0f;
  g_CameraBody.height = 3.0f;
  g_FirstPersonView = 0;
  g_PlayState = 0;
  g_FieldOfView = 0.8f;
  g_PracticeMode = 0;
  g_PracticeMenuPage = 0;
  g_SelectedCombo = 0;
  g_ItemData = ItemData{};
  g_Options = Options{};
  g_FadeActive = g_FadeLevel = 0;
  g_Scene = 1;
  g_LastTick = g_TickBacklog = 0.0;
}

inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline Vec3 PosOf(const float p[3]) { return Vec3{p[0], p[1], p[2]}; }

using support::TracedCalls;

class GameWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameGlobals();
    g_D3DRM = host::scene::create();
    // An empty parent makes this the root; the world, camera and target frames hang under it as
    // siblings.
    g_SceneFrame = g_D3DRM.createFrame(Frame{});
    g_WorldFrame = g_D3DRM.createFrame(g_SceneFrame);
    g_CameraFrame = g_D3DRM.createFrame(g_SceneFrame);
    g_CameraTarget = g_D3DRM.createFrame(g_SceneFrame);
    Character& hero = g_Characters[0];
    hero.frame = g_D3DRM.createFrame(g_WorldFrame);
    hero.active = 1;
    hero.speed = 0.06f;
    // A wall at 15 therefore holds her centre at 14.6.
    hero.radius = 0.4f;
    hero.gravity = 2.5f;
    hero.hp = hero.maxHp = 100;
  }
  // Releases children before their parents and the scene api last. Handles that a test left empty,
  // such as most icon frames, go through release too, and GoldenWalk frees the face lists before
  // this frees them again.
  void TearDown() override {
    FreeFaceList(&g_MapFaces);
    FreeFaceList(&g_CameraFaces);
    g_MapFaces = g_CameraFaces = FaceList{};
    for (Character& c : g_Characters) {
      host::scene::release(c.frame);
      host::scene::release(c.iconFrame);
    }
    for (Frame& f : g_HeroNamedFrames) host::scene::release(f);
    host::scene::release(g_MapCollisionMesh);
    host::scene::release(g_CameraCollisionMesh);
    host::scene::release(g_Viewport);
    for (Frame* f : {&g_CameraTarget, &g_CameraFrame, &g_WorldFrame, &g_SceneFrame}) host::scene::release(*f);
    host::scene::release(g_D3DRM);
  }

  // The collision meshes of generated room `room` (1..55) as the fighters' and camera's faces.
  void LoadCollision(int room) {
    const std::string bytes = datatree::writeStaticModel(datatree::roomCollisionMesh(room));
    dir.write("room_j", bytes);
    // The old meshes go first, so a test can load another room over this one.
    host::scene::release(g_MapCollisionMesh);
    host::scene::release(g_CameraCollisionMesh);
    g_MapCollisionMesh = g_D3DRM.createMeshBuilder();
    g_CameraCollisionMesh = g_D3DRM.createMeshBuilder();
    // A failing ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(g_MapCollisionMesh.load("room_j"), host::Status::Ok);
    ASSERT_EQ(g_CameraCollisionMesh.load("room_j"), host::Status::Ok);
    ASSERT_TRUE(RegisterFaces(&g_MapFaces, 0));
    ASSERT_TRUE(RegisterFaces(&g_CameraFaces, 1));
  }

  // The heroine standing at p, facing along `facing` (her forward), her arc at rest there.
  void PlaceHero(Vec3 p, Vec3 facing = {0, 0, -1}) {
    Character& hero = g_Characters[0];
    const float v[3] = {p.x, p.y, p.z};
    // Equal current and previous positions mean that she starts without movement.
    for (int i = 0; i < 3; ++i) hero.pos[i] = hero.prevPos[i] = hero.floorPoint[i] = v[i];
    hero.baseHeight = p.y;
    hero.frame.setPosition(g_SceneFrame, p.x, p.y, p.z);
    // Her frame's +z points out of her back, hence the sign: the default facing (0, 0, -1) gives
    // +z = (0, 0, 1), an unturned frame.
    hero.frame.setOrientation(g_SceneFrame, facing * -1.0f, {0, 1, 0});
  }

  // The camera placed behind her and settled as a room entry does.
  void SettleCamera(int updates = 1000) {
    // The offset is in her own frame, where +z is behind her: 1 back and 1.5 up.
    g_CameraFrame.setPosition(g_Characters[0].frame, 0.0f, 1.5f, 1.0f);
    const Vec3 at = *g_CameraFrame.getPosition(g_SceneFrame);
    const float v[3] = {at.x, at.y, at.z};
    for (int i = 0; i < 3; ++i) g_CameraBody.pos[i] = g_CameraBody.prevPos[i] = v[i];
    // The camera is tested against g_CameraFaces on each update, so load the room first if its
    // walls are to count.
    for (int i = 0; i < updates; ++i) UpdateCamera(&g_CameraBody, &g_CameraFaces);
  }

  // NaN fails any EXPECT_NEAR, so a missing position cannot pass for a real one.
  Vec3 CameraInHero() { return g_CameraFrame.getPosition(g_Characters[0].frame).value_or(Vec3{NAN, NAN, NAN}); }

  support::TempDir dir;
};

}  // namespace world_test
