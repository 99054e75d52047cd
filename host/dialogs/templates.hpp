// The dialog templates and the icon the host holds for the updater: template 102 (the progress
// dialog) and icon 101.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace host::ui {

struct ControlTemplate {
  int id;  // -1 for a static without id
  int x, y, width, height;  // dialog units
  bool alignRight;
  bool sunken;
  const char* text;
};

struct DialogTemplate {
  int id;
  const char* caption;
  int x, y, width, height;  // dialog units
  const char* fontName;
  int fontPoints;
  std::span<const ControlTemplate> controls;
};

// Null for an unknown id.
const DialogTemplate* findTemplate(int id);
// Null for an id the template does not hold.
const ControlTemplate* findControl(const DialogTemplate& t, int id);

inline constexpr int kIconSize = 32;
// Icon 101 as RGBA bytes, row by row.
const std::array<uint8_t, kIconSize * kIconSize * 4>& icon101();

}  // namespace host::ui
