// Room contents: the waves by visit and difficulty, the special rooms, the pickups by kill
// count and taken flags, and the enemies turned towards the heroine.
#include "world/room_contents.hpp"

#include "tests/world/rooms/room_world.hpp"

namespace room_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The enemies of an entry as "kind (x, y, z)".
std::vector<std::string> Wave(int room, int32_t visits, int32_t difficulty, float heroY = 0.0f) {
  // A room places at most three enemies, one for each slot. Only the first n entries are read
  // back, so an empty wave gives an empty vector.
  EnemyPlacement placed[3];
  const int n = RoomEnemies(room, visits, difficulty, heroY, placed);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    // "%g" drops trailing zeros, so 12.0f prints as "12" and -12.5f as "-12.5". The expected
    // strings have to be written in that short form.
    char text[64];
    std::snprintf(text, sizeof text, "%d (%g, %g, %g)", placed[i].kind, placed[i].x, placed[i].y, placed[i].z);
    out.push_back(text);
  }
  return out;
}

struct WaveCase {
  int room;
  // Departures from the room before this entry, so 0 is the first entry.
  int32_t visits, difficulty;
  // Matters for room 9, which gets enemies only above 5: the rows try 5.0 and 5.1.
  float heroY;
  std::vector<std::string> want;
};

TEST(RoomContents, WavesByVisitsAndDifficulty) {
  const std::vector<std::string> room2First = {"0 (10, 12, 3)", "0 (10, 12, -3)", "0 (13, 12, 0)"};
  // The same three spots as on the first visit, but in reverse slot order. The vectors are
  // compared element by element, so the order counts.
  const std::vector<std::string> room2Again = {"0 (13, 12, 0)", "0 (10, 12, -3)", "0 (10, 12, 3)"};
  // Room 2 shows the general rule. The first entry gives two enemies at difficulty 0 and three
  // from 1 up; after one departure the revisit wave needs difficulty 1, after two it needs 2, and
  // after three nothing comes.
  const WaveCase cases[] = {
      {2, 0, 0, 0, {room2First[0], room2First[1]}},
      {2, 0, 1, 0, room2First},
      {2, 0, 2, 0, room2First},
      {2, 1, 0, 0, {}},
      {2, 1, 1, 0, room2Again},
      {2, 1, 2, 0, room2Again},
      {2, 2, 1, 0, {}},
      {2, 2, 2, 0, room2Again},
      {2, 3, 2, 0, {}},
      {2, 5, 2, 0, {}},
      // Difficulty outside 0..2 is taken as the nearest end.
      {2, 2, 7, 0, room2Again},
      {2, 0, -3, 0, {room2First[0], room2First[1]}},
      // Waves whose enemies come at every difficulty, and a one-enemy wave.
      {8, 0, 0, 0, {"2 (12, 14, 3)", "0 (-12, 16, 5)", "0 (-12, 10, 5)"}},
      {3, 0, 0, 0, {"0 (2, 14, -12.5)"}},
      {17, 0, 0, 0, {"6 (0, 5, 0)"}},
      {17, 1, 1, 0, {"1 (0, 5, 0)"}},
      {33, 1, 2, 0, {"1 (0, 0, -8)", "3 (-4, 0, -2)", "3 (0, 0, 6)"}},
      // Room 15: one boss on the first entry, another on the second at any difficulty.
      {15, 0, 0, 0, {"7 (-8, 5, 0)"}},
      {15, 1, 0, 0, {"4 (-8, 5, 0)"}},
      {15, 2, 2, 0, {}},
      // Room 9 only when she comes in from above.
      {9, 0, 0, 5.0f, {}},
      {9, 0, 0, 5.1f, {"0 (0, 8, -6)", "0 (0, 8, 6)"}},
      {9, 1, 1, 12.0f, {"0 (0, 8, -6)", "0 (0, 8, 6)", "2 (0, 8, 0)"}},
      // Rooms without enemies.
      {1, 0, 2, 0, {}},
      {6, 0, 2, 0, {}},
      {11, 0, 2, 0, {}},
      {35, 0, 2, 0, {}},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "room " << c.room << " visits " << c.visits << " difficulty "
                                      << c.difficulty << " y " << c.heroY);
    EXPECT_EQ(Wave(c.room, c.visits, c.difficulty, c.heroY), c.want);
  }
}

TEST(RoomContents, ThePracticeRoomAlwaysGetsThePracticeEnemy) {
  // At difficulty 0 an ordinary room is empty after its first visit, so 3 and 5 show that the
  // practice room ignores the count.
  for (int32_t visits : {0, 3, 5}) {
    g_PracticeEnemyKind = 6;
    EXPECT_THAT(Wave(55, visits, 0), ElementsAre("6 (0, 0, 5)"));
  }
  // The kind is a global, so it is put back for the tests that follow.
  g_PracticeEnemyKind = 0;
}

TEST(RoomContents, TheLargeKindsComeOnlyIntoSlot1) {
  // Room 55 is left out because its kind comes from g_PracticeEnemyKind. The height of 10 passed
  // below lets room 9 fill as well.
  for (int room = 1; room <= 54; ++room)
    for (int32_t visits = 0; visits <= 5; ++visits)
      for (int32_t difficulty = 0; difficulty <= 2; ++difficulty) {
        EnemyPlacement placed[3];
        const int n = RoomEnemies(room, visits, difficulty, 10.0f, placed);
        // Index 0 is slot 1, where kinds 4, 6 and 7 may stand, so the check starts at index 1 and
        // reports i + 1 as the slot.
        for (int i = 1; i < n; ++i) {
          const int32_t kind = placed[i].kind;
          EXPECT_TRUE(kind != 4 && kind != 6 && kind != 7) << "room " << room << " slot " << i + 1;
        }
      }
}

