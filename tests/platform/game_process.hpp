// Starts the real `game` program (GAME_PROGRAM, set by the test's CMakeLists) in the current
// folder, with the given environment additions, its own single-instance lock folder and none of
// the host's settings of the test process.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.hpp"

namespace support {

// The child's id, or -1 when it could not be started. `stderrPath`: a file for its standard error.
inline pid_t SpawnGame(const std::string& lockFolder, std::vector<std::string> env, const std::string& stderrPath = "") {
  env.push_back("XDG_RUNTIME_DIR=" + lockFolder);
  return SpawnProgram(GAME_PROGRAM, {}, std::move(env), {"HOST_"}, "", stderrPath);
}

}  // namespace support
