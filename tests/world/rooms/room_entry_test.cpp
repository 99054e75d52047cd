// Entering a room: the order of the entry, first-visit events, start spots, music and doors.
#include "platform/scene_table.hpp"
#include "story/event.hpp"
#include "tests/world/rooms/room_world.hpp"

namespace room_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The heroine just crossed from room `from` into `to` at (x, y, z) of the room she left.
void Cross(int from, int to, float x, float y, float z) {
  g_PreviousCell = CellOf(from);
  RoomWorld::PutHero(to, x, y, z);
}

TEST_F(RoomWorld, EnteringARoomRunsItsStepsInOrder) {
  g_Options.difficulty = 1;
  g_Rooms[2].visits = 1;
  Cross(2, 3, 15.01f, 0.0f, 0.0f);
  Hero().state = 11;
  Hero().comboQueue[2] = 1;
  Hero().chargeCode = 4;
  Hero().guardTicks = 9;
  g_EffectSlots[kThunderStormSlot].state = 3;
  CreateEnemy(2, 5, 0.0f, 0.0f, 0.0f);  // left from the room before
  g_Options.shadowtype = 2;
  g_Shadows[0].frame = api.createFrame(g_WorldFrame);

  g_Scene = 1;
  EnterRoom();

  // The map is loaded before the music; no event and no door scene take the room over.
  EXPECT_THAT(RecordedCalls(), ElementsAre("LoadRoomMap 2", "PlayMusicTransition 5"));
  EXPECT_EQ(g_Scene, 1);
  // The model shadows were placed once she stood in the room.
  EXPECT_THAT(FramePos(g_Shadows[0].frame), IsNear(-13.0f, Hero().floorPoint[1] + 0.01f, 0.0f));
  host::scene::release(g_Shadows[0].frame);
  EXPECT_THAT(Enemies(), ElementsAre("0 (2, 14, -12.5)", "0 (-12.5, 12, -5)", "0 (12, 16, 3)"));
  EXPECT_EQ(g_EffectSlots[kThunderStormSlot].state, 100);  // the room's effects were finished
  // She walked on from the edge, then wrapped to the arrival side.
  const Character& hero = Hero();
  EXPECT_EQ(hero.pos[0], -13.0f);
  EXPECT_THAT(FramePos(hero.frame), IsNear(-13.0f, hero.pos[1], 0.0f));
  EXPECT_THAT(FrameDir(hero.frame), IsNear(-1.0f, 0.0f, 0.0f));  // walking on towards +x
  EXPECT_EQ(hero.baseHeight, hero.pos[1]);
  EXPECT_EQ(hero.floorPoint[1], hero.pos[1]);
  EXPECT_EQ(hero.t, 1.0f);
  EXPECT_EQ(hero.state, 0);
  EXPECT_EQ(hero.comboQueue[2] + hero.chargeCode + hero.guardTicks, 0);
  EXPECT_EQ(g_CameraBody.minDistance, 6.0f);
  EXPECT_EQ(g_CameraBody.height, 3.0f);
  EXPECT_EQ(g_Pickups.kind[0], 3);  // room 3's item 8
  EXPECT_EQ(g_Pickups.id[0], 7);
}

TEST_F(RoomWorld, Room33KeepsTheCameraLower) {
  Cross(34, 33, 0.0f, 0.0f, -15.2f);
  g_Rooms[33].visits = 3;
  EnterRoom();
  EXPECT_EQ(g_CameraBody.height, 2.0f);
}

