// The real `game` program, headless, in a folder of its own: a scripted Esc ends it with 0 and
// every host object but the window released by the game itself.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

extern char** environ;

namespace {

struct GameRun {
  int exitCode = -1;
  std::string liveReport;
  bool reported = false;
};

GameRun RunGame(const support::TempDir& dir, const std::string& script) {
  dir.write("input.txt", script);
  std::vector<std::string> env = {"HOST_BACKEND=headless", "HOST_INPUT_SCRIPT=" + dir.path() + "/input.txt",
                                  "HOST_LIVE_REPORT=" + dir.path() + "/live.txt",
                                  "XDG_RUNTIME_DIR=" + dir.path()};
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("HOST_", 0) != 0 && v.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(v);
  }
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = GAME_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  GameRun run;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.reported = dir.exists("live.txt");
  if (run.reported) run.liveReport = dir.read("live.txt");
  return run;
}

TEST(GameProgram, ScriptedEscEndsTheHeadlessGameCleanly) {
  support::TempDir dir;
  dir.write("dat/opt.dat", "[option]\nscreen=2\nsound=1\n");
  GameRun run = RunGame(dir, "# the title waits; Esc ends the program\n50 down esc\n");
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.reported);
  EXPECT_EQ(run.liveReport, "");
}

TEST(GameProgram, UnknownScreenEndsStartUpWithZero) {
  support::TempDir dir;
  dir.write("dat/opt.dat", "[option]\nscreen=9\n");
  GameRun run = RunGame(dir, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.liveReport, "");
}

}  // namespace
