// A headless stage for the event scene: the generated event sets in a temporary current folder,
// the scene skeleton (scene, world, camera-target and camera frames), the heroine's frame, the
// map root and radar frame, a back buffer and a primary surface, and every event global back at
// its start value. Sound and music calls and the room map loads are traced.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "host/display/display.hpp"
#include "host/scene/scene.hpp"
#include "host/system/clock.hpp"
#include "host/system/testing.hpp"
#include "tests/support/recorded_calls.hpp"
#include "platform/fixed_step.hpp"
#include "platform/graphics_device.hpp"
#include "platform/scene_table.hpp"
#include "story/event.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/make-data-tree/events.hpp"
#include "world/camera.hpp"
#include "world/game_scene.hpp"
#include "world/hud_quads.hpp"
#include "world/map_objects.hpp"
#include "world/options.hpp"
#include "world/rooms.hpp"

namespace event_test {

using host::scene::Frame;

// Position of a frame relative to the scene frame.
inline host::scene::Vec3 Where(const Frame& f) {
  auto p = f.getPosition(g_SceneFrame);
  return p ? *p : host::scene::Vec3{-1234, -1234, -1234};
}

inline void ResetEventGlobals() {
  for (int n = 0; n < kEventCount; ++n) g_EventStep[n] = g_EventCounter[n] = 0;
  g_EventTime = 0;
  g_EventMessage = 0;
  g_EventActive = 0;
  g_EventNo = 0;
  g_Scene = 0;
  g_PlayState = 0;
  g_CurrentCell = g_PreviousCell = 78;
  g_LastTick = g_TickBacklog = 0;
  g_FadeActive = g_FadeLevel = 0;
  g_Options = Options{};
  g_ScreenWidth = 640;
  g_ScreenHeight = 480;
  g_CameraBody = CameraBody{};
  for (RoomRecord& r : g_Rooms) r = RoomRecord{};
  for (HudQuad& q : g_HudQuads) q = HudQuad{};
  for (EffectSlot& s : g_EffectSlots) s = EffectSlot{};
}

using support::CountCalls;
using support::RecordedCalls;

class EventStage : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCharacters();
    ResetEventGlobals();
    datatree::Tree sets;
    datatree::addEventSets(sets);
    std::string error;
    ASSERT_TRUE(datatree::writeTree(sets, ".", {}, error)) << error;

    g_D3DRM = host::scene::create();
    g_SceneFrame = g_D3DRM.createFrame(Frame{});
    g_WorldFrame = g_D3DRM.createFrame(g_SceneFrame);
    g_CameraTarget = g_D3DRM.createFrame(g_SceneFrame);
    g_CameraFrame = g_D3DRM.createFrame(g_SceneFrame);
    g_MapRoot = g_D3DRM.createFrame(g_WorldFrame);
    g_RadarFrame = g_D3DRM.createFrame(g_WorldFrame);
    g_Characters[0].frame = g_D3DRM.createFrame(g_WorldFrame);
    g_Characters[0].frame.setPosition(g_SceneFrame, 1.0f, 0.0f, 2.0f);

    g_DirectDraw = host::Display::create();
    g_BackBuffer = *g_DirectDraw.createOffscreen(g_ScreenWidth, g_ScreenHeight, host::MemoryHint::System);
    g_PrimarySurface = *g_DirectDraw.createOffscreen(g_ScreenWidth, g_ScreenHeight, host::MemoryHint::System);

    host::test::trace(true, {"sound", "room"});
    host::test::clearTrace();
  }

  void TearDown() override {
    using host::scene::release;
    host::test::clearFailures();
    ReleaseEvent();
    for (Frame* f : {&g_Characters[0].frame, &g_RadarFrame, &g_MapRoot, &g_LightMapFrames[0], &g_LightMapFrames[1],
                     &g_CameraFrame, &g_CameraTarget, &g_WorldFrame}) {
      release(*f);
    }
    release(g_SceneFrame);
    release(g_D3DRM);
    host::release(g_PrimarySurface);
    host::release(g_BackBuffer);
    host::release(g_DirectDraw);
    ResetEventGlobals();
    ResetCharacters();
  }

  support::TempDir dir_;
};

}  // namespace event_test
