// The game's one text font and the text-drawing sequence every text routine repeats.
#pragma once

#include <cstdint>
#include <optional>

#include "host/text/text.hpp"

extern host::text::Font g_TextFont;

// Creates the font (cell height g_ScreenWidth / 40, fixed pitch) into g_TextFont; a failure
// leaves it null and text then draws in the default font.
void CreateTextFont();
// Deletes g_TextFont; safe to call again.
void DeleteTextFont();

// Steps 1 to 4 of the text sequence: a context on g_BackBuffer with g_TextFont selected, the
// colour (COLORREF), transparent background and the alignment. Empty when the back buffer
// cannot take text; the caller then draws nothing.
std::optional<host::text::TextContext> BeginText(uint32_t colorRef, host::text::Align align);

// Draws caption `id` (0 to 150) over the frame: one centred line at the bottom, or for 2 and 8
// a six-line speech in the middle. Other numbers draw nothing.
void DrawEventMessage(int id);
