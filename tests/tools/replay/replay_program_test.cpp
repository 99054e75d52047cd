// The replay program end to end: start-up and Esc against a stored transcript, the time limit,
// and its command-line errors.
//
// The stored transcript changes whenever the game's behaviour does. Regenerate it on purpose with
//   VELK_UPDATE_GOLDEN=1 ctest -R ReplayProgram
// and review the difference before committing it.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/system/backend.hpp"
#include "host/system/instance_lock.hpp"
#include "tests/support/read_file.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// A data tree in dir/data: the generated one when the generator is built, else just the options.
void MakeDataTree(const support::TempDir& dir) {
#ifdef MAKE_DATA_TREE
  ASSERT_EQ(support::RunProgram(MAKE_DATA_TREE, {dir.path() + "/data"}, {}), 0);
#endif
  dir.write("data/dat/opt.dat", "[option]\ndifficulty=1\nscreen=2\nshadowtype=1\ntexturetype=1\nlightmap=1\nsound=0\n");
}

// Runs replay on dir/data with dir as its lock folder; its output goes to out.jsonl and errors.txt.
int Replay(const support::TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--data", dir.path() + "/data"});
  return support::RunProgram(REPLAY_PROGRAM, args, {"XDG_RUNTIME_DIR=" + dir.path()}, {"HOST_"},
                             dir.path() + "/out.jsonl", dir.path() + "/errors.txt");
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
  EXPECT_EQ(transcript, support::ReadFile(golden)) << "regenerate deliberately with VELK_UPDATE_GOLDEN=1";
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
  std::vector<unsigned> calls;  // the clock at each scene call
  while (std::getline(lines, line)) {
    ASSERT_EQ(line.front(), '{') << line;
    ASSERT_EQ(line.back(), '}') << line;
    unsigned ms = 0;
    char kind[8] = {};
    if (std::sscanf(line.c_str(), "{\"ms\":%u,\"kind\":\"%7[a-z]\"", &ms, kind) == 2 && std::string(kind) == "call")
      calls.push_back(ms);
    last = line;
  }
  // The run ends after the first scene call at or past the limit (a title frame takes 17 ms).
  ASSERT_GE(calls.size(), 2u);
  EXPECT_NE(last.find("\"kind\":\"call\""), std::string::npos) << last;
  EXPECT_GE(calls.back(), 100u);
  EXPECT_LT(calls[calls.size() - 2], 100u);
}

// The picture of a shot: 8-bit RGB rows; empty when the file cannot be read.
struct Shot {
  unsigned width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Shot ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Shot shot;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return shot;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return shot;
  return {image.width, image.height, std::move(rgb)};
}

TEST(ReplayProgram, AShotOfTheTitleIsAPictureOfTheScreen) {
#ifndef MAKE_DATA_TREE
  GTEST_SKIP() << "needs the generated data tree";
#endif
  support::TempDir dir;
  MakeDataTree(dir);
  ASSERT_EQ(Replay(dir, {"--seed", "1", "--ms", "3000", "--shot", "2000:" + dir.path() + "/title.png"}), 0);
  const Shot shot = ReadPng(dir.path() + "/title.png");
  EXPECT_EQ(shot.width, 640u);  // the option screen=2
  EXPECT_EQ(shot.height, 480u);
  ASSERT_EQ(shot.rgb.size(), 640u * 480u * 3u);
  bool varied = false;
  for (size_t i = 3; i < shot.rgb.size() && !varied; ++i) varied = shot.rgb[i] != shot.rgb[i % 3];
  EXPECT_TRUE(varied) << "the shot is all one colour";
}

// The opening event, some 20 s after the story is chosen (Z at 9 s; the prologue's two speeches on
// black take about 14 s): on the tower top the heroine speaks with her master, who stands in the
// frame in his own saffron robe (212, 180, 48), not only the heroine alone.
TEST(ReplayProgram, TheOpeningEventShowsTheMasterBesideTheHeroine) {
#ifndef MAKE_DATA_TREE
  GTEST_SKIP() << "needs the generated data tree";
#endif
  support::TempDir dir;
  MakeDataTree(dir);
  dir.write("story.txt", "9000 down Z\n9050 up Z\n");
  const std::string png = dir.path() + "/opening.png";
  ASSERT_EQ(Replay(dir, {"--seed", "1", "--ms", "30100", "--input", dir.path() + "/story.txt", "--shot", "30000:" + png}), 0)
      << dir.read("errors.txt");
  const Shot shot = ReadPng(png);
  ASSERT_EQ(shot.rgb.size(), 640u * 480u * 3u);
  auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
  int master = 0;
  for (unsigned y = 40; y < 440; ++y)  // between the letterbox bands
    for (unsigned x = 0; x < 640; ++x) {
      const uint8_t* p = &shot.rgb[3 * (y * 640 + x)];
      master += near(p[0], 212) && near(p[1], 180) && near(p[2], 48);
    }
  EXPECT_GT(master, 1000) << "the master's robe covers too little of the frame";
}

