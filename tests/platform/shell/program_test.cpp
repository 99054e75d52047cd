// The real `game` program, headless, in a folder of its own: a scripted Esc ends it with 0 and
// every host object but the window released by the game itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/platform/game_process.hpp"
#include "tests/platform/title_pictures.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

struct GameRun {
  int exitCode = -1;
  std::string liveReport;
  bool reported = false;
  std::string errors;  // standard error
};

GameRun RunGame(const support::TempDir& dir, const std::string& script) {
  dir.write("input.txt", script);
  GameRun run;
  pid_t pid = support::SpawnGame(dir.path(), {"HOST_BACKEND=headless", "HOST_INPUT_SCRIPT=" + dir.path() + "/input.txt",
                                              "HOST_LIVE_REPORT=" + dir.path() + "/live.txt"},
                               dir.path() + "/errors.txt");
  if (pid < 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.reported = dir.exists("live.txt");
  if (run.reported) run.liveReport = dir.read("live.txt");
  if (dir.exists("errors.txt")) run.errors = dir.read("errors.txt");
  return run;
}

TEST(GameProgram, ScriptedEscEndsTheHeadlessGameCleanly) {
  support::TempDir dir;
  dir.write("dat/opt.dat", "[option]\nscreen=2\nsound=1\n");
  support::WriteTitlePictures(dir);
  GameRun run = RunGame(dir, "# the title plays its logos; Esc ends the program\n50 down esc\n");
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

// Started outside its data tree: the title's box, and one line on standard error naming the
// picture it could not read.
TEST(GameProgram, MissingPicturesAreNamedOnStandardError) {
  support::TempDir dir;
  dir.write("dat/opt.dat", "[option]\nscreen=2\nsound=0\n");
  GameRun run = RunGame(dir, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "game: cannot read the picture pic/title in " + dir.path() + "\n");
}

}  // namespace
