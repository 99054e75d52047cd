// The score of a cleared run: clear time, points by difficulty, the one-time items, the total
// with its cap, the rank reached and the skills it teaches, and the item file written.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "host/system/clock.hpp"
#include "host/system/codepage.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "story/score.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"

namespace {

constexpr uint32_t kTwoHours = 7'200'000;

struct ScoreCase {
  const char* name;
  uint32_t start, now;
  int difficulty;
  int32_t kills;
  std::vector<int32_t> items;  // the first inventory slots
  int32_t total;               // before the clear
  int32_t pointsBefore;        // g_ClearPoints left by an earlier clear
  // Expected:
  uint32_t clearTime;
  int32_t points;
  int32_t newTotal;
  int32_t rank;
  bool skill4, skill5;
};

class Score : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("dat/.keep", "");
    g_ItemData = DefaultItemData();
    g_ItemFileProtected = false;
    g_Options = {};
    g_SelectedCombo = 0;
    g_NewRank = g_KillCount = g_ClearPoints = 0;
  }
  void Clear(const ScoreCase& c) {
    SetUp();
    g_PlayStartTime = c.start;
    host::test::setClock(c.now);
    g_Options.difficulty = c.difficulty;
    g_KillCount = c.kills;
    g_ClearPoints = c.pointsBefore;
    for (size_t i = 0; i < c.items.size(); ++i) g_ItemData.items[i] = c.items[i];
    g_ItemData.totalPoints = c.total;
    SaveClearResults();
  }
  support::TempDir dir;
};

TEST_F(Score, PointsTotalsAndRanksTable) {
  const ScoreCase cases[] = {
      {"cleared at once: full bonus", 500, 500, 0, 0, {}, 0, 0, 0, 200, 200, 1, false, false},
      {"two hours and more: no bonus", 1000, 1000 + kTwoHours + 1, 1, 10, {}, 0, 0, kTwoHours, 20, 20, 0, false, false},
      {"difficulty 2: bonus 150 and 30 enemies", 0, kTwoHours - 150 * 36000, 2, 30, {}, 0, 0, kTwoHours - 150 * 36000, 720, 720, 2, false, false},
      {"bonus drops the part of 36 seconds", 0, 35999, 0, 0, {}, 0, 0, 35999, 199, 199, 0, false, false},
      {"one-time items", 0, kTwoHours, 0, 0, {9, 6, 9, 7, 8, 5}, 0, 0, kTwoHours, 600, 600, 2, false, false},
      {"highest threshold crossed wins", 0, kTwoHours, 0, 1420, {}, 180, 0, kTwoHours, 1420, 1600, 4, false, false},
      {"threshold reached at equality", 0, kTwoHours, 0, 1, {}, 199, 0, kTwoHours, 1, 200, 1, false, false},
      {"past a threshold already: no rank", 0, kTwoHours, 0, 1, {}, 200, 0, kTwoHours, 1, 201, 0, false, false},
      {"4000 teaches skill 4", 0, kTwoHours, 0, 100, {}, 3900, 0, kTwoHours, 100, 4000, 6, true, false},
      {"30000 teaches skill 5", 0, kTwoHours, 0, 1, {}, 29999, 0, kTwoHours, 1, 30000, 9, false, true},
      {"the cap", 0, kTwoHours, 0, 0, {10}, 49990, 0, kTwoHours, 500, 50000, 10, false, false},
      {"at the cap every clear reaches rank 10", 0, kTwoHours, 0, 0, {}, 50000, 0, kTwoHours, 0, 50000, 10, false, false},
      {"other difficulty keeps the earlier points", 0, 0, 7, 99, {}, 0, 55, 0, 55, 55, 0, false, false},
      {"the clock wrapped since the start", 0xFFFFFF00u, 0x100u, 0, 0, {}, 0, 0, 512, 199, 199, 0, false, false},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(c);
    EXPECT_EQ(g_ClearTime, c.clearTime);
    EXPECT_EQ(g_ClearPoints, c.points);
    EXPECT_EQ(g_ItemData.totalPoints, c.newTotal);
    EXPECT_EQ(g_NewRank, c.rank);
    EXPECT_EQ(g_ItemData.skillLearned[4], c.skill4 ? 1 : 0);
    EXPECT_EQ(g_ItemData.skillLearned[5], c.skill5 ? 1 : 0);
    EXPECT_TRUE(host::test::messageBoxes().empty());
  }
}

// The rank table as the results list it: total points reaching each rank.
struct RankRow {
  int32_t threshold, rank;
};
constexpr RankRow kRanks[] = {
    {200, 1},  {500, 2},  {1000, 3},  {1500, 4},   {2500, 5},
    {4000, 6}, {7000, 7}, {10000, 8}, {30000, 9}, {50000, 10},
};

