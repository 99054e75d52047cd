// Whole games replayed from stored input, each compared by its summary (docs/replay.md): the
// story from the title to the clear results, practice with a recorded combo played back, and a
// game over followed by a second game in the same run.
//
// The input files were written by the replay's autopilot. When the game's behaviour changes
// (steering, rooms, fights), let the autopilot play again and rewrite the input files and the
// summaries on purpose, then review the difference of the summaries before committing them:
//   VELK_UPDATE_GOLDEN=1 ctest --test-dir build/release -R ReplayPlay
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/read_file.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

std::string Golden(const std::string& name) { return std::string(std::getenv("HOST_TEST_DATA")) + "/replay/" + name; }

bool Updating() {
  const char* update = std::getenv("VELK_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

struct Play {
  const char* plan;          // the autopilot's plan
  int difficulty;            // the option difficulty
  const char* progress;      // an item file the run starts from, or nullptr
  std::vector<std::string> milestones;  // lines the summary must hold, in this order
};

// A fresh generated data tree in dir/<name>, with the options every replay test uses.
void MakeDataTree(const support::TempDir& dir, const std::string& name, const Play& play) {
  ASSERT_EQ(support::RunProgram(MAKE_DATA_TREE, {dir.path() + "/" + name}, {}), 0);
  dir.write(name + "/dat/opt.dat",
            "[option]\ndifficulty=" + std::to_string(play.difficulty) +
                "\nscreen=2\nshadowtype=1\ntexturetype=1\nlightmap=1\nsound=0\n");
  if (play.progress) std::filesystem::copy_file(Golden(play.progress), dir.path() + "/" + name + "/dat/itm.dat",
                                                std::filesystem::copy_options::overwrite_existing);
}

// Replays in a fresh tree; returns the exit code and leaves the summary in dir/<name>.summary.
int Replay(const support::TempDir& dir, const std::string& name, const Play& play, std::vector<std::string> args) {
  MakeDataTree(dir, name, play);
  args.insert(args.begin(), {"--data", dir.path() + "/" + name, "--seed", "1", "--quiet", "--ms", "5000000",
                             "--summary", dir.path() + "/" + name + ".summary"});
  return support::RunProgram(REPLAY_PROGRAM, args, {"XDG_RUNTIME_DIR=" + dir.path()}, {"HOST_"});
}

void CheckPlay(const Play& play) {
#ifndef MAKE_DATA_TREE
  GTEST_SKIP() << "needs the generated data tree";
#else
  support::TempDir dir;
  const std::string plan = play.plan;
  const std::string input = Golden(plan + ".input"), golden = Golden(plan + ".summary");
  if (Updating()) {
    ASSERT_EQ(Replay(dir, "auto", play, {"--autopilot", plan, "--write-input", input}), 0);
  } else if (!std::filesystem::exists(input)) {
    GTEST_SKIP() << "no stored input " << input << " yet: let the autopilot play it with VELK_UPDATE_GOLDEN=1";
  }
  ASSERT_EQ(Replay(dir, "replay", play, {"--input", input}), 0);
  const std::string summary = dir.read("replay.summary");
  if (Updating()) {
    // The stored input replays the autopilot's run exactly.
    ASSERT_EQ(summary, dir.read("auto.summary"));
    std::ofstream(golden, std::ios::binary) << summary;
  }
  // The run reached what the plan is for, in order.
  size_t at = 0;
  for (const std::string& milestone : play.milestones) {
    const size_t found = summary.find("\n" + milestone + "\n", at);
    ASSERT_NE(found, std::string::npos) << "no \"" << milestone << "\" after the earlier milestones in\n" << summary;
    at = found + 1;
  }
  if (Updating()) GTEST_SKIP() << "wrote " << input << " and " << golden;
  EXPECT_EQ(summary, support::ReadFile(golden)) << "replay the autopilot deliberately with VELK_UPDATE_GOLDEN=1";
#endif
}

TEST(ReplayPlay, TheStoryFromTheTitleToTheClearResults) {
#ifdef REPLAY_SANITIZED
  // About half an hour of play: minutes in a release build, far longer under the sanitizers.
  const char* longPlays = std::getenv("VELK_LONG_PLAYS");
  if (!longPlays || std::string(longPlays) != "1")
    GTEST_SKIP() << "the story is replayed by the release build's tests (or set VELK_LONG_PLAYS=1)";
#endif
  // Starts from a progress file of an earlier game: the story begins with four healing items. At
  // difficulty 0 the first defeat of the boss of room 15 leads to event 9 (events 7 and 8 come
  // at difficulty 1 and 2, where the autopilot does not yet beat the bosses).
  CheckPlay({"story",
             0,
             "story_progress.dat",
             {"event 0", "event 1", "room 2", "event 10", "event 2", "event 3", "boss felled: kind 7 in room 32",
              "event 4", "door 0", "room 51", "door 1", "door 3", "event 5", "door 2", "door 4", "event 6",
              "boss felled: kind 7 in room 15", "event 9", "scene 4", "scene 5", "scene 0"}});
}

TEST(ReplayPlay, PracticeRecordsACombo_SavesIt_AndPlaysItBack) {
  CheckPlay({"practice",
             1,
             nullptr,
             {"scene 1", "combo recorder 1", "combo recorder 3", "combo recorder 0", "combo player 2",
              "combo player 0", "scene 0", "file combo/combo1.dat 2420"}});
}

TEST(ReplayPlay, AGameOverAndASecondGameInTheSameRun) {
  // The second game reaches play (scene 1 after room 2): the resources made by the first game
  // serve again and the fade left by the game over was reset.
  CheckPlay({"gameover", 1, nullptr, {"room 2", "scene 3", "scene 0", "event 0", "room 2", "scene 1"}});
}

}  // namespace
