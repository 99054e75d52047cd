// Transcript lines: one JSON object per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/replay/game_state.hpp"

namespace replay {

// {"ms":..,"kind":"tick"|"call","scene":..,"tick":..,"mode":..,"room":..,"event":..,"kills":..,"fov":..,
//  "caption":..,"fighters":[..]}
std::string stateLine(uint32_t ms, const char* kind, int64_t tick, const GameState& state);

// Writes state lines one after another. The text after the kind is kept from the last line, and
// each fighter's text from the last line that showed it changed: a line whose tick and state
// repeat the last one's bit for bit (the scene calls between two ticks) copies the kept text, and a
// fighter whose fields all repeat copies its own.
class StateLineWriter {
 public:
  // The line appended to `out` (a buffer reused from line to line).
  void append(std::string& out, uint32_t ms, const char* kind, int64_t tick, const GameState& state);

 private:
  struct Kept {
    bool known = false;
    FighterState state;
    std::string text;
  };
  bool known_ = false;
  int64_t tick_ = 0;
  GameState state_;
  std::string tail_;  // from the kind's closing quote to the line's end
  Kept fighters_[4];
};
// {"ms":..,"kind":"sound","tick":..,"call":"PlaySoundEffect"|"PlayMusic"|..,"number":..}
std::string soundLine(uint32_t ms, int64_t tick, const std::string& call, int number);
// {"box":text,"caption":caption}, both UTF-8.
std::string boxLine(const std::string& text, const std::string& caption);
// A JSON string literal of UTF-8 text.
std::string jsonString(const std::string& text);

}  // namespace replay
