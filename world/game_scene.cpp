#include "world/game_scene.hpp"

#include <string>

#include "fighters/attack_buttons.hpp"
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_slots.hpp"
#include "fighters/enemies.hpp"
#include "fighters/fighter_states.hpp"
#include "host/system/testing.hpp"
#include "platform/fixed_step.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "platform/scene_table.hpp"
#include "story/title.hpp"
#include "world/camera.hpp"
#include "world/collision.hpp"
#include "world/hud_quads.hpp"
#include "world/item_data.hpp"
#include "world/pickups.hpp"
#include "world/practice.hpp"
#include "world/ring_menu.hpp"
#include "world/rooms.hpp"

int32_t g_PlayState;
float g_FieldOfView = 0.8f;

namespace {

enum PlayState { kPlay = 0, kRingMenu = 1, kFadeOut = 2, kFadeIn = 3, kPracticeMenu = 4 };
constexpr int kGameOverScene = 3;
constexpr int kTitleScene = 0;
constexpr int kFadeStep = 4;
constexpr int kFadeComplete = 100;
constexpr int kFadeSilent = 30;  // a fade step returning at most this (0) is not the half-level one

// The steps a tick takes, in order, under the host trace "tick" (the tick's tests read it).
void Step(const char* name, int argument = -1) {
  if (!host::detail::tracing("tick")) return;
  host::detail::traceCall("tick", argument < 0 ? std::string(name) : std::string(name) + " " + std::to_string(argument));
}

bool Held(uint32_t key) { return (g_Characters[0].keys[0] & key) != 0; }
bool Pressed(uint32_t key) { return Held(key) && (g_Characters[0].keys[1] & key) == 0; }

// The fighter's action-state handler; a state outside the table runs nothing.
void RunStateHandler(Character& fighter) {
  if (fighter.state < 0 || fighter.state > 11) return;
  Step("state", fighter.index);
  FighterStateTable[fighter.state](&fighter);
}

void HeroControls() {
  Step("ReadAttackButtons");
  ReadAttackButtons(&g_Characters[0]);
  Step("MoveHero");
  MoveHero();
}

void UpdateWorld() {
  for (int slot = 1; slot <= 3; ++slot) {
    if (!g_Characters[slot].active) continue;
    Step("ThinkEnemy", slot);
    ThinkEnemy(slot);
  }
  for (int slot = 0; slot < 4; ++slot) {
    Step("UpdateShadowEffect", slot);
    UpdateShadowEffect(slot);
    Character& fighter = g_Characters[slot];
    if (!fighter.active) continue;
    RunStateHandler(fighter);
    Step("TickGuard", slot);
    TickGuard(slot);
  }
  Step("UpdateModelShadows");
  UpdateModelShadows();
  Step("UpdateEffects");
  UpdateEffects();
  Step("UpdateCharacterPhysics");
  UpdateCharacterPhysics();
  Step("UpdatePickups");
  UpdatePickups();
}

// End of a fade-out: game over after her death (also in practice), the title after practice,
// otherwise the next room fades in.
void EndFadeOut() {
  Character& hero = g_Characters[0];
  if (hero.hp < 1) {
    g_Scene = kGameOverScene;
    return;
  }
  if (g_PracticeMode == 1) {
    g_Scene = kTitleScene;
    return;
  }
  g_PlayState = kFadeIn;
  Step("EnterRoom");
  EnterRoom();
  RunStateHandler(hero);
  g_LastTick = CurrentTime();
}

// ReadInput, the tick, the view and one move of the frame tree: one fixed step of the scene.
void GameStep() {
  ReadInput();
  TickGame();
  StepFieldOfView();
  g_SceneFrame.move(1.0f);
}

void RenderFrame() { RenderGameFrame(); }

}  // namespace

void StepFieldOfView() {
  // At rest the stored value alternates between 0.8 and 0.825, so the viewport keeps 0.825.
  // Deliberate: the view's width at rest depends on it.
  if (g_FieldOfView <= 0.8f) {
    g_FieldOfView += 0.025f;
    g_Viewport.setField(g_FieldOfView);
  } else {
    g_FieldOfView = 0.8f;
  }
}

void TickGame() {
  Step("PlayRecordedCombo");
  PlayRecordedCombo();
  if (g_PracticeMode == 1) {
    Step("RecordCombo");
    RecordCombo();
  }
  Step("UpdateCamera");
  UpdateCamera(&g_CameraBody, &g_CameraFaces);
  Step("UpdateRadar");
  UpdateRadar();
  if (Pressed(kInputS) && g_PracticeMode == 0) {
    g_SelectedCombo = g_SelectedCombo >= 2 ? 0 : g_SelectedCombo + 1;
    g_ItemData.selectedCombo = g_SelectedCombo;
  }

  const Character& hero = g_Characters[0];
  switch (g_PlayState) {
    case kPlay:
      if (hero.state == 0 && Held(kInputC)) {
        g_PlayState = kRingMenu;
        return;
      }
      if (g_PracticeMode == 1 && hero.state == 0 && Held(kInputS)) {
        g_PracticeMenuPage = 0;
        g_PlayState = kPracticeMenu;
        return;
      }
      HeroControls();
      break;
    case kRingMenu:
      Step("RunRingMenu");
      RunRingMenu();
      break;
    case kFadeOut:
      Step("Fade", 1);
      if (Fade(1, kFadeStep) == kFadeComplete) EndFadeOut();
      return;
    case kFadeIn: {
      Step("Fade", 0);
      const int fade = Fade(0, kFadeStep);
      if (fade == kFadeComplete) {
        g_PlayState = kPlay;
        break;
      }
      if (fade <= kFadeSilent) return;
      HeroControls();  // the half-level tick
      break;
    }
    case kPracticeMenu:
      Step("RunPracticeMenu");
      RunPracticeMenu();
      break;
    default:
      break;
  }
  UpdateWorld();
}

bool RunGameScene() { return RunFixedStep(GameStep, RenderFrame); }
