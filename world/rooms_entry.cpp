// Entering a room: the steps from the end of the fade-out to the room ready for play.
#include <algorithm>
#include <optional>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "fighters/enemies.hpp"
#include "platform/graphics_device.hpp"
#include "platform/scene_table.hpp"
#include "platform/sound.hpp"
#include "story/event.hpp"
#include "story/scenes.hpp"
#include "world/camera.hpp"
#include "world/collision.hpp"
#include "world/game_scene.hpp"
#include "world/pickups.hpp"
#include "world/room_contents.hpp"
#include "world/room_map.hpp"
#include "world/rooms.hpp"
#include "world/rooms_doors.hpp"

namespace {

using host::scene::Vec3;

constexpr float kEdge = 15.0f;
// Short of kEdge, so the arrival spot does not itself count as crossing back out, yet past
// kDoorLine, so that PlayEntryDoorEvent still sees her at the edge she came in by.
constexpr float kArrival = 13.0f;
constexpr float kDoorLine = 11.0f;
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
// Facings by walking direction: the model walks along its own -z.
constexpr Vec3 kFacePlusX{-1.0f, 0.0f, 0.0f};
constexpr Vec3 kFaceMinusX{1.0f, 0.0f, 0.0f};
constexpr Vec3 kFacePlusZ{0.0f, 0.0f, -1.0f};
constexpr Vec3 kFaceMinusZ{0.0f, 0.0f, 1.0f};

struct FirstVisitEvent {
  int room;
  int event;
};
// Each of these events sets the room's story state and brings the heroine back itself.
constexpr FirstVisitEvent kFirstVisitEvents[] = {{4, 10}, {11, 2}, {32, 3}, {35, 5}};

struct StartSpot {
  int room;
  Vec3 pos;
  Vec3 facing;
};
// Rooms 1 and 2 start her high above the floor: she falls in.
constexpr StartSpot kFirstVisitSpots[] = {
    {1, {0.0f, 15.0f, 0.0f}, kFacePlusX},
    {2, {-5.0f, 12.0f, 0.0f}, kFacePlusX},
    {35, {0.0f, 0.0f, -10.0f}, kFacePlusZ},
    {55, {0.0f, 0.0f, -5.0f}, kFacePlusZ},
};

constexpr int kCameraSettleSteps = 1000;
constexpr int kAlignSteps = 100;

void SetPos(Character& c, Vec3 p) {
  c.pos[0] = p.x;
  c.pos[1] = p.y;
  c.pos[2] = p.z;
}

// The two story spots are tested before the visit count, so they apply however often the room was
// left. The other spots need zero visits. Null means she keeps the arrival position she already
// has.
const StartSpot* SpotFor(int room, const RoomRecord* record) {
  const int32_t visits = record ? record->visits : 0;
  const int32_t story = record ? record->storyState : 0;
  static constexpr StartSpot kBoss32{32, {0.0f, 0.0f, -7.0f}, kFacePlusZ};
  static constexpr StartSpot kBoss15{15, {10.0f, 5.0f, 0.0f}, kFaceMinusX};
  if (room == 32 && story == 1) return &kBoss32;
  if (room == 15 && (story == 1 || story == 2)) return &kBoss15;
  if (visits != 0) return nullptr;
  for (const StartSpot& spot : kFirstVisitSpots)
    if (spot.room == room) return &spot;
  return nullptr;
}

bool InZone14To19(int room) { return room >= 14 && room <= 19; }
bool IsGardenRoom(int room) { return room == 3 || room == 8 || room == 10; }

}  // namespace

// Must run before the new map is loaded, because the collision steps use g_MapFaces, which still
// holds the room being left. The x edges are tested first, as in CheckRoomExit, so at a corner she
// turns the way the room change went.
void AlignHeroAtExit() {
  Character& hero = g_Characters[0];
  const float* p = hero.pos;
  std::optional<Vec3> facing;
  if (p[0] > kEdge) facing = kFacePlusX;
  else if (p[0] < -kEdge) facing = kFaceMinusX;
  else if (p[2] > kEdge) facing = kFacePlusZ;
  else if (p[2] < -kEdge) facing = kFaceMinusZ;
  if (facing) hero.frame.setOrientation(g_SceneFrame, *facing, kUp);
  for (int i = 0; i < kAlignSteps; ++i) {
    // The frame is moved relative to itself, so negative z is one step straight ahead, whatever
    // her facing in the scene.
    hero.frame.setPosition(hero.frame, 0.0f, 0.0f, -hero.speed);
    std::copy(hero.pos, hero.pos + 3, hero.prevPos);
    if (const auto at = hero.frame.getPosition(g_SceneFrame)) SetPos(hero, *at);
    CollideWithMap(&hero, &g_MapFaces);
  }
}

