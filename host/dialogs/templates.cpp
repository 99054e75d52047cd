/*
 * Keeps the dialog layouts as constant tables and draws the window icon in code. Lookups scan the
 * tables by id and return null when nothing matches; a found template points into static storage,
 * so callers never free it. The icon is drawn on first request and kept for the whole run, which
 * the GTK backend needs because its pixbuf refers to these pixels without copying them.
 */
#include "host/dialogs/templates.hpp"

namespace host::ui {
namespace {

constexpr ControlTemplate kProgressControls[] = {
    {-1, 4, 4, 68, 8, false, false, "現在処理中のファイル"},
    {1001, 3, 16, 172, 12, false, true, ""},
    {-1, 4, 32, 44, 8, false, false, "処理進行状況"},
    {1004, 8, 44, 36, 8, true, false, "9999999999"},
    {1005, 44, 44, 44, 8, false, false, " / 9999999999"},
};

constexpr DialogTemplate kTemplates[] = {
    {102, "Morvaneアップデートパッチ 進行状況", 0, 0, 178, 55, "ＭＳ Ｐゴシック", 9, kProgressControls},
};

std::array<uint8_t, kIconSize * kIconSize * 4> drawIcon() {
  // A blue rounded tile with a white arrow pointing down into a tray.
  std::array<uint8_t, kIconSize * kIconSize * 4> px{};
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * kIconSize + x) * 4)];
      bool corner = (x < 2 || x > 29) && (y < 2 || y > 29);
      // Skipped pixels keep their zero alpha, which rounds the tile.
      if (corner) continue;
      p[0] = 0x20, p[1] = 0x60, p[2] = 0xC0, p[3] = 0xFF;
      bool shaft = x >= 13 && x <= 18 && y >= 5 && y <= 16;
      // Narrows by one pixel per side each row: x 8 to 23 at y 16, 14 to 17 at y 22.
      bool head = y >= 16 && y <= 22 && x >= 8 + (y - 16) && x <= 23 - (y - 16);
      bool tray = (y >= 25 && y <= 26 && x >= 6 && x <= 25) || (((x >= 6 && x <= 7) || (x >= 24 && x <= 25)) && y >= 21 && y <= 26);
      if (shaft || head || tray) p[0] = p[1] = p[2] = 0xFF;
    }
  }
  return px;
}

}  // namespace

const DialogTemplate* findTemplate(int id) {
  for (const DialogTemplate& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}

const ControlTemplate* findControl(const DialogTemplate& t, int id) {
  if (id < 0) return nullptr;
  for (const ControlTemplate& c : t.controls)
    if (c.id == id) return &c;
  return nullptr;
}

const std::array<uint8_t, kIconSize * kIconSize * 4>& icon101() {
  static const auto pixels = drawIcon();
  return pixels;
}

}  // namespace host::ui
