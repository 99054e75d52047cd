// The replay program end to end: start-up and Esc against a stored transcript, the time limit,
// and its command-line errors.
//
// The stored transcript changes whenever the game's behaviour does. Regenerate it on purpose with
//   VELK_UPDATE_GOLDEN=1 ctest -R ReplayProgram
// and review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A data tree in dir/data: the generated one when the generator is built, else just the options.
void MakeDataTree(const support::TempDir& dir) {
#ifdef MAKE_DATA_TREE
  ASSERT_EQ(support::RunProgram(MAKE_DATA_TREE, {dir.path() + "/data"}, {}), 0);
#endif
  dir.write("data/dat/opt.dat", "[option]\ndifficulty=1\nscreen=2\nshadowtype=1\ntexturetype=1\nlightmap=1\nsound=0\n");
}

int Replay(const support::TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--data", dir.path() + "/data"});
  return support::RunProgram(REPLAY_PROGRAM, args, {"XDG_RUNTIME_DIR=" + dir.path()}, {"HOST_"},
                             dir.path() + "/out.jsonl");
}

TEST(ReplayProgram, StartUpAndEscMatchTheStoredTranscript) {
  support::TempDir dir;
  MakeDataTree(dir);
  dir.write("input.txt", "# the title shows; Esc ends the program\n200 down ESC\n250 up ESC\n");
  ASSERT_EQ(Replay(dir, {"--input", dir.path() + "/input.txt", "--seed", "1"}), 0);
  const std::string transcript = dir.read("out.jsonl");
  ASSERT_FALSE(transcript.empty());
  const std::string golden = std::string(std::getenv("HOST_TEST_DATA")) + "/replay/startup_esc.jsonl";
  if (const char* update = std::getenv("VELK_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << transcript;
    GTEST_SKIP() << "wrote " << golden;
  }
  EXPECT_EQ(transcript, ReadFile(golden)) << "regenerate deliberately with VELK_UPDATE_GOLDEN=1";
  // The same run twice gives the same transcript.
  ASSERT_EQ(Replay(dir, {"--input", dir.path() + "/input.txt", "--seed", "1"}), 0);
  EXPECT_EQ(dir.read("out.jsonl"), transcript);
}

TEST(ReplayProgram, StopsAtTheTimeLimitAndEveryLineIsAnObject) {
  support::TempDir dir;
  MakeDataTree(dir);
  ASSERT_EQ(Replay(dir, {"--ms", "100", "--seed", "7"}), 0);
  std::istringstream lines(dir.read("out.jsonl"));
  std::string line, last;
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_EQ(line.front(), '{') << line;
    ASSERT_EQ(line.back(), '}') << line;
    last = line;
    ++count;
  }
  ASSERT_GT(count, 0);
  EXPECT_EQ(last.rfind("{\"ms\":100,\"kind\":\"call\"", 0), 0u) << last;
}

TEST(ReplayProgram, RefusesABadCommandLine) {
  support::TempDir dir;
  MakeDataTree(dir);
  dir.write("bad.txt", "10 down Q\n");
  EXPECT_EQ(support::RunProgram(REPLAY_PROGRAM, {}, {}, {"HOST_"}, dir.path() + "/out.jsonl"), 2) << "no --data";
  EXPECT_EQ(Replay(dir, {"--ms"}), 2);
  EXPECT_EQ(Replay(dir, {"--shot", "100"}), 2);
  EXPECT_EQ(Replay(dir, {"--input", dir.path() + "/bad.txt"}), 2);
  EXPECT_EQ(Replay(dir, {"--input", dir.path() + "/missing.txt"}), 2);
}

}  // namespace
