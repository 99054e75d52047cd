#include <cstring>

#include "story/captions.hpp"
#include "story/text_font.hpp"
#include "world/options.hpp"

void DrawEventMessage(int id) {
  // The callers pass numbers of the table only; anything else draws nothing.
  if (id < 0 || id >= kCaptionCount) return;
  auto dc = BeginText(0xFFFFFF, host::text::Align::Center);
  if (!dc) return;
  const int W = g_ScreenWidth, H = g_ScreenHeight;
  auto draw = [&](int x, int y, const char* line) { dc->textOut(x, y, line, static_cast<int>(std::strlen(line))); };
  if (id != 2 && id != 8) {
    draw(W / 2, 28 * H / 30, CaptionTable[id]);
  } else {
    // Three pairs of lines with two lines' height free between the pairs.
    static const int kTops[6] = {10, 11, 14, 15, 18, 19};
    dc->setAlign(host::text::Align::Left);
    for (int k = 0; k < 6; ++k) draw(W / 6, kTops[k] * H / 30, CaptionTable[id + k]);
  }
  dc->close();
}
