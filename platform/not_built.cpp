// Entry points whose real code is not written yet: each succeeds and does nothing, so that the
// program starts, runs its loop and ends. Each block goes when its real file arrives. Every
// stub checks the failure injection "game.<Name>", so start-up tests can fail any step and
// count its calls.
#include <string>

#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "platform/sound.hpp"
#include "story/pictures.hpp"
#include "story/scenes.hpp"
#include "story/text_font.hpp"
#include "world/game_scene.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"
#include "world/camera.hpp"
#include "fighters/enemies.hpp"
#include "story/event.hpp"
#include "story/game_texts.hpp"
#include "story/score.hpp"
#include "story/title.hpp"
#include "world/hud_quads.hpp"
#include "world/ring_menu.hpp"
#include "world/room_map.hpp"

namespace {
bool Injected(const char* name) { return host::detail::shouldFail(name); }
// Calls that tests follow with their argument, in order: the host trace under "notbuilt".
void Record(const char* name, int argument) {
  host::detail::traceCall("notbuilt", std::string(name) + " " + std::to_string(argument));
}
}  // namespace


// --- world/room_map.hpp
bool CreateMapFrames() { return !Injected("game.CreateMapFrames"); }

// --- world/room_map.hpp
bool LoadRoomMap(int mapIndex) {
  Record("LoadRoomMap", mapIndex);
  return !Injected("game.LoadRoomMap");
}

// --- world/camera.hpp
void UpdateCamera(CameraBody*, FaceList*) {}

// --- world/game_scene.hpp
bool RunGameScene() { Injected("game.RunGameScene"); return true; }
void UpdateModelShadows() { Record("UpdateModelShadows", 0); }
int32_t g_PlayState;
float g_FieldOfView = 0.8f;

// --- fighters/enemies.hpp


// --- story/scenes.hpp

