// Entry points whose real code is not written yet: each succeeds and does nothing, so that the
// program starts, runs its loop and ends. Each block goes when its real file arrives. Every
// stub checks the failure injection "game.<Name>", so start-up tests can fail any step and
// count its calls.
#include <string>

#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "platform/sound.hpp"
#include "story/scenes.hpp"
#include "story/text_font.hpp"
#include "world/camera.hpp"
#include "world/game_scene.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"
#include "world/resources.hpp"
#include "fighters/enemies.hpp"
#include "fighters/enemy_attacks.hpp"
#include "fighters/hero_charge_motions.hpp"
#include "story/event.hpp"
#include "story/score.hpp"
#include "story/title.hpp"
#include "world/item_data.hpp"
#include "world/item_effects.hpp"
#include "world/rooms.hpp"

namespace {
bool Injected(const char* name) { return host::detail::shouldFail(name); }
// Calls that tests follow with their argument, in order: the host trace under "notbuilt".
void Record(const char* name, int argument) {
  host::detail::traceCall("notbuilt", std::string(name) + " " + std::to_string(argument));
}
}  // namespace


// --- world/resources.hpp
// Sound, music and the text font are the only game resources so far.
void ReleaseGameResources() {
  ShutdownDirectMusic();
  ShutdownDirectSound();
  DeleteTextFont();
}
host::scene::Frame g_HeroNamedFrames[5];
void ClearGameObjectPointers() { Injected("game.ClearGameObjectPointers"); }

// --- world/practice.hpp
void CyclePracticeEnemy() { Injected("game.CyclePracticeEnemy"); }
int32_t g_ComboPlayState;

// --- world/camera.hpp
int32_t g_FirstPersonView;

// --- world/game_scene.hpp
bool RunGameScene() { Injected("game.RunGameScene"); return true; }
int32_t g_PlayState;
float g_FieldOfView = 0.8f;

// --- world/rooms.hpp
RoomRecord g_Rooms[56];
int32_t g_CurrentCell;
int32_t g_PreviousCell;

// --- world/item_effects.hpp
// Applies the pending item once and clears it.
void ApplyItemEffect() {
  if (g_ItemData.pendingItem > 0) {
    Record("ApplyItemEffect", g_ItemData.pendingItem);
    g_ItemData.pendingItem = 0;
  }
}

// --- fighters/enemies.hpp
void ReleaseEnemy(int slot) { Record("ReleaseEnemy", slot); }

// --- fighters/enemy_attacks.hpp
namespace {
bool EnemyAttackNotBuilt(Character*) { return true; }
}  // namespace
const FighterHandler EnemyAttackTable[24] = {
    EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt,
    EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt,
    EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt,
    EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt,
    EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt,
    EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt, EnemyAttackNotBuilt,
};

// --- fighters/hero_charge_motions.hpp
bool UpdateHeroMotion11(Character*) { return true; }
bool UpdateHeroMotion12(Character*) { return true; }
bool UpdateHeroMotion13(Character*) { return true; }
bool UpdateHeroMotion14(Character*) { return true; }
bool UpdateHeroMotion15(Character*) { return true; }
bool UpdateHeroMotion16(Character*) { return true; }
bool UpdateHeroMotion17(Character*) { return true; }
bool UpdateHeroMotion18(Character*) { return true; }
bool UpdateHeroMotion19(Character*) { return true; }
bool UpdateHeroMotion20(Character*) { return true; }
bool UpdateHeroMotion21(Character*) { return true; }
bool UpdateHeroMotion22(Character*) { return true; }
bool UpdateHeroMotion23(Character*) { return true; }
bool UpdateHeroMotion24(Character*) { return true; }
bool UpdateHeroMotion25(Character*) { return true; }

// --- story/scenes.hpp
// The title does nothing yet: the program waits for Esc.
bool RunTitleScene() { Injected("game.RunTitleScene"); return true; }
bool RunEventScene() { Injected("game.RunEventScene"); return true; }
bool RunGameOverScene() { Injected("game.RunGameOverScene"); return true; }
bool RunEndingScene() { Injected("game.RunEndingScene"); return true; }
bool RunResultsScene() { Injected("game.RunResultsScene"); return true; }
bool RunDoorScene() { Injected("game.RunDoorScene"); return true; }

// --- story/event.hpp
bool StartEvent(int n) {
  Record("StartEvent", n);
  return true;
}

// --- story/title.hpp
int g_PracticeMode;

// --- story/score.hpp
int32_t g_KillCount;
