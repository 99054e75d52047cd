// The replay's input file: one event per line, applied when the fake clock reaches its time.
//   MS down KEY | MS up KEY     KEY: UP DOWN LEFT RIGHT X Z S C A D V ESC F1 F2 F
//   MS down JOY WORD | MS up JOY WORD
//                               WORD: UP DOWN LEFT RIGHT (the stick pushed to that end) or B1..B32
// Words are case-insensitive; blank lines and lines starting with # are skipped.
#pragma once

#include <string>
#include <vector>

#include "host/window/window.hpp"

namespace replay {

struct InputScript {
  std::vector<host::test::ScriptedInput> keys;
  std::vector<host::test::ScriptedJoystick> joystick;  // empty: no joystick attached
};

// Parses the file's text; on a bad line, returns false with its number and text in `error`.
bool parseInput(const std::string& text, InputScript& out, std::string& error);

}  // namespace replay
