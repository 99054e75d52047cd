// Leaving a room: open edges, edges towards no room or off the grid, locked doors, and what
// holds the heroine in the room.
#include "tests/world/rooms/room_world.hpp"

namespace room_test {
namespace {

// One row of the exit table. The defaults describe a heroine whom nothing holds back, so a row
// names only what differs.
struct ExitCase {
  const char* name;
  int room;
  float x, z;
  int toRoom;          // 0: she stays
  float wantX, wantZ;  // her position afterwards
  // Put into item slots 2 and 7, so the two key rows also show that a key counts in either place.
  // A 6 opens the sun door and a 7 the moon door; the wrong key leaves them closed.
  int32_t items[2] = {};
  bool enemy = false;
  int32_t recorder = 0, player = 0, pickupState = 0;
  // Room 14 opens towards 15 only once both 17 and 19 have been left; a departure from 17 alone is
  // not enough.
  int32_t visits17 = 0, visits19 = 0;
  // Leaving adds one departure, up to five, and staying adds none. That is why the rows where she
  // stays set wantVisits to 0.
  int32_t visits = 0, wantVisits = 1;  // of the room left
  int32_t storyState = 0;
};

// Being held takes two forms. The combo recorder, the combo player and a pickup being collected
// leave her at 15.2, while closed edges and fights put her back to 15. A fight corrects one axis
// in its row (x to 15, z still 16), but the locked sun door row corrects both. The edge itself is
// inside: at exactly 15 she stays.
const ExitCase kExitCases[] = {
    {.name = "plus x", .room = 2, .x = 15.01f, .z = 0, .toRoom = 3, .wantX = 15.01f, .wantZ = 0},
    {.name = "minus x", .room = 2, .x = -15.01f, .z = 0, .toRoom = 1, .wantX = -15.01f, .wantZ = 0},
    {.name = "plus z is the row above", .room = 4, .x = 0, .z = 15.5f, .toRoom = 5, .wantX = 0, .wantZ = 15.5f},
    {.name = "minus z is the row below", .room = 5, .x = 0, .z = -15.5f, .toRoom = 4, .wantX = 0, .wantZ = -15.5f},
    {.name = "a corner takes the x edge only", .room = 2, .x = 15.2f, .z = 15.2f, .toRoom = 3, .wantX = 15.2f,
     .wantZ = 15.2f},
    {.name = "visits stop at five", .room = 2, .x = 15.01f, .z = 0, .toRoom = 3, .wantX = 15.01f, .wantZ = 0,
     .visits = 5, .wantVisits = 5},
    {.name = "inside the square", .room = 2, .x = 15.0f, .z = -15.0f, .toRoom = 0, .wantX = 15.0f, .wantZ = -15.0f,
     .wantVisits = 0},
    // Edges towards no room or off the grid are closed.
    {.name = "below the grid", .room = 1, .x = 3, .z = -15.4f, .toRoom = 0, .wantX = 3, .wantZ = -15.0f,
     .wantVisits = 0},
    {.name = "above the grid", .room = 52, .x = 0, .z = 15.4f, .toRoom = 0, .wantX = 0, .wantZ = 15.0f,
     .wantVisits = 0},
    {.name = "left of the grid", .room = 55, .x = -15.4f, .z = 2, .toRoom = 0, .wantX = -15.0f, .wantZ = 2,
     .wantVisits = 0},
    {.name = "right of the grid", .room = 51, .x = 15.4f, .z = 2, .toRoom = 0, .wantX = 15.0f, .wantZ = 2,
     .wantVisits = 0},
    {.name = "towards a cell without a room", .room = 3, .x = 15.4f, .z = 0, .toRoom = 0, .wantX = 15.0f, .wantZ = 0,
     .wantVisits = 0},
    // What holds her in the room.
    {.name = "a fight", .room = 2, .x = 15.2f, .z = 16, .toRoom = 0, .wantX = 15.0f, .wantZ = 16, .enemy = true,
     .wantVisits = 0},
    {.name = "the combo recorder", .room = 2, .x = 15.2f, .z = 0, .toRoom = 0, .wantX = 15.2f, .wantZ = 0,
     .recorder = 1, .wantVisits = 0},
    {.name = "the combo player", .room = 2, .x = 15.2f, .z = 0, .toRoom = 0, .wantX = 15.2f, .wantZ = 0, .player = 2,
     .wantVisits = 0},
    {.name = "a pickup being collected", .room = 2, .x = 15.2f, .z = 0, .toRoom = 0, .wantX = 15.2f, .wantZ = 0,
     .pickupState = 1, .wantVisits = 0},
    // Locked doors.
    {.name = "sun door without the key", .room = 13, .x = -15.3f, .z = 16, .toRoom = 0, .wantX = -15.0f,
     .wantZ = 15.0f, .wantVisits = 0},
    {.name = "sun door with the key", .room = 13, .x = -15.3f, .z = 0, .toRoom = 14, .wantX = -15.3f, .wantZ = 0,
     .items = {0, 6}},
    {.name = "sun door from the other side", .room = 14, .x = 15.3f, .z = 0, .toRoom = 0, .wantX = 15.0f, .wantZ = 0,
     .items = {7}, .wantVisits = 0},
    {.name = "moon door without the key", .room = 36, .x = -15.3f, .z = 0, .toRoom = 0, .wantX = -15.0f, .wantZ = 0,
     .items = {6}, .wantVisits = 0},
    {.name = "moon door with the key", .room = 36, .x = -15.3f, .z = 0, .toRoom = 39, .wantX = -15.3f, .wantZ = 0,
     .items = {7}},
    {.name = "room 45 plus z never opens", .room = 45, .x = 0, .z = 15.3f, .toRoom = 0, .wantX = 0, .wantZ = 15.0f,
     .items = {6, 7}, .wantVisits = 0},
    {.name = "room 14 to 15 before 17 and 19 were left", .room = 14, .x = -15.3f, .z = 0, .toRoom = 0,
     .wantX = -15.0f, .wantZ = 0, .visits17 = 1, .wantVisits = 0},
    {.name = "room 14 to 15 after 17 and 19 were left", .room = 14, .x = -15.3f, .z = 0, .toRoom = 15,
     .wantX = -15.3f, .wantZ = 0, .visits17 = 1, .visits19 = 2},
    // In a boss fight only the record is held back; the exit test then finds her inside.
    {.name = "boss room", .room = 32, .x = 15.3f, .z = 0, .toRoom = 0, .wantX = 15.0f, .wantZ = 0, .wantVisits = 0,
     .storyState = 1},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExitCase. Without it a failure would print the row as raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

// RoomWorld is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RoomExit : public RoomWorld, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(RoomExit, LeavesOrStays) {
  const ExitCase& c = GetParam();
  PutHero(c.room, c.x, 0.0f, c.z);
  // A marker value: it must survive when she stays and be replaced by the cell she left when she
  // goes.
  g_PreviousCell = 7;
  g_ItemData.items[2] = c.items[0];
  g_ItemData.items[7] = c.items[1];
  g_Characters[2].active = c.enemy ? 1 : 0;
  g_ComboRecordState = c.recorder;
  g_ComboPlayState = c.player;
  g_Pickups.state[1] = c.pickupState;
  g_Rooms[17].visits = c.visits17;
  g_Rooms[19].visits = c.visits19;
  // Written after rooms 17 and 19, so a row that starts in one of those would keep its own count.
  g_Rooms[c.room].visits = c.visits;
  g_Rooms[c.room].storyState = c.storyState;
  // Has to be read before CheckRoomExit, which moves g_CurrentCell on when she leaves.
  const int startCell = g_CurrentCell;

  CheckRoomExit();

  const Character& hero = Hero();
  // Exact comparison works because the position is either left untouched or set to exactly 15 or
  // -15.
  EXPECT_EQ(hero.pos[0], c.wantX);
  EXPECT_EQ(hero.pos[2], c.wantZ);
  EXPECT_EQ(g_Rooms[c.room].visits, c.wantVisits);
  // Leaving changes the cells and the play state but not her position, which still lies past the
  // edge. Moving her to the arrival side belongs to the entry, which needs to know the edge she
  // crossed.
  if (c.toRoom != 0) {
    EXPECT_EQ(g_CurrentCell, CellOf(c.toRoom));
    EXPECT_EQ(g_PreviousCell, startCell);
    EXPECT_EQ(g_PlayState, 2);
  } else {
    EXPECT_EQ(g_CurrentCell, startCell);
    EXPECT_EQ(g_PreviousCell, 7);
    EXPECT_EQ(g_PlayState, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomExit, ::testing::ValuesIn(kExitCases), [](const auto& info) {
  std::string name = info.param.name;
  // googletest accepts only letters, digits and underscores in these names, so "plus x" becomes
  // "plus_x". Two rows must not end up with the same result, since test names have to be unique.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST_F(RoomWorld, AHeldBackHeroineHasHerBodyFrameMovedExceptInABossFight) {
  // A locked door and a fight move the frame with the record.
  PutHero(13, -15.3f, 0.0f, 2.0f);
  // Only the crossed axis moves: x goes from -15.3 to -15 and z stays at 2.
  CheckRoomExit();
  EXPECT_THAT(FramePos(Hero().frame), IsNear(-15.0f, 0.0f, 2.0f));

  PutHero(2, 15.2f, 0.0f, 0.0f);
  g_Characters[1].active = 1;
  CheckRoomExit();
  EXPECT_THAT(FramePos(Hero().frame), IsNear(15.0f, 0.0f, 0.0f));

  // Deliberate: the boss room's clamp leaves the frame where it was.
  g_Characters[1].active = 0;
  // The enemy is switched off first, because an ordinary fight would move the frame too and hide
  // the difference.
  g_Rooms[15].storyState = 1;
  PutHero(15, 1.0f, 0.0f, 15.3f);
  CheckRoomExit();
  EXPECT_EQ(Hero().pos[2], 15.0f);
  EXPECT_THAT(FramePos(Hero().frame), IsNear(1.0f, 0.0f, 15.3f));
}

}  // namespace
}  // namespace room_test
