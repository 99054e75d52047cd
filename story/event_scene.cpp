// The event scene: starting and releasing a cut-scene, its fixed-step loop, its tick and its
// letterboxed frame.
#include <optional>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "platform/fixed_step.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "platform/scene_table.hpp"
#include "platform/sound.hpp"
#include "story/event.hpp"
#include "story/scenes.hpp"
#include "story/stage.hpp"
#include "story/text_font.hpp"
#include "world/hud_quads.hpp"
#include "world/map_objects.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"

using host::scene::Frame;

int32_t g_EventNo;
Frame g_EventFrame;
host::scene::AnimationSet g_EventAnim;
Frame g_EventSFrame;
host::scene::AnimationSet g_EventSAnim;
float g_EventTime;
int32_t g_EventMessage;
int32_t g_EventActive;
int32_t g_EventStep[kEventCount];
int32_t g_EventCounter[kEventCount];

const char Event2Names[kEventCount][61] = {
    "obj/event/event2_01", "obj/event/event2_02", "obj/event/event2_03", "obj/event/event2_04",
    "obj/event/event2_05", "obj/event/event2_06", "obj/event/event2_07", "obj/event/event2_08",
    "obj/event/event2_09", "obj/event/event2_10", "obj/event/event2_11",
};
// Event 10 shares event 9's flattened set.
const char EventSNames[kEventCount][61] = {
    "obj/event/event_s_1", "obj/event/event_s_2", "obj/event/event_s_3", "obj/event/event_s_4",
    "obj/event/event_s_5", "obj/event/event_s_6", "obj/event/event_s_7", "obj/event/event_s_8",
    "obj/event/event_s_9", "obj/event/event_s_10", "obj/event/event_s_10",
};

namespace {

struct EventStage {
  const char* camera;  // the named frame that carries the camera
  int music;           // segment started at once; kSilence: every segment stopped
};

constexpr int kSilence = -1;
const EventStage kStages[kEventCount] = {
    {"Frame42_camera", kMusicEvent1}, {"Frame56_camera", kMusicEvent1B}, {"Frame14_camera", kMusicEvent2},
    {"Frame13_camera", kMusicEvent3}, {"Frame13_camera", kSilence},      {"Frame13_camera", kMusicEvent4},
    {"Frame13_camera", kMusicEvent5}, {"Frame13_camera", kSilence},      {"Frame0_camera", kSilence},
    {"Frame13_camera", kMusicEvent6}, {"Frame14_camera", kMusicEventI},
};

using Script = bool (*)();
const Script kScripts[kEventCount] = {
    UpdateEvent0, UpdateEvent1, UpdateEvent2, UpdateEvent3, UpdateEvent4,  UpdateEvent5,
    UpdateEvent6, UpdateEvent7, UpdateEvent8, UpdateEvent9, UpdateEvent10,
};

// The single-precision constant nearest to -999.995: the flattened set lies far below the stage.
constexpr float kFlatSetHeight = -999.995f;

// Loads one set: a new frame under the world frame, a new animation set, the file into it.
bool LoadSet(Frame& frame, host::scene::AnimationSet& anim, const char* path) {
  frame = g_D3DRM.createFrame(g_WorldFrame);
  if (!frame) return false;
  anim = g_D3DRM.createAnimationSet();
  if (!anim) return false;
  return Ok(anim.load(path, frame));
}

bool StartEventObjects(int n) {
  if (!LoadSet(g_EventSFrame, g_EventSAnim, EventSNames[n])) return false;
  // Renamed so that none of its frame names can be found by name.
  NameAnimationFrames(g_EventSFrame);
  g_EventSFrame.addScale(host::scene::Combine::Replace, 1.0f, 0.0f, 1.0f);
  if (!Ok(g_EventSFrame.setPosition(g_SceneFrame, 0.0f, kFlatSetHeight, 0.0f))) return false;

  if (!LoadSet(g_EventFrame, g_EventAnim, Event2Names[n])) return false;
  if (!PlaceEventFrame()) return false;

  TakeCameraTarget(kStages[n].camera);
  // Without the named frame there is no camera target, and the placements against it are skipped.
  if (g_CameraTarget && !PlaceCameraOnTarget()) return false;

  if (kStages[n].music >= 0) {
    PlayMusic(kStages[n].music, 0);
  } else {
    for (int i = 0; i < kMusicSegmentCount; ++i) StopMusic(i);
  }
  // Black at once, leaving the fade running at level 0 for the script's first Fade call.
  Fade(1, 256);
  return true;
}

void TickEventOnce() {
  ReadInput();
  TickEvent(g_EventNo);
}

void RenderEventOnce() { RenderEvent(); }

// Light map 0 follows the heroine's shadow quad and light map 1 hangs from the scene frame
// while the frame is drawn, as in the game scene's frame.
Frame ShadowQuadFrame() {
  const EffectSlot& shadow = g_EffectSlots[kShadowSlot];
  return shadow.elements ? shadow.elements[0].frame : Frame{};
}

void AttachLightMaps() {
  g_MapRoot.deleteChild(g_LightMapFrames[0]);
  g_MapRoot.deleteChild(g_LightMapFrames[1]);
  ShadowQuadFrame().addChild(g_LightMapFrames[0]);
  g_SceneFrame.addChild(g_LightMapFrames[1]);
}

void DetachLightMaps() {
  ShadowQuadFrame().deleteChild(g_LightMapFrames[0]);
  g_SceneFrame.deleteChild(g_LightMapFrames[1]);
  g_MapRoot.addChild(g_LightMapFrames[0]);
  g_MapRoot.addChild(g_LightMapFrames[1]);
}

void FillBlack(std::optional<host::Rect> rect) {
  g_BackBuffer.fill(rect, static_cast<uint16_t>(g_ClearFx.fillColor));
}

}  // namespace

