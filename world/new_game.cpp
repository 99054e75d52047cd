#include "world/new_game.hpp"

#include "fighters/character.hpp"
#include "fighters/melee_hit.hpp"
#include "story/score.hpp"
#include "world/camera.hpp"
#include "world/hud_quads.hpp"
#include "world/item_data.hpp"
#include "world/pickups.hpp"
#include "world/practice.hpp"
#include "world/ring_menu.hpp"
#include "world/rooms.hpp"

namespace {

// The cell of the first room of a game.
constexpr int32_t kStartCell = 78;
// Rooms that start a game sealed.
constexpr int kSealedRooms[] = {22, 32, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};

}  // namespace

void StartNewGame() {
  ResetRoomObjects();
  ResetRing();
  Character& hero = g_Characters[0];
  hero.maxHp = hero.hp = 100;
  g_ComboDisplay = 100;
  g_CurrentCell = g_PreviousCell = kStartCell;
  g_NewRank = 0;
  g_ClearTime = 0;
  g_PlayStartTime = 0;
  g_KillCount = 0;
  g_PracticeEnemyKind = 0;
  hero.speed = 0.06f;
  hero.radius = 0.4f;
  g_CameraBody.minDistance = 8.0f;
  g_CameraBody.height = 3.0f;
  for (int i = 0; i < 2; ++i) g_Pickups.kind[i] = g_Pickups.id[i] = g_Pickups.state[i] = 0;
  g_FirstPersonView = g_ComboRecordState = g_PracticeMenuPage = g_SelectedCombo = g_ComboPlayState = 0;
  g_ComboHits = g_ComboDamage = 0;
  g_RingKind = 1;
  g_RingStep = 0;
  for (RoomRecord& room : g_Rooms) room = RoomRecord{};
  for (int room : kSealedRooms) g_Rooms[room].sealed = 1;
  for (HudQuad& quad : g_HudQuads) quad.visible = 0;
  // A fade left running by the catch-up ticks of the previous game would cut this game's
  // fade-in short, so every game starts with no fade in progress.
  g_FadeActive = 0;
  g_FadeLevel = 0;

  if (!ReadItemFile()) return;
  ReadComboFiles();
  CheckItemData();
  g_SelectedCombo = g_ItemData.selectedCombo;
}
