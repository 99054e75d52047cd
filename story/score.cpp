#include "story/score.hpp"

#include <algorithm>

#include "host/system/clock.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"

int32_t g_KillCount;
uint32_t g_PlayStartTime;
uint32_t g_ClearTime;
int32_t g_ClearPoints;
int32_t g_NewRank;

const RankStep RankTable[9] = {
    {200, 1}, {500, 2}, {1000, 3}, {1500, 4}, {2500, 5}, {4000, 6}, {7000, 7}, {10000, 8}, {30000, 9},
};

namespace {

constexpr uint32_t kMsPerBonusPoint = 36'000;  // one point per 36 seconds left of two hours
constexpr int32_t kHolySkillAt = 4000;
constexpr int32_t kSecondSecretSkillAt = 30000;

}  // namespace

void SaveClearResults() {
  // The time since the start on the wrapping millisecond clock; a clock that wrapped since the
  // start still gives the true elapsed time.
  const uint32_t elapsed = host::nowMs() - g_PlayStartTime;
  g_ClearTime = std::min(elapsed, kMaxClearTime);
  const int32_t bonus = static_cast<int32_t>((kMaxClearTime - g_ClearTime) / kMsPerBonusPoint);

  int32_t points;
  switch (g_Options.difficulty) {
    case 0: points = bonus + g_KillCount; break;
    case 1: points = (bonus + g_KillCount) * 2; break;
    case 2: points = (bonus + g_KillCount) * 4; break;
    default: points = g_ClearPoints; break;
  }
  for (int32_t& item : g_ItemData.items) {
    if (item == 6 || item == 7 || item == 8) item = 0;
    if (item == 9) points += 300, item = 0;
    if (item == 10) points += 500, item = 0;
  }
  g_ClearPoints = points;

  const int32_t old = g_ItemData.totalPoints;
  const int32_t total = static_cast<int32_t>(std::min<int64_t>(int64_t{old} + points, kMaxTotalPoints));
  g_ItemData.totalPoints = total;
  for (const RankStep& step : RankTable) {
    if (total < step.threshold || old >= step.threshold) continue;
    g_NewRank = step.rank;
    if (step.threshold == kHolySkillAt) g_ItemData.skillLearned[4] = 1;
    if (step.threshold == kSecondSecretSkillAt) g_ItemData.skillLearned[5] = 1;
  }
  // Deliberately again at every clear that ends on the cap.
  if (total == kMaxTotalPoints) g_NewRank = 10;

  g_ItemData.selectedCombo = g_SelectedCombo;
  SaveItemData();
}