bool StartEvent(int n) {
  g_Scene = 2;
  // Set before anything can fail, so that a failed start still runs this event's script.
  g_EventNo = n;
  g_EventCounter[n] = 0;
  for (HudQuad& q : g_HudQuads) q.visible = 0;
  g_Characters[0].frame.setPosition(g_SceneFrame, 0.0f, 100.0f, 0.0f);
  g_RadarFrame.setPosition(g_SceneFrame, 0.0f, 100.0f, 0.0f);
  g_MapRoot.setPosition(g_SceneFrame, 0.0f, -100.0f, 0.0f);
  return StartEventObjects(n);
}

void ReleaseEvent() {
  using host::scene::release;
  release(g_EventSAnim);
  g_WorldFrame.deleteChild(g_EventSFrame);
  release(g_EventSFrame);
  release(g_EventAnim);
  g_WorldFrame.deleteChild(g_EventFrame);
  release(g_EventFrame);
  // The named camera frame is not a child of the world frame: this detach changes nothing.
  g_WorldFrame.deleteChild(g_CameraTarget);
  // After a start that failed before its camera step the target is still the game's own frame
  // under the scene frame; detached here so that it does not stay in the scene for good.
  g_SceneFrame.deleteChild(g_CameraTarget);
  release(g_CameraTarget);
  g_CameraTarget = g_D3DRM.createFrame(g_SceneFrame);
  g_MapRoot.setPosition(g_SceneFrame, 0.0f, 0.0f, 0.0f);
  const Frame& hero = g_Characters[0].frame;
  g_CameraFrame.setPosition(hero, 0.0f, 2.0f, 10.0f);
  g_CameraTarget.setPosition(hero, 0.0f, 2.0f, 0.0f);
  g_CameraFrame.lookAt(g_CameraTarget, g_SceneFrame);
}

bool RunEventScene() { return RunFixedStep(TickEventOnce, RenderEventOnce); }

bool TickEvent(int n) {
  if (g_Scene != 2) return true;
  g_Viewport.setField(0.5f);
  // The pose shown is the time the previous tick left.
  g_EventAnim.setTime(g_EventTime);
  g_EventSAnim.setTime(g_EventTime);
  // The camera rides a quarter unit in front of the animated camera frame.
  g_CameraFrame.setPosition(g_CameraTarget, 0.0f, 0.0f, 0.25f);
  g_CameraFrame.setOrientation(g_CameraTarget, kForward, kUp);
  if (n >= 0 && n < kEventCount) kScripts[n]();
  g_SceneFrame.move(1.0f);
  return true;
}

void DrawLetterboxedFrame(bool caption) {
  const bool lightMaps = g_Options.lightmap == 1;
  if (lightMaps) AttachLightMaps();
  g_Viewport.clear();
  FillBlack(std::nullopt);
  g_Viewport.render(g_SceneFrame);
  g_RMDevice.update();
  const int W = g_ScreenWidth, H = g_ScreenHeight;
  FillBlack(host::Rect{0, 0, W, 5 * H / 60});
  FillBlack(host::Rect{0, 55 * H / 60, W, H});
  DrawHudQuads();
  if (caption) DrawEventMessage(g_EventMessage);
  g_PrimarySurface.blit(std::nullopt, g_BackBuffer, std::nullopt, host::BlitAsync);
  if (lightMaps) DetachLightMaps();
}

bool RenderEvent() {
  if (g_Scene != 2 || g_EventActive == 0) return true;
  DrawLetterboxedFrame(true);
  return true;
}