TEST_F(RoomWorld, FirstVisitEventsStartOnceAndLeaveTheRoomToTheEvent) {
  struct Case {
    int room, event;
    int later;  // the scene after a revisit: 6 where she stays at a door's edge, else play
  };
  g_Options.shadowtype = 2;
  g_Shadows[0].frame = api.createFrame(g_WorldFrame);
  for (const Case c : {Case{4, 10, 1}, Case{11, 2, 1}, Case{32, 3, 1}, Case{35, 5, 6}}) {
    SCOPED_TRACE(c.room);
    host::test::clearTrace();
    g_Shadows[0].frame.setPosition(g_SceneFrame, 0.0f, 100.0f, 0.0f);
    Cross(1, c.room, 0.0f, 0.0f, 15.5f);
    g_Scene = 1;
    g_EventNo = -1;
    EnterRoom();
    EXPECT_EQ(g_Scene, 2);
    EXPECT_EQ(g_EventNo, c.event);
    ReleaseEvent();
    EXPECT_THAT(Enemies(), ElementsAre("", "", ""));
    EXPECT_THAT(FramePos(g_Shadows[0].frame), IsNear(0.0f, 100.0f, 0.0f)) << "no model shadow placed";

    // The event sets the room's story state: entering again starts nothing.
    g_Rooms[c.room].storyState = 1;
    host::test::clearTrace();
    Cross(1, c.room, 0.0f, 0.0f, 15.5f);
    g_Scene = 1;
    EnterRoom();
    EXPECT_EQ(g_Scene, 1);  // placed at the room's start spot, away from the door
    EXPECT_NEAR(FramePos(g_Shadows[0].frame).y, Hero().floorPoint[1] + 0.01f, 1e-4f) << "the model shadows placed";

    // Nor does a room already left once, whatever its story state.
    g_Rooms[c.room] = RoomRecord{};
    g_Rooms[c.room].visits = 1;
    host::test::clearTrace();
    Cross(1, c.room, 0.0f, 0.0f, 15.5f);
    g_Scene = 1;
    EnterRoom();
    EXPECT_EQ(g_Scene, c.later);
    ReleaseEvent();
  }
  host::scene::release(g_Shadows[0].frame);
}

TEST_F(RoomWorld, Room4AfterItsEventGetsTheRevisitWaveFromDifficulty1) {
  g_Rooms[4].visits = 1;
  g_Rooms[4].storyState = 1;
  Cross(5, 4, 0.0f, 16.0f, -15.2f);
  EnterRoom();
  EXPECT_THAT(Enemies(), ElementsAre("", "", ""));
  g_Options.difficulty = 1;
  EnterRoom();
  EXPECT_THAT(Enemies(), ElementsAre("0 (-3, 16, 2)", "0 (2, 16, 0)", "0 (-1, 16, 10)"));
}

struct SpotCase {
  int room;
  int32_t visits, storyState;
  Vec3 from;  // where she crossed the edge of the room she left
  Vec3 want, wantDir;
};

TEST_F(RoomWorld, StartSpotsByVisitAndStoryState) {
  const Vec3 kPlusX{-1, 0, 0}, kPlusZ{0, 0, -1}, kMinusX{1, 0, 0};
  const SpotCase cases[] = {
      {1, 0, 0, {0, 0, 0}, {0, 15, 0}, kPlusX},
      {2, 0, 0, {0, 0, 0}, {-5, 12, 0}, kPlusX},
      {35, 0, 1, {0, 0, 15.5f}, {0, 0, -10}, kPlusZ},
      {55, 0, 0, {0, 0, 0}, {0, 0, -5}, kPlusZ},
      {32, 3, 1, {0, 0, 15.5f}, {0, 0, -7}, kPlusZ},
      {15, 2, 1, {-15.5f, 5, 0}, {10, 5, 0}, kMinusX},
      {15, 4, 2, {-15.5f, 5, 0}, {10, 5, 0}, kMinusX},
      // Otherwise she arrives at 13 from the edge opposite the one she crossed.
      {2, 1, 0, {15.5f, 0, 2}, {-13, 0, 2}, kPlusX},
      {15, 1, 3, {-15.5f, 5, 1}, {13, 5, 1}, kMinusX},
      {35, 1, 1, {0, 0, 15.5f}, {0, 0, -13}, kPlusZ},
      {32, 0, 2, {0, 0, -15.5f}, {0, 0, 13}, {0, 0, 1}},
  };
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "room " << c.room << " visits " << c.visits << " story " << c.storyState);
    g_Rooms[c.room].visits = c.visits;
    g_Rooms[c.room].storyState = c.storyState;
    PutHero(c.room, c.from.x, c.from.y, c.from.z);
    // Facing the way she walked out; the spot may turn her.
    if (c.from.x > 15) Hero().frame.setOrientation(g_SceneFrame, {-1, 0, 0}, {0, 1, 0});
    if (c.from.x < -15) Hero().frame.setOrientation(g_SceneFrame, {1, 0, 0}, {0, 1, 0});
    if (c.from.z > 15) Hero().frame.setOrientation(g_SceneFrame, {0, 0, -1}, {0, 1, 0});
    if (c.from.z < -15) Hero().frame.setOrientation(g_SceneFrame, {0, 0, 1}, {0, 1, 0});
    PlaceHeroInRoom();
    EXPECT_THAT(FramePos(Hero().frame), IsNear(c.want.x, c.want.y, c.want.z));
    EXPECT_THAT(FrameDir(Hero().frame), IsNear(c.wantDir.x, c.wantDir.y, c.wantDir.z));
    EXPECT_EQ(Hero().prevPos[1], c.want.y);
  }
}