// A clear of `points` points (difficulty 0, no time bonus, no items) onto a total of `total`.
ScoreCase Gain(int32_t total, int32_t points) {
  return {"", 0, kTwoHours, 0, points, {}, total, 0, kTwoHours, points, 0, 0, false, false};
}

TEST_F(Score, EveryRankThresholdIsReachedAtItsValueAndNotOneBelow) {
  for (size_t i = 0; i < std::size(kRanks); ++i) {
    const RankRow& r = kRanks[i];
    const int32_t below = i == 0 ? 0 : kRanks[i - 1].rank;
    SCOPED_TRACE(testing::Message() << "threshold " << r.threshold);
    // One point onto the total just under the threshold reaches it; one point less does not.
    Clear(Gain(r.threshold - 1, 1));
    EXPECT_EQ(g_ItemData.totalPoints, r.threshold);
    EXPECT_EQ(g_NewRank, r.rank);
    Clear(Gain(r.threshold - 2, 1));
    EXPECT_EQ(g_ItemData.totalPoints, r.threshold - 1);
    EXPECT_EQ(g_NewRank, 0);
    // From nothing, the highest threshold crossed decides: this one at its value, the one before
    // (or none) a point short of it.
    Clear(Gain(0, r.threshold));
    EXPECT_EQ(g_NewRank, r.rank);
    Clear(Gain(0, r.threshold - 1));
    EXPECT_EQ(g_NewRank, below);
    // A total already on a threshold reaches nothing by passing it, except the cap, which is
    // reached again at every clear.
    if (r.rank < 10) {
      Clear(Gain(r.threshold, 1));
      EXPECT_EQ(g_ItemData.totalPoints, r.threshold + 1);
      EXPECT_EQ(g_NewRank, 0);
    }
  }
}

TEST_F(Score, SkillsAreTaughtOnlyWhenTheirThresholdIsCrossed) {
  struct Case {
    int32_t total, points;
    bool skill4, skill5;
  };
  const Case cases[] = {
      {3999, 1, true, false},   {3998, 1, false, false},  {4000, 1, false, false},
      {29999, 1, false, true},  {29998, 1, false, false}, {30000, 1, false, false},
      {0, 30000, true, true},   {0, 29999, true, false},  {0, 3999, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " + " << c.points);
    Clear(Gain(c.total, c.points));
    EXPECT_EQ(g_ItemData.skillLearned[4], c.skill4 ? 1 : 0);
    EXPECT_EQ(g_ItemData.skillLearned[5], c.skill5 ? 1 : 0);
  }
}

TEST_F(Score, OneTimeItemsLeaveTheInventoryAndTheRestStays) {
  Clear({"", 0, 0, 0, 0, {5, 6, 7, 8, 9, 10, 1, 2}, 0, 0, 0, 0, 0, 0, false, false});
  const int32_t expected[8] = {5, 0, 0, 0, 0, 0, 1, 2};
  EXPECT_EQ(0, std::memcmp(g_ItemData.items, expected, sizeof expected));
}

TEST_F(Score, TheItemFileHoldsTheBlockWithTheSelectedCombo) {
  dir.write("dat/itm.dat", std::string(200, 'x'));  // longer than the block: not truncated
  g_SelectedCombo = 2;
  host::test::setClock(1000);
  g_PlayStartTime = 1000;
  SaveClearResults();
  EXPECT_EQ(g_ItemData.selectedCombo, 2);
  const std::string bytes = dir.read("dat/itm.dat");
  ASSERT_EQ(bytes.size(), 200u);
  EXPECT_EQ(0, std::memcmp(bytes.data(), &g_ItemData, sizeof g_ItemData));
  EXPECT_EQ(bytes.substr(sizeof g_ItemData), std::string(200 - sizeof g_ItemData, 'x'));
}

TEST_F(Score, AFailedWriteIsReportedAndTheProgressStaysInMemory) {
  for (const char* failure : {"fs.open", "fs.write", "fs.sync"}) {
    SCOPED_TRACE(failure);
    host::test::resetAll();
    SetUp();
    host::test::setClock(0);
    g_PlayStartTime = 0;
    host::test::injectFailure(failure, host::test::When::Always);
    SaveClearResults();
    ASSERT_EQ(host::test::messageBoxes().size(), 1u);
    EXPECT_EQ(host::test::messageBoxes()[0].text, host::cp932ToUtf8("書き込み失敗"));
    EXPECT_EQ(host::test::messageBoxes()[0].caption, "");
    EXPECT_EQ(g_ItemData.totalPoints, 200);
    EXPECT_EQ(g_NewRank, 1);
  }
}

}  // namespace
