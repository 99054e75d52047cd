// Every room's contents through PopulateRoom, against the room table written out as the game's
// design lists it: each room entered after 0 to 3 departures at difficulty 0, 1 and 2, and each
// room's pickups by kill count and taken flags.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "world/room_contents.hpp"

#include "tests/world/rooms/room_world.hpp"

namespace room_test {
namespace {

using ::testing::ElementsAreArray;

// Each enemy "kind (x, y, z)", in slot order; "from d >= 1:" marks where the enemies that come
// only at difficulty 1 and 2 begin; "the same three" repeats the whole first-visit wave. Room 15's
// second wave is its v = 1 boss at every difficulty; rooms 1, 6, 11 and 35 have no enemies.
struct WaveRow {
  int room;
  const char* first;
  const char* revisit;
};
const WaveRow kWaveTable[] = {
    {2, "0 (10, 12, 3); 0 (10, 12, -3); from d >= 1: 0 (13, 12, 0)", "0 (13, 12, 0); 0 (10, 12, -3); 0 (10, 12, 3)"},
    {3, "0 (2, 14, -12.5); from d >= 1: 0 (-12.5, 12, -5); 0 (12, 16, 3)", "0 (-12.5, 12, -5); 0 (2, 14, -12.5); 0 (12, 16, 3)"},
    {4, "0 (-3, 16, 2); 0 (2, 16, 0); from d >= 1: 0 (-1, 16, 10)", "the same three"},
    {5, "2 (0, 16, 0); from d >= 1: 0 (-2, 16, -9); 0 (-1, 16, 10)", "2 (-2, 16, -9); 0 (0, 16, 0); 0 (-1, 16, 10)"},
    {7, "0 (-10, 16, 2); 0 (-1, 16, 0); from d >= 1: 0 (9, 16, 1)", "the same three"},
    {8, "2 (12, 14, 3); 0 (-12, 16, 5); 0 (-12, 10, 5)", "the same three"},
    {9, "0 (0, 8, -6); 0 (0, 8, 6); from d >= 1: 2 (0, 8, 0)", "the same three"},
    {10, "0 (-3, 4, 12); 2 (12, 2, 3); 0 (-8, 0, -8)", "the same three"},
    {12, "2 (6, 0, -6); 0 (-6, 0, -6); from d >= 1: 0 (-6, 0, 6)", "the same three"},
    {13, "1 (-3, 4, 3); 1 (-3, 4, -3); from d >= 1: 5 (7, 2.5, 0)", "the same three"},
    {14, "1 (-7, 5, 0); 1 (0, 5, 8); 1 (0, 5, -8)", "the same three"},
    {15, "7 (-8, 5, 0)", "4 (-8, 5, 0)"},
    {16, "1 (0, 5, -5); 1 (-8, 5, 0); from d >= 1: 3 (-2, 5, 0)", "the same three"},
    {17, "6 (0, 5, 0)", "1 (0, 5, 0)"},
    {18, "1 (0, 5, 6); 1 (-10, 5, 1); from d >= 1: 2 (-2, 5, 0)", "1 (0, 5, 6); 1 (-10, 5, 1); 3 (-2, 5, 0)"},
    {19, "6 (0, 5, 0)", "1 (0, 5, 0)"},
    {20, "2 (-5, 0, -5); 2 (5, 0, -5); from d >= 1: 5 (0, 0, 5)", "the same three"},
    {21, "5 (0, 0, 8); 5 (0, 0, -8); from d >= 1: 5 (-8, 0, 0)", "the same three"},
    {22, "2 (-5, 0, -10); 2 (5, 0, -10); from d >= 1: 5 (0, 1, 5)", "the same three"},
    {23, "0 (5, 0, 0); 5 (-3, 0, 0); from d >= 1: 0 (0, 0, 8)", "the same three"},
    {24, "5 (-7, 0, 0); from d >= 1: 2 (0, 0, -7); 2 (0, 0, 7)", "the same three"},
    {25, "0 (-4, 0, -10); 5 (0, 0, -6); from d >= 1: 0 (7, 0, -10)", "the same three"},
    {26, "0 (-7, 0, 0); 5 (0, 0, -1); from d >= 1: 0 (0, 0, 6)", "the same three"},
    {27, "5 (7, 0, 0); from d >= 1: 2 (0, 0, 7); 2 (0, 0, -7)", "the same three"},
    {28, "0 (3, 0, -10); 5 (0, 0, -7); from d >= 1: 0 (-7, 0, -10)", "the same three"},
    {29, "5 (-7, 0, 0); 5 (7, 0, 0); 2 (0, 0, -6)", "the same three"},
    {30, "0 (-8, 0, 0); 2 (3, 0, -7); from d >= 1: 0 (0, 0, 7)", "the same three"},
    {31, "1 (0, 1, 5); 0 (0, 0, -9); from d >= 1: 0 (0, 0, -5)", "the same three"},
    {32, "7 (0, 0, 8)", "2 (-3, 0, -8); 2 (2, 0, 0); 2 (-2, 0, 8)"},
    {33, "6 (0, 0, 6)", "1 (0, 0, -8); 3 (-4, 0, -2); 3 (0, 0, 6)"},
    {34, "3 (0, 0, -8); 1 (0, 2, -1); from d >= 1: 3 (0, 2, 6)", "the same three"},
    {36, "5 (8, 0, 0); 5 (-8, 0, 0); from d >= 1: 2 (-1, 0, 7)", "5 (8, 0, 0); 5 (-8, 0, 0); 3 (-1, 0, 8)"},
    {37, "0 (-1, 0, -8); 0 (-8, 0, 0); 0 (-1, 0, 8)", "3 (-1, 0, -8); 3 (-8, 0, 0); 3 (-1, 0, 8)"},
    {38, "3 (-2, 0, -8); 3 (8, 0, 0); from d >= 1: 5 (1, 0, -2)", "the same three"},
    {39, "1 (0, 0, 0); 5 (0, 0, 8); 5 (8, 0, 0)", "1 (0, 0, 0); 3 (0, 0, 8); 3 (8, 0, 0)"},
    {40, "3 (0, 0, -7); 3 (-7, 0, 1); from d >= 1: 3 (7, 0, 0)", "the same three"},
    {41, "2 (0, 0, -7); 3 (0, 0, 0); 2 (0, 0, 7)", "the same three"},
    {42, "1 (-1, 0, -8); 1 (-1, 0, 8); from d >= 1: 2 (8, 0, 1)", "the same three"},
    {43, "5 (1, 0, 8); 5 (-8, 0, 0); from d >= 1: 3 (8, 0, 0)", "the same three"},
    {44, "0 (1, 0, -8); 0 (8, 0, 0); 0 (1, 0, 8)", "3 (1, 0, -8); 3 (8, 0, 0); 3 (1, 0, 8)"},
    {45, "3 (0, 0, 0); 3 (-8, 0, -1); from d >= 1: 5 (0, 0, 8)", "the same three"},
    {46, "1 (0, 0, 0); 5 (-8, 0, 0); 5 (0, 0, 8)", "1 (0, 0, 0); 3 (-8, 0, 0); 3 (0, 0, 8)"},
    {47, "3 (0, 0, -5); 3 (-7, 0, 0); from d >= 1: 3 (7, 0, 1)", "the same three"},
    {48, "0 (0, 0, -7); 0 (-7, 0, 1); 0 (7, 0, 1)", "the same three"},
    {49, "5 (0, 0, -7); 5 (-7, 0, 1); 5 (0, 0, 7)", "the same three"},
    {50, "5 (0, 0, -7); 2 (0, 0, 0); 5 (0, 0, 7)", "the same three"},
    {51, "2 (0, 0, -8); 2 (-4, 0, -4); from d >= 1: 2 (-10, 0, 0)", "the same three"},
    {52, "1 (7, 0, 0); 1 (-7, 0, 0); from d >= 1: 1 (0, 0, 0)", "the same three"},
    {53, "6 (0, 0, 0)", "1 (0, 0, 0); 1 (8, 0, 0); 2 (-8, 0, 0)"},
    {54, "1 (4, 0, 4); 1 (4, 0, -6); 1 (-4, 0, -6)", "the same three"},
};

struct TableEnemy {
  std::string text;  // "kind (x, y, z)" as Enemies() writes it
  bool fromD1;
};

// Splits a wave cell into its enemies, rewritten through "%g" so that "-12.5" and "2.5" read as
// the placed floats print.
std::vector<TableEnemy> ParseWave(const std::string& cell) {
  std::vector<TableEnemy> out;
  bool fromD1 = false;
  size_t at = 0;
  while (at < cell.size()) {
    size_t end = cell.find(';', at);
    if (end == std::string::npos) end = cell.size();
    std::string item = cell.substr(at, end - at);
    at = end + 1;
    while (!item.empty() && item.front() == ' ') item.erase(0, 1);
    const std::string mark = "from d >= 1: ";
    if (item.rfind(mark, 0) == 0) {
      fromD1 = true;
      item.erase(0, mark.size());
    }
    int kind = -1;
    float x = 0, y = 0, z = 0;
    if (std::sscanf(item.c_str(), "%d (%f, %f, %f)", &kind, &x, &y, &z) != 4) {
      ADD_FAILURE() << "unreadable table entry: " << item;
      continue;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d (%g, %g, %g)", kind, x, y, z);
    out.push_back({text, fromD1});
  }
  return out;
}

const WaveRow* RowOf(int room) {
  for (const WaveRow& row : kWaveTable)
    if (row.room == room) return &row;
  return nullptr;
}

// What an entry into `room` after `v` departures at difficulty `d` places in slots 1 to 3
// ("" for an empty slot), by the rules of the table: the first-visit wave (its d >= 1 enemies only
// at difficulty 1 and 2) on the first entry, the revisit wave after one departure at difficulty 1
// or 2 or after two at difficulty 2, nothing after three; room 15's bosses; the practice enemy.
std::vector<std::string> Expected(int room, int v, int d, int practiceKind) {
  std::vector<std::string> out;
  if (room == 55) {
    out.push_back(std::to_string(practiceKind) + " (0, 0, 5)");
  } else if (const WaveRow* row = RowOf(room)) {
    const std::vector<TableEnemy> first = ParseWave(row->first);
    const std::vector<TableEnemy> revisit =
        std::strcmp(row->revisit, "the same three") == 0 ? first : ParseWave(row->revisit);
    if (room == 15) {
      if (v == 0) out.push_back(first[0].text);
      if (v == 1) out.push_back(revisit[0].text);
    } else if (v == 0) {
      for (const TableEnemy& e : first)
        if (!e.fromD1 || d >= 1) out.push_back(e.text);
    } else if ((v == 1 && d >= 1) || (v == 2 && d == 2)) {
      for (const TableEnemy& e : revisit) out.push_back(e.text);
    }
  }
  out.resize(3);
  return out;
}

class RoomTable : public RoomWorld {
 protected:
  // Empties the enemy and pickup slots, as entering a room has done before it populates.
  static void Clear() {
    for (int slot = 1; slot <= 3; ++slot) ReleaseEnemy(slot);
    HidePickups();
  }
};

TEST_F(RoomTable, EveryRoomByVisitsAndDifficultyPlacesTheTablesWave) {
  g_PracticeEnemyKind = 3;
  for (int room = 1; room <= 55; ++room)
    for (int32_t visits = 0; visits <= 3; ++visits)
      for (int32_t difficulty = 0; difficulty <= 2; ++difficulty) {
        SCOPED_TRACE(::testing::Message() << "room " << room << " visits " << visits << " difficulty " << difficulty);
        Clear();
        g_Rooms[room].visits = visits;
        g_Options.difficulty = difficulty;
        // Above y = 5, so that room 9 is populated; on no enemy's x and z.
        PutHero(room, 0.5f, 10.0f, 13.5f);
        PopulateRoom();
        EXPECT_THAT(Enemies(), ElementsAreArray(Expected(room, visits, difficulty, 3)));
      }
}

TEST_F(RoomTable, Room9StaysEmptyWhenEnteredAtOrBelowHeight5) {
  for (int32_t visits = 0; visits <= 3; ++visits)
    for (int32_t difficulty = 0; difficulty <= 2; ++difficulty) {
      SCOPED_TRACE(::testing::Message() << "visits " << visits << " difficulty " << difficulty);
      Clear();
      g_Rooms[9].visits = visits;
      g_Options.difficulty = difficulty;
      PutHero(9, 0.5f, 5.0f, 13.5f);
      PopulateRoom();
      EXPECT_THAT(Enemies(), ElementsAreArray(std::vector<std::string>(3)));
    }
}

// The pickup table: item n is an item pickup of model n - 1, magic i a skill pickup of model i.
enum class Kills { Any, Above50, AtMost200, Above200 };
struct PickupRow {
  int room, slot;
  const char* what;  // "item" or "magic"
  int number;
  float x, y, z;
  Kills when;
};
const PickupRow kPickupTable[] = {
    {2, 0, "item", 9, 0, 12.5f, 0, Kills::Above50},
    {3, 0, "item", 8, 0, 1.5f, 0, Kills::Any},
    {5, 0, "item", 1, 8, 16, 6.5f, Kills::Any},
    {10, 0, "item", 2, 0, 1, 0, Kills::Any},
    {16, 0, "item", 1, -8, 5, 7.5f, Kills::Any},
    {18, 0, "item", 1, -14, 5, 4, Kills::Any},
    {20, 0, "item", 8, -5, 0.5f, -13, Kills::Any},
    {22, 0, "magic", 3, 0, 1.5f, 5, Kills::Any},
    {22, 1, "item", 2, 5, 0, 10, Kills::Any},
    {25, 0, "item", 3, -2, 0, -12, Kills::Any},
    {26, 0, "item", 4, -8, 0, -5, Kills::Any},
    {30, 0, "item", 3, -1, 0, 6.5f, Kills::Any},
    {32, 0, "item", 1, 11.5f, 0, 11.5f, Kills::Any},
    {33, 0, "item", 1, 8, 0, 12, Kills::Any},
    {34, 0, "item", 2, 10, 0.5f, 7, Kills::Any},
    {35, 0, "item", 6, 0, 6, 5, Kills::Any},
    {35, 1, "item", 2, 0, 8, -13, Kills::AtMost200},
    {35, 1, "item", 10, 0, 8, -13, Kills::Above200},
    {38, 0, "item", 1, 14, 0, 6, Kills::Any},
    {39, 0, "magic", 2, 0, 0.5f, 0, Kills::Any},
    {41, 0, "item", 9, 5, 0.5f, 1, Kills::Above200},
    {42, 0, "item", 2, 5, 0, -10, Kills::Any},
    {43, 0, "item", 2, 0, 0, -6, Kills::Any},
    {45, 0, "item", 3, -5, 0, 14, Kills::Any},
    {46, 0, "item", 8, 7.5f, 0.5f, -7.5f, Kills::Any},
    {51, 0, "item", 7, 3, 1.5f, 3, Kills::Any},
    {52, 0, "item", 1, 14.5f, 0, -5.5f, Kills::Any},
    {54, 0, "magic", 1, -3, 1.5f, 3, Kills::Any},
};

bool Offered(Kills when, int32_t kills) {
  switch (when) {
    case Kills::Any: return true;
    case Kills::Above50: return kills > 50;
    case Kills::AtMost200: return kills <= 200;
    case Kills::Above200: return kills > 200;
  }
  return false;
}

// A pickup slot as "kind id (x, y, z)", "" when empty.
std::string PickupText(int kind, int id, Vec3 p) {
  char text[80];
  std::snprintf(text, sizeof text, "%d %d (%g, %g, %g)", kind, id, p.x, p.y, p.z);
  return text;
}

TEST_F(RoomTable, EveryRoomsPickupsByKillCountAndTakenFlags) {
  for (int room = 1; room <= 55; ++room)
    for (int32_t kills : {0, 50, 51, 200, 201})
      for (int taken = 0; taken < 3; ++taken) {  // none taken, slot 0 taken, slot 1 taken
        SCOPED_TRACE(::testing::Message() << "room " << room << " kills " << kills << " taken " << taken);
        Clear();
        g_Rooms[room].visits = 3;  // no enemies
        g_Rooms[room].pickupTaken[0] = taken == 1;
        g_Rooms[room].pickupTaken[1] = taken == 2;
        g_KillCount = kills;
        PutHero(room, 0.5f, 10.0f, 13.5f);
        PopulateRoom();
        std::string want[2];
        for (const PickupRow& row : kPickupTable) {
          if (row.room != room || taken == row.slot + 1 || !Offered(row.when, kills)) continue;
          const bool item = std::strcmp(row.what, "item") == 0;
          want[row.slot] = PickupText(item ? 3 : 2, item ? row.number - 1 : row.number, {row.x, row.y, row.z});
        }
        for (int slot = 0; slot < 2; ++slot) {
          const std::string got = g_Pickups.kind[slot] == 0
                                      ? ""
                                      : PickupText(g_Pickups.kind[slot], g_Pickups.id[slot], FramePos(g_Pickups.frame[slot]));
          EXPECT_EQ(got, want[slot]) << "slot " << slot;
        }
        g_Rooms[room] = RoomRecord{};
      }
}

}  // namespace
}  // namespace room_test