struct MusicCase {
  int room, previous;  // 0: the previous cell holds no room
  int music;           // -1: the music goes on
};

TEST_F(RoomWorld, MusicIsChosenByZone) {
  const MusicCase cases[] = {
      {3, 2, 5},  {3, 8, 5},  {8, 3, 5},  {10, 9, 5},                 // the garden restarts every time
      {12, 3, 4}, {12, 15, 4}, {12, 33, 4}, {2, 0, 4}, {12, 9, -1},   // tower
      {14, 12, 7}, {15, 14, -1}, {19, 18, -1},                       // church
      {33, 32, 6}, {55, 1, 6}, {34, 33, -1}, {33, 0, -1},           // castle
  };
  for (const MusicCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.previous << " -> " << c.room);
    host::test::clearTrace();
    g_CurrentCell = CellOf(c.room);
    g_PreviousCell = c.previous == 0 ? 78 : CellOf(c.previous);
    PlayRoomMusic();
    if (c.music < 0) EXPECT_THAT(CallsOf("PlayMusic"), IsEmpty());
    else EXPECT_THAT(CallsOf("PlayMusic"), ElementsAre("PlayMusicTransition " + std::to_string(c.music)));
  }
  // Only the game scene changes the music.
  host::test::clearTrace();
  g_Scene = 2;
  g_CurrentCell = CellOf(3);
  PlayRoomMusic();
  EXPECT_THAT(CallsOf("PlayMusic"), IsEmpty());
}

struct DoorCase {
  int room;
  float x, z;
  int32_t key;
  int door;  // -1: none
};

TEST_F(RoomWorld, DoorScenesPlayByArrivalEdgeAndKey) {
  const DoorCase cases[] = {
      {51, -13, 0, 0, 0}, {52, 13, 0, 0, 0},  {35, 0, -13, 0, 0}, {50, 0, 13, 0, 0}, {34, 0, 11.01f, 0, 0},
      {34, 0, 11, 0, -1}, {54, 0, -13, 0, 1}, {45, 0, 13, 0, 1},  {15, 13, 0, 0, 4}, {15, -13, 0, 0, -1},
      {14, 13, 0, 6, 2},  {14, 13, 0, 7, -1}, {22, 0, 13, 6, 2},  {36, -13, 0, 7, 3}, {36, -13, 0, 6, -1},
      {47, 0, -13, 7, 3}, {2, 13, 0, 6, -1},
  };
  for (const DoorCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "room " << c.room << " at " << c.x << ", " << c.z);
    g_ItemData.items[5] = c.key;
    PutHero(c.room, c.x, 0.0f, c.z);
    g_Scene = 1;
    g_EventNo = -1;
    const bool none = PlayEntryDoorEvent();
    EXPECT_EQ(none, c.door < 0);
    // A door scene leaves the game scene with the door's number in the event number.
    EXPECT_EQ(g_Scene, c.door < 0 ? 1 : 6);
    EXPECT_EQ(g_EventNo, c.door);
    ReleaseEvent();
  }
}

TEST_F(RoomWorld, ARoomResetFinishesTheRoomsEffectsAndClearsEnemiesAndPickups) {
  for (EffectSlot& s : g_EffectSlots) s.state = 2;
  g_Pickups.kind[0] = 3;
  g_Pickups.id[0] = 4;
  g_Pickups.frame[0].setPosition(g_SceneFrame, 1, 2, 3);
  for (int slot = 1; slot <= 3; ++slot) CreateEnemy(slot, slot, 0.0f, 0.0f, 0.0f);
  ResetRoomObjects();
  for (int slot = 0; slot < kEffectSlotCount; ++slot) {
    const bool kept = slot < 4 || (slot >= 16 && slot <= 35);
    EXPECT_EQ(g_EffectSlots[slot].state, kept ? 2 : 100) << slot;
  }
  EXPECT_THAT(Enemies(), ElementsAre("", "", ""));
  EXPECT_EQ(g_Pickups.kind[0], 0);
  EXPECT_THAT(FramePos(g_Pickups.frame[0]), IsNear(0, 100, 0));
}

}  // namespace
}  // namespace room_test
