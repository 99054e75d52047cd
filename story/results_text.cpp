// The clear-results text over the results picture.
#include <cstdio>
#include <cstring>

#include "story/results.hpp"
#include "story/score.hpp"
#include "story/text_font.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"

namespace {

// Each label is padded to 23 bytes so that the numbers stand in one column in the fixed-pitch font.
constexpr char kTimeLine[] = "クリアタイム           %4d'%4d'%4d";
constexpr char kKillsLine[] = "倒した敵の数           %4d";
constexpr char kPointsLine[] = "クリアポイント         %4d";
constexpr char kTotalLine[] = "トータルクリアポイント %4d";

// What each rank unlocks, indexed by rank - 1.
const char* const UnlockMessages[10] = {
    "プラクティスでデスが登場するようになりました。",
    "プラクティスでゾンビナイトが登場するようになりました。",
    "Ｆ２キーを押すと主人公視点でプレイできるようになりました。",
    "プラクティスでレッドファントムが登場するようになりました。",
    "プラクティスでデュラハンが登場するようになりました。",
    "ホーリーの魔法を修得しました。",
    "プラクティスでミノタウロスが登場するようになりました。",
    "プラクティスでヴァイスが登場するようになりました。",
    "奥義其の弐を修得しました。",
    "プラクティスでヴァイスⅡが登場するようになりました。",
};

}  // namespace

void DrawClearResults() {
  auto dc = BeginText(0xFFFFFF, host::text::Align::Left);
  if (!dc) return;
  const int W = g_ScreenWidth, H = g_ScreenHeight;
  char line[256];
  auto draw = [&](int x, int y) { dc->textOut(x, y, line, static_cast<int>(std::strlen(line))); };
  const int hours = static_cast<int>((g_ClearTime / 3'600'000u) % 100u);
  const int minutes = static_cast<int>((g_ClearTime / 60'000u) % 60u);
  const int seconds = static_cast<int>((g_ClearTime / 1'000u) % 60u);
  std::snprintf(line, sizeof line, kTimeLine, hours, minutes, seconds);
  draw(8 * W / 40, 7 * H / 30);
  std::snprintf(line, sizeof line, kKillsLine, g_KillCount);
  draw(8 * W / 40, 8 * H / 30);
  std::snprintf(line, sizeof line, kPointsLine, g_ClearPoints);
  draw(8 * W / 40, 9 * H / 30);
  std::snprintf(line, sizeof line, kTotalLine, g_ItemData.totalPoints);
  draw(8 * W / 40, 11 * H / 30);
  // Only ranks 1 to 10 have a message.
  if (g_NewRank >= 1 && g_NewRank <= 10) {
    const char* message = UnlockMessages[g_NewRank - 1];
    dc->textOut(6 * W / 40, 23 * H / 30, message, static_cast<int>(std::strlen(message)));
  }
  dc->close();
}
