// Starts another program of the build from a test: its arguments, an environment made of the
// test's own with some variables replaced or left out, and optionally its standard output and
// standard error sent to files. It starts with every signal's default action and none blocked,
// whatever the test process inherited, as a shell starts a program.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace support {

// `env` entries are NAME=VALUE and replace the test's own variable of that name; `drop` lists
// prefixes of the test's variables to leave out. Returns the child's id, -1 when it could not
// be started.
inline pid_t SpawnProgram(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
                          const std::vector<std::string>& drop = {}, const std::string& stdoutPath = "",
                          const std::string& stderrPath = "") {
  const size_t given = env.size();
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool keep = true;
    for (const std::string& d : drop) keep = keep && v.rfind(d, 0) != 0;
    for (size_t i = 0; i < given; ++i) keep = keep && v.rfind(env[i].substr(0, env[i].find('=') + 1), 0) != 0;
    if (keep) env.push_back(v);
  }
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdoutPath.empty())
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!stderrPath.empty())
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// As SpawnProgram, then waits: the exit code, -1 when the program did not run or exit normally.
inline int RunProgram(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
                      const std::vector<std::string>& drop = {}, const std::string& stdoutPath = "",
                      const std::string& stderrPath = "") {
  const pid_t pid = SpawnProgram(program, std::move(args), std::move(env), drop, stdoutPath, stderrPath);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace support
