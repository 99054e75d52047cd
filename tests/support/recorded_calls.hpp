// The calls the game leaves in the host trace, as "Name argument" in call order: those of one
// facility, or the sound and music calls and room map loads (facilities "sound" and "room") together.
#pragma once

#include <string>
#include <vector>

#include "host/system/testing.hpp"

namespace support {

inline std::vector<std::string> TracedCalls(const std::string& facility) {
  std::vector<std::string> calls;
  const std::string prefix = facility + ".";
  for (const std::string& line : host::test::traceLog())
    if (line.rfind(prefix, 0) == 0) calls.push_back(line.substr(prefix.size()));
  return calls;
}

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
