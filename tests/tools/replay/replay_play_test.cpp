// Whole games replayed from stored input, each compared by its summary (docs/replay.md): the
// story from the title to the clear results, practice with a recorded combo played back, and a
// game over followed by a second game in the same run.
//
// The input files were written by the replay's autopilot. When the game's behaviour changes
// (steering, rooms, fights), let the autopilot play again and rewrite the input files and the
// summaries on purpose, then review the difference of the summaries before committing them:
//   VELK_UPDATE_GOLDEN=1 ctest --test-dir build/release -R ReplayPlay
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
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

// Under the sanitizers the long plays run only when VELK_LONG_PLAYS=1 asks for them.
bool LongPlaysLeftOut() {
#ifdef REPLAY_SANITIZED
  const char* longPlays = std::getenv("VELK_LONG_PLAYS");
  return !longPlays || std::string(longPlays) != "1";
#else
  return false;
#endif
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

// Replays in a fresh tree (the run saves into it); returns the exit code and leaves the summary in
// dir/<name>.summary and, when asked for, the transcript in dir/<name>.jsonl and what it wrote on
// standard error in dir/<name>.errors.
int Replay(const support::TempDir& dir, const std::string& name, const Play& play, std::vector<std::string> args,
           bool transcript = false) {
  MakeDataTree(dir, name, play);
  args.insert(args.begin(), {"--data", dir.path() + "/" + name, "--seed", "1", "--ms", "5000000", "--summary",
                             dir.path() + "/" + name + ".summary"});
  if (!transcript) args.push_back("--quiet");
  return support::RunProgram(REPLAY_PROGRAM, args, {"XDG_RUNTIME_DIR=" + dir.path()}, {"HOST_"},
                             transcript ? dir.path() + "/" + name + ".jsonl" : "",
                             transcript ? dir.path() + "/" + name + ".errors" : "");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where two summaries (or transcripts) part: the first differing line with a few lines of each
// around it, so a failure names the change instead of printing both whole. Empty when they are
// equal. `names` say what the texts are and which runs they come from.
struct Compared {
  const char* texts = "summaries";
  const char* actual = "this run";
  const char* expected = "stored";
};
std::string FirstDifference(const std::string& actual, const std::string& expected, const Compared& names = {}) {
  if (actual == expected) return {};
  const std::vector<std::string> a = Lines(actual), e = Lines(expected);
  size_t at = 0;
  while (at < a.size() && at < e.size() && a[at] == e[at]) ++at;
  std::ostringstream out;
  out << "the " << names.texts << " part at line " << at + 1 << " (" << names.actual << " " << a.size()
      << " lines, " << names.expected << " " << e.size() << " lines)\n";
  const size_t from = at >= 3 ? at - 3 : 0;
  for (const auto& [name, lines] : {std::pair{names.actual, &a}, std::pair{names.expected, &e}}) {
    out << name << ":\n";
    for (size_t i = from; i < std::min(at + 4, lines->size()); ++i)
      out << (i == at ? "  > " : "    ") << i + 1 << ": " << (*lines)[i] << "\n";
  }
  return out.str();
}

// Replays the stored run of `play` and checks it; the run's summary goes to *out when given.
void CheckPlay(const Play& play, std::string* out = nullptr) {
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
  if (out) *out = summary;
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
  const std::string difference = FirstDifference(summary, support::ReadFile(golden));
  if (!difference.empty())
    ADD_FAILURE() << "the " << plan << " run's summary differs from " << golden << ":\n"
                  << difference
                  << "if the game's behaviour changed on purpose, let the autopilot play again with "
                     "VELK_UPDATE_GOLDEN=1 and review the difference";
#endif
}

// Replays the stored run of `play` plainly and with its frames rendered (offscreen GL), each in a
// fresh tree, and expects the same transcript: what the game does (every tick's fighters, scene
// calls, sounds, boxes) never depends on whether its frames are drawn, nor on how long they take.
void CheckRenderedPlay(const Play& play) {
#ifndef MAKE_DATA_TREE
  GTEST_SKIP() << "needs the generated data tree";
#else
  const std::string plan = play.plan;
  const std::string input = Golden(plan + ".input");
  if (Updating()) GTEST_SKIP() << "the stored input is being rewritten";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no stored input " << input << " yet";
  support::TempDir dir;
  ASSERT_EQ(Replay(dir, "plain", play, {"--input", input}, true), 0);
  // The plain run is the stored play, not a run cut short.
  ASSERT_EQ(dir.read("plain.summary"), support::ReadFile(Golden(plan + ".summary")));
  ASSERT_EQ(Replay(dir, "rendered", play, {"--input", input, "--render"}, true), 0);
  // A renderer that could not start says so here (and the run would be the null renderer's).
  EXPECT_EQ(dir.read("rendered.errors"), "");
  const std::string difference =
      FirstDifference(dir.read("rendered.jsonl"), dir.read("plain.jsonl"), {"transcripts", "rendered", "plain"});
  EXPECT_TRUE(difference.empty()) << "the " << plan << " run plays differently when its frames are rendered: "
                                  << difference;
#endif
}

// The 32-bit little-endian word at byte `offset` of the item file in a summary's hex lines.
int32_t ItemFileWord(const std::string& summary, size_t offset) {
  const size_t from = summary.find("file dat/itm.dat 112\n");
  if (from == std::string::npos) return -1;
  std::string hex;
  std::istringstream in(summary.substr(from));
  std::string line;
  std::getline(in, line);
  while (hex.size() < 224 && std::getline(in, line)) hex += line.substr(2);
  if (hex.size() < 2 * (offset + 4)) return -1;
  uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | std::stoul(hex.substr(2 * (offset + i), 2), nullptr, 16);
  return static_cast<int32_t>(word);
}

TEST(ReplayPlay, TheStoryFromTheTitleToTheClearResults) {
  // About half an hour of play: minutes in a release build, far longer under the sanitizers.
  if (LongPlaysLeftOut())
    GTEST_SKIP() << "the story is replayed by the release build's tests (or set VELK_LONG_PLAYS=1)";
  // Starts from a progress file of an earlier game: the story begins with five healing items. At
  // difficulty 0 the first defeat of the boss of room 15 leads to event 9 (events 7 and 8 come at
  // difficulty 1 and 2). The rooms and locks fix most of the order: room 4 (event 10) lies on the
  // only way on from room 2, room 32's boss holds her until event 4, the moon key's room 51 lies
  // beyond 32 (door scene 0, 32 to 48), and room 15 (door scene 4, event 6) lies behind the sun
  // door 13 to 14, whose key lies in room 35 (event 5). The moon doors are the road's way to 35.
  // Door scene 1 (54 to 45) lies behind the sun door 53 to 54, so it comes after the sun key.
  std::string summary;
  CheckPlay({"story",
             0,
             "story_progress.dat",
             {"event 0", "event 1", "room 2", "event 10", "event 2", "event 3", "boss felled: kind 7 in room 32",
              "event 4", "door 0", "room 51", "door 3", "event 5", "door 2", "room 53", "room 54",
              "door 2", "room 45", "door 1", "room 14", "door 4", "event 6",
              "boss felled: kind 7 in room 15", "event 9", "scene 4", "scene 5", "scene 0"}},
            &summary);
  if (HasFatalFailure() || IsSkipped()) return;

  // The clear results saved the score: at difficulty 0 the points are the kills and one point per
  // 36 s left of two hours, added to the total of the file (0 in the progress file); the keys and
  // the reviving item leave the inventory.
  long clearMs = -1, points = -1, kills = -1;
  const size_t clear = summary.find("\nclear time ");
  ASSERT_NE(clear, std::string::npos) << "the results never scored the run";
  ASSERT_EQ(std::sscanf(summary.c_str() + clear, "\nclear time %ld ms, points %ld", &clearMs, &points), 2);
  const size_t killLine = summary.find("\nkills ");
  ASSERT_NE(killLine, std::string::npos);
  ASSERT_EQ(std::sscanf(summary.c_str() + killLine, "\nkills %ld", &kills), 1);
  ASSERT_GT(clearMs, 0);
  EXPECT_EQ(points, (7'200'000 - clearMs) / 36'000 + kills);
  EXPECT_EQ(ItemFileWord(summary, 0x6c), points) << "the total points in dat/itm.dat";
  for (size_t slot = 0; slot < 8; ++slot) {
    const int32_t item = ItemFileWord(summary, 0x38 + 4 * slot);
    EXPECT_TRUE(item != 6 && item != 7 && item != 8) << "item " << item << " kept in slot " << slot;
  }
}

const Play kPractice{"practice",
                     1,
                     nullptr,
                     {"scene 1", "combo recorder 1", "combo recorder 3", "combo recorder 0", "combo player 2",
                      "combo player 0", "scene 0", "file combo/combo1.dat 2420"}};
// The second game reaches play (scene 1 after room 2): the resources made by the first game serve
// again and the fade left by the game over was reset.
const Play kGameOver{"gameover", 1, nullptr, {"room 2", "scene 3", "scene 0", "event 0", "room 2", "scene 1"}};

TEST(ReplayPlay, PracticeRecordsACombo_SavesIt_AndPlaysItBack) { CheckPlay(kPractice); }

TEST(ReplayPlay, AGameOverAndASecondGameInTheSameRun) { CheckPlay(kGameOver); }

// Practice (its combo's effects drawn by the game's own visuals) and the game over (fights, the
// event and game-over scenes, a second game) played with rendered frames. The game over's run is
// about 100 s of play, several minutes rendered under the sanitizers: there it runs on request.
TEST(ReplayPlay, RenderedFramesChangeNothingThatIsPlayed) {
  CheckRenderedPlay(kPractice);
  if (HasFailure() || IsSkipped() || LongPlaysLeftOut()) return;
  CheckRenderedPlay(kGameOver);
}

}  // namespace
