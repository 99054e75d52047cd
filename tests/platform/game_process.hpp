// Starts the real `game` program (GAME_PROGRAM, set by the test's CMakeLists) in the current
// folder, with the given environment additions, its own single-instance lock folder and none of
// the host's settings of the test process.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace support {

// The child's id, or -1 when it could not be started.
inline pid_t SpawnGame(const std::string& lockFolder, std::vector<std::string> env) {
  env.push_back("XDG_RUNTIME_DIR=" + lockFolder);
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("HOST_", 0) != 0 && v.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(v);
  }
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = GAME_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

}  // namespace support
