// The calls that the sound and music entry points and the room map loader leave in the host
// trace (facilities "sound" and "room"), as "Name argument" in call order.
#pragma once

#include <string>
#include <vector>

#include "host/system/testing.hpp"

namespace support {

inline std::vector<std::string> RecordedCalls() {
  std::vector<std::string> calls;
  for (const std::string& line : host::test::traceLog()) {
    if (line.rfind("sound.", 0) == 0) calls.push_back(line.substr(6));
    if (line.rfind("room.", 0) == 0) calls.push_back(line.substr(5));
  }
  return calls;
}

inline int CountCalls(const std::string& call) {
  int n = 0;
  for (const std::string& c : RecordedCalls()) n += (c == call);
  return n;
}

}  // namespace support
