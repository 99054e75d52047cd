#include "tools/replay/autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "fighters/character.hpp"
#include "host/window/window.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "platform/room_grid.hpp"
#include "platform/scene_table.hpp"
#include "story/title.hpp"
#include "world/game_scene.hpp"
#include "world/item_data.hpp"
#include "world/pickups.hpp"
#include "world/practice.hpp"
#include "world/rooms.hpp"
#include "world/ring_menu.hpp"
#include "world/rooms_doors.hpp"

namespace replay {
namespace {

constexpr uint32_t kEsc = 0x1000;  // not an input bit of the game: the window's Esc
// No key at all, on purpose: she is to come to rest (the ring opens only while she stands idle).
constexpr uint32_t kRest = 0x2000;

struct KeyName {
  uint32_t bit;
  int vk;
  const char* name;
};
constexpr KeyName kKeys[] = {{kInputUp, host::vk::Up, "UP"},       {kInputDown, host::vk::Down, "DOWN"},
                             {kInputLeft, host::vk::Left, "LEFT"}, {kInputRight, host::vk::Right, "RIGHT"},
                             {kInputX, 'X', "X"},                  {kInputZ, 'Z', "Z"},
                             {kInputS, 'S', "S"},                  {kInputC, 'C', "C"},
                             {kEsc, host::vk::Escape, "ESC"}};

// The story's road, room by room: events 10, 2 and 3 on the first visits of rooms 4, 11 and 32,
// the boss of room 32, door scene 0 (32 to 48) on the way to the moon key in 51, back by the moon
// doors 47 to 46 to 43 (the reviving item in 46) to room 35 (event 5) and the sun key; with it
// through the sun door 35 to 45 and round by 44, 47 and 51 to the sun door 53 to 54 and door
// scene 1 (54 to 45, one way), back into 35; the sun doors 33 to 22 (with the reviving item of
// room 20 on the way) and 13 to 14, rooms 17 and 19 (which open room 14's door to 15), and room
// 15 through door scene 4 for events 6 and 9.
constexpr int kStoryRoute[] = {2,  3,  4,  5,  6,  7,  12, 11, 10, 25, 22, 28, 27, 29, 30, 31, 32, 48, 49, 50,
                               51, 50, 49, 48, 47, 46, 43, 44, 34, 35, 45, 44, 47, 48, 49, 50, 51, 52, 53, 54,
                               45, 35, 34, 33, 22, 21, 20, 21, 24, 9,  12, 13, 14, 16, 17, 16, 14, 18, 19, 18,
                               14, 15};

// Items worth a detour: the keys the road needs, the two healing items (used from the ring when
// she is low) and the one that revives her.
// Two slots are kept free for the keys: a full inventory leaves an item lying.
bool wanted(int item) {
  if (item == kSunKey || item == kMoonKey) return true;
  int free = 0;
  for (int32_t id : g_ItemData.items) free += id == 0 ? 1 : 0;
  return free > 2 && (item == 1 || item == 2 || item == 8);
}
constexpr int kHealItems[] = {2, 1};
// A strike when the nearest enemy is this close (in x and z), X pressed every period (ms).
constexpr float kStrikeRange = 2.0f;
constexpr uint32_t kStrikePeriod = 60;
constexpr int kRingItems = 2;  // g_RingKind of the item ring
// How far from the middle she goes for a pickup: a room's edges lie at 15.
constexpr float kPickupReach = 13.5f;

// The ring entry of the first item `item` on the item ring (entries are the carried items in
// slot order); -1 when she carries none.
int ringEntryOf(int item) {
  int entry = 0;
  for (int32_t id : g_ItemData.items) {
    if (id == item) return entry;
    if (id >= 1 && id <= 10) ++entry;
  }
  return -1;
}

int roomOfCell(int cell) {
  return cell >= 0 && cell < kGridRows * kGridColumns ? RoomGrid[cell / kGridColumns][cell % kGridColumns] : kNoRoom;
}

int currentRoom() { return roomOfCell(g_CurrentCell); }

// The edge of room `from` that leads into room `to`: 0 +x, 1 -x, 2 +z, 3 -z; -1 when none.
int edgeTowards(int from, int to) {
  for (int cell = 0; cell < kGridRows * kGridColumns; ++cell) {
    if (roomOfCell(cell) != from) continue;
    const int col = cell % kGridColumns;
    if (col + 1 < kGridColumns && roomOfCell(cell + 1) == to) return 0;
    if (col > 0 && roomOfCell(cell - 1) == to) return 1;
    if (cell >= kGridColumns && roomOfCell(cell - kGridColumns) == to) return 2;
    if (cell + kGridColumns < kGridRows * kGridColumns && roomOfCell(cell + kGridColumns) == to) return 3;
  }
  return -1;
}

bool anyEnemy() {
  for (int i = 1; i < 4; ++i)
    if (g_Characters[i].active) return true;
  return false;
}


}  // namespace

bool parsePlan(const std::string& word, Plan& out) {
  if (word == "story") out = Plan::Story;
  else if (word == "practice") out = Plan::Practice;
  else if (word == "gameover") out = Plan::GameOver;
  else return false;
  return true;
}

Autopilot::Autopilot(Plan plan) : plan_(plan) {
  static const char* names[] = {"story", "practice", "gameover"};
  lines_.push_back(std::string("# written by replay --autopilot ") + names[static_cast<int>(plan)]);
}

std::string Autopilot::inputFile() const {
  std::string out;
  for (const std::string& line : lines_) out += line + "\n";
  return out;
}

void Autopilot::step(uint32_t now) {
  now_ = now;
  const uint32_t want = decide(now);
  for (const KeyName& k : kKeys) {
    const bool down = (want & k.bit) != 0;
    if (down == ((held_ & k.bit) != 0)) continue;
    host::test::appendInput({now, down ? host::MessageType::KeyDown : host::MessageType::KeyUp, k.vk});
    lines_.push_back(std::to_string(now) + (down ? " down " : " up ") + k.name);
  }
  held_ = want & ~kRest;
  lastScene_ = g_Scene;
}

// A key pressed for half of every period (ms of the fake clock): fresh presses at a steady rate.
uint32_t Autopilot::pulse(uint32_t now, uint32_t key, uint32_t period) const {
  return (now / (period / 2)) % 2 == 0 ? key : 0;
}

uint32_t Autopilot::decide(uint32_t now) {
  const int scene = g_Scene;
  if (scene == 0 && lastScene_ != 0) {
    if (lastScene_ == 5) sawResults_ = true;
    if (lastScene_ == 3) sawGameOver_ = true;
  }
  if (scene == 3) sawGameOver_ = true;
  if (done_) return kEsc;
  switch (scene) {
    case 0:
      // The run's goal is reached once the title is back after the results (story), after the
      // practice menu's return (practice); the game-over plan stops in its second game.
      if ((plan_ == Plan::Story && sawResults_) || (plan_ == Plan::Practice && practiceStage_ >= 5)) {
        done_ = true;
        return kEsc;
      }
      return title(now);
    case 1: return game(now);
    case 2: return pulse(now, kInputX);  // events that can be skipped are (X, a fresh press)
    case 3:
    case 4:
    case 5: return pulse(now, kInputX, 200);
    default: return 0;  // the door scene reads no input
  }
}

uint32_t Autopilot::title(uint32_t now) {
  if (g_TitleStep != 2 || g_TitleState.menuPhase != 1) return 0;
  const int choice = plan_ == Plan::Practice ? 1 : 0;
  if (g_TitleState.cursor != choice) return pulse(now, choice == 1 ? kInputDown : kInputUp, 80);
  // The choice acts on a held key; let go of the direction first.
  return (held_ & (kInputUp | kInputDown)) ? 0 : kInputX;
}

uint32_t Autopilot::game(uint32_t now) {
  if (g_PracticeMode) return practice(now);
  if (g_PlayState == 1) return heal(now);  // the ring menu
  if (g_PlayState != 0) return 0;         // fades
  if (plan_ == Plan::GameOver && !sawGameOver_) return standByEnemy();  // the first game: stand and fall
  if (plan_ == Plan::GameOver) {  // the second game: play has resumed, so the fade was reset
    done_ = true;
    return kEsc;
  }
  if (const uint32_t keys = heal(now)) return keys;
  if (anyEnemy()) return fight(now);
  return story(now);
}

// Low on hit points and carrying a healing item: open the ring (C while she stands idle), turn
// it to the item ring and the item, and choose it.
uint32_t Autopilot::heal(uint32_t now) {
  const Character& hero = g_Characters[0];
  int item = 0;
  for (int candidate : kHealItems)
    if (item == 0 && ringEntryOf(candidate) >= 0) item = candidate;
  if (g_PlayState == 0) {
    bool fighting = false;
    for (int i = 1; i < 4; ++i) fighting = fighting || (g_Characters[i].active && g_Characters[i].hp > 0);
    const bool low = hero.hp <= (fighting ? 40 : 55);
    if (item == 0 || !low || g_ItemData.pendingItem != 0) return 0;
    return hero.state == 0 ? kInputC : kRest;
  }
  if (g_PlayState != 1) return 0;
  // The ring is open: nothing held while it grows, turns or switches.
  if (g_RingStep != 1 || held_ != 0) return 0;
  if (item == 0) return kInputC;  // nothing to take: close it
  if (g_RingKind != kRingItems) return kInputDown;
  if (g_RingCursor != ringEntryOf(item)) return kInputLeft;
  (void)now;
  return kInputX;
}

uint32_t Autopilot::story(uint32_t /*now*/) {
  const int room = currentRoom();
  const int* route = kStoryRoute;
  const size_t length = sizeof kStoryRoute / sizeof kStoryRoute[0];
  // Follow the road: the next entry once she is in it (events move her along it too).
  while (routeIndex_ + 1 < length && route[routeIndex_] != room) {
    bool ahead = false;
    for (size_t i = routeIndex_ + 1; i < length; ++i)
      if (route[i] == room) {
        routeIndex_ = i;
        ahead = true;
        break;
      }
    if (!ahead) break;
  }
  if (room != lastRoom_) {
    lastRoom_ = room;
    watchSince_ = now_;
    sideUntil_ = 0;
    roomEntered_ = 0;
  }
  // Pickups worth having are fetched first, each for a while at most (some lie out of reach).
  if (roomEntered_ == 0) roomEntered_ = now_;
  const RoomRecord* record = RoomRecordOf(room);
  for (int slot = 0; slot < 2; ++slot) {
    if (g_Pickups.kind[slot] != 3 || !wanted(g_Pickups.id[slot] + 1)) continue;
    // A collected pickup keeps its kind with its frame parked away: nothing to fetch there.
    if (record && record->pickupTaken[slot] != 0 && g_Pickups.state[slot] == 0) continue;
    if (g_Pickups.state[slot] != 0) return 0;  // being collected
    const auto at = g_Pickups.frame[slot].getPosition(g_SceneFrame);
    const bool needed = g_Pickups.id[slot] + 1 == kSunKey || g_Pickups.id[slot] + 1 == kMoonKey;
    if (!at || !(needed || now_ - roomEntered_ < 20000)) continue;
    // One lying by an edge is fetched from inside the room (a step past the edge leaves it): a key
    // always, another item when it is in reach from there.
    const float x = std::clamp(at->x, -kPickupReach, kPickupReach), z = std::clamp(at->z, -kPickupReach, kPickupReach);
    if (!needed && std::hypot(at->x - x, at->z - z) > 0.6f) continue;
    return walkTo(x, z);
  }
  // Pushed back out of the road's room (through a door, by a blow): back into it.
  if (route[routeIndex_] != room) return leaveTowards(route[routeIndex_]);
  if (routeIndex_ + 1 >= length) return 0;
  return leaveTowards(route[routeIndex_ + 1]);
}

uint32_t Autopilot::leaveTowards(int next) {
  const int edge = edgeTowards(currentRoom(), next);
  if (edge < 0) return 0;
  const float* p = g_Characters[0].pos;
  // Line up with the middle of the opening (4 either side of the axis), then walk through it.
  const float across = edge < 2 ? p[2] : p[0];
  const float along = edge < 2 ? p[0] : p[2];
  const float sign = (edge == 0 || edge == 2) ? 1.0f : -1.0f;
  const float depth = along * sign;  // how far towards the edge
  const float target = std::fabs(across) > 1.5f && depth < 11.0f ? 10.0f : 20.0f;
  return edge < 2 ? walkTo(sign * target, 0.0f) : walkTo(0.0f, sign * target);
}

// Steers with side-steps when she makes no way for a while.
uint32_t Autopilot::walkTo(float x, float z) {
  const float* p = g_Characters[0].pos;
  if (now_ < sideUntil_) {
    const float dx = x - p[0], dz = z - p[2];
    // A quarter turn from the goal, to slide along what stops her.
    return steerTo(p[0] - dz * sideSign_, p[2] + dx * sideSign_);
  }
  if (now_ - watchSince_ >= 1500) {
    const float moved = std::hypot(p[0] - watchX_, p[2] - watchZ_);
    watchX_ = p[0];
    watchZ_ = p[2];
    watchSince_ = now_;
    if (moved < 1.0f) {
      sideUntil_ = now_ + 700;
      sideSign_ = -sideSign_;
    }
  }
  return steerTo(x, z);
}

// The direction keys that walk her towards (x, z). Steering is relative to the camera: up walks
// away from it, down towards it, left and right across, and she turns until the camera is where
// the keys put it.
uint32_t Autopilot::steerTo(float x, float z) {
  const uint32_t keys = directionTo(x, z);
  // A far goal is run to: a walk becomes a run when the keys are let go for a tick and pressed
  // again soon after.
  const Character& hero = g_Characters[0];
  const bool far = std::hypot(x - hero.pos[0], z - hero.pos[2]) > 4.0f;
  if (keys != 0 && far && hero.state == 1 && now_ >= nextRun_) {
    runGap_ = now_ + 20;
    nextRun_ = now_ + 500;
  }
  return now_ < runGap_ ? 0 : keys;
}

uint32_t Autopilot::directionTo(float x, float z) const {
  const Character& hero = g_Characters[0];
  const auto camera = g_CameraFrame.getPosition(g_SceneFrame);
  const float dx = x - hero.pos[0], dz = z - hero.pos[2];
  const float d = std::hypot(dx, dz);
  if (!camera || d < 0.2f) return 0;
  float cx = camera->x - hero.pos[0], cz = camera->z - hero.pos[2];
  const float c = std::hypot(cx, cz);
  if (c < 1e-3f) return kInputUp;
  cx /= c;
  cz /= c;
  struct Way {
    uint32_t keys;
    float x, z;
  };
  // up: away from the camera; left: the camera on her +x side (its direction turned by -90°).
  const float ux = -cx, uz = -cz, lx = cz, lz = -cx;
  const float h = 0.70710678f;
  const Way ways[8] = {{kInputUp, ux, uz},
                       {kInputDown, -ux, -uz},
                       {kInputLeft, lx, lz},
                       {kInputRight, -lx, -lz},
                       {kInputUp | kInputLeft, (ux + lx) * h, (uz + lz) * h},
                       {kInputUp | kInputRight, (ux - lx) * h, (uz - lz) * h},
                       {kInputDown | kInputLeft, (-ux + lx) * h, (-uz + lz) * h},
                       {kInputDown | kInputRight, (-ux - lx) * h, (-uz - lz) * h}};
  const Way* best = &ways[0];
  float bestDot = -2;
  for (const Way& w : ways) {
    const float dot = (w.x * dx + w.z * dz) / d;
    if (dot > bestDot) {
      bestDot = dot;
      best = &w;
    }
  }
  return best->keys;
}

// Walks up to the nearest enemy and strikes with X.
uint32_t Autopilot::fight(uint32_t now) {
  const Character& hero = g_Characters[0];
  const Character* target = nullptr;
  float nearest = 1e9f;
  for (int i = 1; i < 4; ++i) {
    const Character& e = g_Characters[i];
    if (!e.active || e.hp <= 0) continue;  // the fallen lie until they are released
    const float d = std::hypot(e.pos[0] - hero.pos[0], e.pos[2] - hero.pos[2]);
    if (d < nearest) {
      nearest = d;
      target = &e;
    }
  }
  if (!target) return story(now);  // on towards the exit while the fallen are released
  if (nearest > kStrikeRange) return walkTo(target->pos[0], target->pos[2]);
  const uint32_t strike = pulse(now, kInputX, kStrikePeriod);
  return strike ? strike : steerTo(target->pos[0], target->pos[2]);
}

// Walks up to the nearest enemy and stands there.
uint32_t Autopilot::standByEnemy() {
  const Character& hero = g_Characters[0];
  for (int i = 1; i < 4; ++i) {
    const Character& e = g_Characters[i];
    if (e.active && std::hypot(e.pos[0] - hero.pos[0], e.pos[2] - hero.pos[2]) > 1.5f)
      return walkTo(e.pos[0], e.pos[2]);
    if (e.active) return 0;
  }
  return 0;
}

uint32_t Autopilot::practice(uint32_t now) {
  const Character& hero = g_Characters[0];
  const uint32_t since = now - stageSince_;
  auto next = [&] {
    ++practiceStage_;
    stageSince_ = now;
  };
  switch (practiceStage_) {
    case 0:  // open the practice menu: S while she stands idle
      if (g_PlayState == 4) {
        next();
        return 0;
      }
      return g_PlayState == 0 && hero.state == 0 ? kInputS : 0;
    case 1:  // "start recording": the third line, then Z
      if (g_ComboRecordState > 0) {
        next();
        return 0;
      }
      if (g_PlayState != 4 || g_PracticeMenuPage != 0) return 0;
      if (g_PracticeCursor < 2) return pulse(now, kInputDown, 80);
      return (held_ & kInputDown) ? 0 : pulse(now, kInputZ, 80);
    case 2:  // record X, X, X, Z, Z; the recorder stops after 120 quiet ticks
      if (g_ComboRecordState == 0 && since > 1000) {
        next();
        return 0;
      }
      if (g_PlayState != 0) return 0;
      if (g_ComboRecordState == 2 || (g_ComboRecordState == 3 && since < 1200))
        return pulse(now, since < 700 ? kInputX : kInputZ, 200);
      return 0;
    case 3:  // arm the playback: X and Z together, let go of both at once
      if (g_ComboPlayState == 2) {
        next();
        return 0;
      }
      if (g_PlayState != 0) return 0;
      return (now / 100) % 3 == 0 ? (kInputX | kInputZ) : 0;
    case 4:  // wait for the playback to end, then back to the title from the menu
      if (g_ComboPlayState != 0) return 0;
      if (g_PlayState == 2) {
        next();
        return 0;
      }
      if (g_PlayState == 0) return hero.state == 0 ? kInputS : 0;
      if (g_PlayState != 4 || g_PracticeMenuPage != 0) return 0;
      if (g_PracticeCursor < 3) return pulse(now, kInputDown, 80);
      return (held_ & kInputDown) ? 0 : pulse(now, kInputZ, 80);
    default: return 0;
  }
}

}  // namespace replay