// The pickups as "slot kind id (x, y, z)".
std::vector<std::string> PickupsOf(int room, RoomRecord record, int32_t kills) {
  PickupPlacement placed[2];
  const int n = RoomPickups(room, record, kills, placed);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    char text[80];
    const PickupPlacement& p = placed[i];
    // The slot is part of the text because a pickup keeps its slot when the other one is gone:
    // room 22 with slot 0 taken still lists its second pickup as slot 1.
    std::snprintf(text, sizeof text, "%d %d %d (%g, %g, %g)", p.slot, p.kind, p.id, p.x, p.y, p.z);
    out.push_back(text);
  }
  return out;
}

// Kill limits are strict: 50 kills offer nothing in room 2 and 51 do. In room 35 slot 1 is never
// empty for a fresh record, but changes from id 1 to id 9 at 201 kills.
TEST(RoomContents, PickupsByKillCountAndTakenFlags) {
  const RoomRecord fresh{};
  EXPECT_THAT(PickupsOf(2, fresh, 50), IsEmpty());
  EXPECT_THAT(PickupsOf(2, fresh, 51), ElementsAre("0 3 8 (0, 12.5, 0)"));  // the doll
  EXPECT_THAT(PickupsOf(35, fresh, 200), ElementsAre("0 3 5 (0, 6, 5)", "1 3 1 (0, 8, -13)"));
  EXPECT_THAT(PickupsOf(35, fresh, 201), ElementsAre("0 3 5 (0, 6, 5)", "1 3 9 (0, 8, -13)"));
  EXPECT_THAT(PickupsOf(41, fresh, 200), IsEmpty());
  EXPECT_THAT(PickupsOf(41, fresh, 201), ElementsAre("0 3 8 (5, 0.5, 1)"));
  EXPECT_THAT(PickupsOf(22, fresh, 0), ElementsAre("0 2 3 (0, 1.5, 5)", "1 3 1 (5, 0, 10)"));
  EXPECT_THAT(PickupsOf(54, fresh, 0), ElementsAre("0 2 1 (-3, 1.5, 3)"));
  EXPECT_THAT(PickupsOf(51, fresh, 0), ElementsAre("0 3 6 (3, 1.5, 3)"));  // the moon key
  EXPECT_THAT(PickupsOf(1, fresh, 999), IsEmpty());

  RoomRecord taken{};
  taken.pickupTaken[0] = 1;
  EXPECT_THAT(PickupsOf(22, taken, 0), ElementsAre("1 3 1 (5, 0, 10)"));
  // The flag for slot 0 is still set, so both are taken now and room 35 offers nothing even at 300
  // kills.
  taken.pickupTaken[1] = 1;
  EXPECT_THAT(PickupsOf(35, taken, 300), ElementsAre());
}

TEST_F(RoomWorld, PopulatingPlacesPickupsAndEnemiesFacingTheHeroine) {
  // The third enemy of room 22 comes only from difficulty 1.
  g_Options.difficulty = 1;
  PutHero(22, 0.0f, 0.0f, 0.0f);
  PopulateRoom();
  EXPECT_THAT(Enemies(), ElementsAre("2 (-5, 0, -10)", "2 (5, 0, -10)", "5 (0, 1, 5)"));
  for (int slot = 1; slot <= 3; ++slot) {
    // Each looks along its own -z towards her.
    const Character& e = g_Characters[slot];
    const Vec3 dir = FrameDir(e.frame);
    // She stands at x = z = 0, so the enemy's own x and z, scaled to length 1, point from her to
    // it, which is its +z when it faces her. Slot 1 at (-5, -10) has length 11.18 and expects
    // about (-0.447, 0, -0.894). Height is left out, so slot 3 at y = 1 stays level.
    const float len = std::hypot(e.pos[0], e.pos[2]);
    EXPECT_THAT(dir, IsNear(e.pos[0] / len, 0.0f, e.pos[2] / len)) << slot;
  }
  EXPECT_EQ(g_Pickups.kind[0], 2);
  EXPECT_EQ(g_Pickups.id[0], 3);
  EXPECT_THAT(FramePos(g_Pickups.frame[0]), IsNear(0.0f, 1.5f, 5.0f));
  EXPECT_EQ(g_Pickups.kind[1], 3);
  EXPECT_EQ(g_Pickups.id[1], 1);
  EXPECT_THAT(FramePos(g_Pickups.frame[1]), IsNear(5.0f, 0.0f, 10.0f));
}

// With both at (0, 0, 5) there is no direction to turn towards, so the frame has to keep its +z
// axis at (0, 0, 1).
TEST_F(RoomWorld, AnEnemyOnTheHeroinesSpotKeepsItsFacing) {
  g_PracticeEnemyKind = 1;
  PutHero(55, 0.0f, 0.0f, 5.0f);
  PopulateRoom();
  EXPECT_THAT(Enemies(), ElementsAre("1 (0, 0, 5)", "", ""));
  EXPECT_THAT(FrameDir(g_Characters[1].frame), IsNear(0.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace room_test