void PlaceHeroInRoom() {
  Character& hero = g_Characters[0];
  float* p = hero.pos;
  // Leaving by one edge means arriving at the opposite one: x = 15.4 becomes -13 while z is kept.
  // Only the first axis found is mirrored.
  if (p[0] > kEdge) p[0] = -kArrival;
  else if (p[0] < -kEdge) p[0] = kArrival;
  else if (p[2] > kEdge) p[2] = -kArrival;
  else if (p[2] < -kEdge) p[2] = kArrival;

  const int room = RoomAt(g_CurrentCell);
  // A start spot replaces the mirrored position and the facing; without one she keeps the facing
  // she walked out with.
  if (const StartSpot* spot = SpotFor(room, RoomRecordOf(room))) {
    SetPos(hero, spot->pos);
    hero.frame.setOrientation(g_SceneFrame, spot->facing, kUp);
  }
  hero.baseHeight = hero.floorPoint[1] = p[1];
  hero.frame.setPosition(g_SceneFrame, p[0], p[1], p[2]);
  // Equal old and new positions keep the jump between rooms from counting as movement.
  std::copy(p, p + 3, hero.prevPos);

  hero.animSet.setTime(1.0f);
  hero.t = 1.0f;
  hero.state = 0;
  std::fill(std::begin(hero.comboQueue), std::end(hero.comboQueue), 0);
  hero.chargeCode = 0;
  hero.guardTicks = 0;

  // The camera starts just behind her and settles at its follow distance before play shows.
  g_CameraFrame.setPosition(hero.frame, 0.0f, 1.5f, 1.0f);
  if (const auto at = g_CameraFrame.getPosition(g_SceneFrame)) {
    g_CameraBody.pos[0] = g_CameraBody.prevPos[0] = at->x;
    g_CameraBody.pos[1] = g_CameraBody.prevPos[1] = at->y;
    g_CameraBody.pos[2] = g_CameraBody.prevPos[2] = at->z;
  }
  // All the steps run within this one call and use g_CameraFaces, so the new room's map has to be
  // loaded by now.
  for (int i = 0; i < kCameraSettleSteps; ++i) UpdateCamera(&g_CameraBody, &g_CameraFaces);
}

// Music changes only when the zone of the previous cell differs, the garden excepted. The garden
// is tested first because its rooms also lie below 33. Going from room 13 to 14 starts 7, going on
// to 15 leaves it playing, and stepping from 32 to 33 starts 6.
void PlayRoomMusic() {
  if (g_Scene != 1) return;
  const int r = RoomAt(g_CurrentCell);
  const int q = RoomAt(g_PreviousCell);
  int music = -1;
  if (IsGardenRoom(r)) {
    music = 5;  // garden: restarts on every entry
  } else if (r <= 32 && !InZone14To19(r)) {
    if (q > 32 || IsGardenRoom(q) || InZone14To19(q)) music = 4;  // tower
  } else if (InZone14To19(r)) {
    if (!InZone14To19(q)) music = 7;  // church
  } else if (q < 33) {
    music = 6;  // castle
  }
  if (music >= 0) PlayMusicTransition(music, 60000);
}

void ResetRoomObjects() {
  ResetEffectSlots();
  ReleaseEnemy(1);
  ReleaseEnemy(2);
  ReleaseEnemy(3);
  HidePickups();
}

// Works on the arrival position, so PlaceHeroInRoom must come first. Scenes are tried in order and
// the first match wins; a door whose key she lacks is passed over. Arriving in room 45 at x = -13,
// z = 0 with item 6 starts scene 2.
bool PlayEntryDoorEvent() {
  const int room = RoomAt(g_CurrentCell);
  const float* p = g_Characters[0].pos;
  for (int scene = 0; scene < 5; ++scene) {
    const DoorScene& door = kDoorScenes[scene];
    if (door.key != 0 && !HoldsItem(door.key)) continue;
    if (BeyondDoorEdge(door.edges, room, p, kDoorLine)) {
      StartDoorScene(scene);
      return false;
    }
  }
  return true;
}

void EnterRoom() {
  AlignHeroAtExit();
  ResetRoomObjects();
  const int room = RoomAt(g_CurrentCell);
  const RoomRecord* record = RoomRecordOf(room);
  if (record) LoadRoomMap(room - 1);
  // Visits rise only on leaving a room, so the story state is what stops the event from starting
  // again once it has been set. The early return skips placement, contents and music.
  if (record && record->visits == 0 && record->storyState == 0) {
    for (const FirstVisitEvent& e : kFirstVisitEvents) {
      if (e.room == room) {
        StartEvent(e.event);
        return;
      }
    }
  }
  PlaceHeroInRoom();
  PopulateRoom();
  PlayRoomMusic();
  UpdateModelShadows();
  g_CameraBody.minDistance = 6.0f;
  g_CameraBody.height = room == 33 ? 2.0f : 3.0f;
  PlayEntryDoorEvent();
}
