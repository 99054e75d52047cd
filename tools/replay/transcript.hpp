// Transcript lines: one JSON object per line.
#pragma once

#include <cstdint>
#include <string>

#include "tools/replay/game_state.hpp"

namespace replay {

// {"ms":..,"kind":"tick"|"call","scene":..,"tick":..,"mode":..,"room":..,"event":..,"kills":..,"fov":..,
//  "caption":..,"fighters":[..]}
std::string stateLine(uint32_t ms, const char* kind, int64_t tick, const GameState& state);
// The same line appended to `out` (a buffer reused from line to line).
void appendStateLine(std::string& out, uint32_t ms, const char* kind, int64_t tick, const GameState& state);
// {"ms":..,"kind":"sound","tick":..,"call":"PlaySoundEffect"|"PlayMusic"|..,"number":..}
std::string soundLine(uint32_t ms, int64_t tick, const std::string& call, int number);
// {"box":text,"caption":caption}, both UTF-8.
std::string boxLine(const std::string& text, const std::string& caption);
// A JSON string literal of UTF-8 text.
std::string jsonString(const std::string& text);

}  // namespace replay