// --event: the story is chosen on the title and its opening skipped with Z held; from play the
// run jumps into event 2, which the first visit of room 11 starts.
TEST(ReplayProgram, AJumpIntoAStoryEventStartsItInItsRoom) {
#ifndef MAKE_DATA_TREE
  GTEST_SKIP() << "needs the generated data tree";
#endif
  support::TempDir dir;
  MakeDataTree(dir);
  dir.write("skip.txt", "11000 down Z\n18500 up Z\n");
  ASSERT_EQ(Replay(dir, {"--seed", "1", "--ms", "20100", "--input", dir.path() + "/skip.txt", "--event", "20000:2"}), 0);
  const std::string out = dir.read("out.jsonl");
  const size_t play = out.find("\"kind\":\"call\",\"scene\":1,");
  const size_t event = out.find("\"kind\":\"call\",\"scene\":2,", play);
  ASSERT_NE(play, std::string::npos);
  ASSERT_NE(event, std::string::npos) << "no event scene after play";
  const std::string line = out.substr(event, out.find('\n', event) - event);
  EXPECT_NE(line.find("\"room\":11,\"event\":2,"), std::string::npos) << line;
}

TEST(ReplayProgram, RefusesABadCommandLine) {
  support::TempDir dir;
  MakeDataTree(dir);
  dir.write("bad.txt", "10 down Q\n");
  EXPECT_EQ(support::RunProgram(REPLAY_PROGRAM, {}, {}, {"HOST_"}, dir.path() + "/out.jsonl"), 2) << "no --data";
  EXPECT_EQ(Replay(dir, {"--ms"}), 2);
  EXPECT_EQ(Replay(dir, {"--shot", "100"}), 2);
  EXPECT_EQ(Replay(dir, {"--event", "100"}), 2);
  EXPECT_EQ(Replay(dir, {"--event", "100:11"}), 2);
  EXPECT_EQ(Replay(dir, {"--scene", "100:1"}), 2);
  EXPECT_EQ(Replay(dir, {"--input", dir.path() + "/bad.txt"}), 2);
  EXPECT_EQ(Replay(dir, {"--input", dir.path() + "/missing.txt"}), 2);
}

TEST(ReplayProgram, AFolderWithoutADataTreeEndsWithTwoNamingWhatIsMissing) {
  struct Case {
    const char* name;
    const char* optionFile;  // written to data/dat/opt.dat when not null
    const char* missing;
  };
  const Case cases[] = {
      {"empty folder", nullptr, "dat/opt.dat"},
      {"options only", "[option]\nscreen=2\n", "pic/title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    dir.makeFolder("data");
    if (c.optionFile) dir.write("data/dat/opt.dat", c.optionFile);
    EXPECT_EQ(Replay(dir, {"--ms", "100"}), 2);
    EXPECT_EQ(dir.read("out.jsonl"), "");
    const std::string errors = dir.read("errors.txt");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(std::string(c.missing) + " is missing"), std::string::npos) << errors;
  }
}

// Sets XDG_RUNTIME_DIR of this process for one scope, so that its lock lies where replay's does.
struct LockFolder {
  explicit LockFolder(const std::string& path) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved = old;
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
  }
  ~LockFolder() {
    if (saved.empty())
      ::unsetenv("XDG_RUNTIME_DIR");
    else
      ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  }
  std::string saved;
};

// A windowed game of the same user never stops a replay; another headless run does, and replay
// says so on standard error and ends with 3.
TEST(ReplayProgram, OnlyAnotherHeadlessRunHoldsItsOneInstanceLock) {
  support::TempDir dir;
  MakeDataTree(dir);
  LockFolder folder(dir.path());
  host::test::restart(host::Backend::Real);
  host::InstanceLock windowed = host::acquireInstanceLock("Velk");
  host::test::restart(host::Backend::Headless);
  ASSERT_TRUE(windowed);
  EXPECT_EQ(Replay(dir, {"--ms", "100"}), 0);
  EXPECT_EQ(dir.read("errors.txt"), "");

  host::InstanceLock headless = host::acquireInstanceLock("Velk");
  ASSERT_TRUE(headless);
  EXPECT_EQ(Replay(dir, {"--ms", "100"}), 3);
  EXPECT_NE(dir.read("errors.txt").find("replay: the game refused to start"), std::string::npos) << dir.read("errors.txt");
  EXPECT_EQ(dir.read("out.jsonl"), "{\"box\":\"多重起動はできません。（^^;）\",\"caption\":\"Project_Velk\"}\n");
}

}  // namespace
