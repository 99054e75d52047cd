/*
 * Keeps one font handle, sized from the screen width, and hands callers a back-buffer text context
 * already set up to draw with it.
 */
#include "story/text_font.hpp"

#include "platform/graphics_device.hpp"
#include "world/options.hpp"

host::text::Font g_TextFont;

void CreateTextFont() {
  host::text::FontSpec spec;
  // Integer division: a 640-pixel-wide screen gives 16-pixel cells. The screen width must be set
  // first.
  spec.cellHeight = g_ScreenWidth / 40;
  spec.weight = 400;
  spec.charset = 128;  // Shift_JIS
  spec.fixedPitch = true;
  spec.faceName = "ＭＳ ゴシック";
  g_TextFont = host::text::createFont(spec);
}

void DeleteTextFont() { host::text::release(g_TextFont); }

std::optional<host::text::TextContext> BeginText(uint32_t colorRef, host::text::Align align) {
  auto dc = host::text::openText(g_BackBuffer);
  if (!dc) return std::nullopt;
  dc->selectFont(g_TextFont);
  dc->setColor(colorRef);
  dc->setBackground(host::text::Background::Transparent);
  dc->setAlign(align);
  return dc;
}
