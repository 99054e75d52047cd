// The real `game` program on a virtual X server of the test's own: killed under it, the game
// ends at once with one line on standard error and a non-zero status; SIGTERM, SIGINT and SIGHUP
// end it in play, and while a start-up failure box is up (with the box's own process).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/game_process.hpp"
#include "tests/platform/title_pictures.hpp"
#include "tests/support/private_x_server.hpp"
#include "tests/support/process_watch.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

// Last: Xlib's macros would clash with the test framework's names.
#include "tests/support/x_windows.hpp"

namespace {

using namespace std::chrono_literals;

constexpr const char* kGameTitle = "Lets Play Game!";

// The ended program's exit code, or -1 when a signal ended it.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

class GameEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << "Xvfb cannot start";
    ::mkdir(lockFolder_.c_str(), 0700);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
      int status;
      support::EndsWithin(pid_, 0ms, status);
    }
  }

  // A tree that reaches the title and waits there (no sound).
  void WriteTitleTree() {
    dir_.write("dat/opt.dat", "[option]\nscreen=2\n");
    support::WriteTitlePictures(dir_);
  }

  // The generated data tree with sound on and `missing` taken away.
  void WriteDataTreeWithout(const std::string& missing) {
    ASSERT_EQ(support::RunProgram(MAKE_DATA_TREE, {dir_.path()}, {}), 0);
    ASSERT_TRUE(dir_.exists(missing));
    ASSERT_EQ(::unlink((dir_.path() + "/" + missing).c_str()), 0);
    ASSERT_NE(dir_.read("dat/opt.dat").find("sound=1"), std::string::npos);
  }

  void Start() {
    pid_ = support::SpawnGame(lockFolder_, {"DISPLAY=" + server_.display()}, stderrPath_);
    ASSERT_GT(pid_, 0);
    XSetErrorHandler(support::IgnoreXErrors);
    for (int i = 0; i < 100 && !display_; ++i) {
      display_ = XOpenDisplay(server_.display().c_str());
      if (!display_) std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(display_, nullptr);
  }

  // Waits (60 s at most, for a slow start) until `ready` holds while the game still runs.
  template <typename Ready>
  void WaitUntil(Ready ready, const char* what) {
    for (int i = 0; i < 600; ++i) {
      int status;
      ASSERT_NE(::waitpid(pid_, &status, WNOHANG), pid_) << "the game ended before " << what << "; stderr:\n"
                                                         << dir_.read(stderrName_);
      if (ready()) return;
      std::this_thread::sleep_for(100ms);
    }
    std::string windows;
    for (const std::string& name : Windows()) windows += " \"" + name + "\"";
    FAIL() << "never saw " << what << "; windows:" << windows << "; forked processes: " << support::ChildrenOf(pid_).size();
  }

  std::vector<std::string> Windows() { return support::ViewableWindowNames(display_); }
  bool GameWindowShown() {
    const auto names = Windows();
    return std::find(names.begin(), names.end(), kGameTitle) != names.end();
  }
  // The game waits in its box for the process that shows it (SDL's box on X). Its window is
  // not waited for: in the sanitizer build a process forked while another thread holds the
  // allocator's lock may never get to draw it, and the game must end all the same.
  bool BoxUp() {
    if (support::ChildrenOf(pid_).empty()) return false;
    std::ifstream wchan("/proc/" + std::to_string(pid_) + "/wchan");
    std::string waiting;
    return std::getline(wchan, waiting) && waiting == "do_wait";
  }

  // Waits for the game to end (5 s); its wait status.
  int EndedStatus() {
    int status = 0;
    const pid_t pid = pid_;
    pid_ = -1;
    EXPECT_TRUE(support::EndsWithin(pid, 5s, status)) << "the game still ran 5 s later";
    return status;
  }

  void LoseDisplay() {
    XCloseDisplay(display_);
    display_ = nullptr;
    server_.kill();
  }

  support::OwnXServer server_;
  support::TempDir dir_;
  const std::string lockFolder_ = dir_.path() + "/.lock";
  const std::string stderrName_ = ".stderr";
  const std::string stderrPath_ = dir_.path() + "/" + stderrName_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
};

TEST_F(GameEnding, ALostDisplayEndsThePlayingGameWithOneLineAndAFailureStatus) {
  WriteTitleTree();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitUntil([&] { return GameWindowShown(); }, "the game window"));
  // A write to the dead connection must fail, not kill the game before its ending runs.
  EXPECT_TRUE(support::IgnoresSignal(pid_, SIGPIPE));
  std::this_thread::sleep_for(300ms);  // into the title's frames
  const size_t before = dir_.read(stderrName_).size();
  LoseDisplay();
  const int status = EndedStatus();
  EXPECT_NE(ExitCode(status), 0);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  const std::string after = dir_.read(stderrName_).substr(before);
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << after;
  EXPECT_TRUE(!after.empty() && after.back() == '\n') << after;
}

TEST_F(GameEnding, QuitSignalsEndThePlayingGame) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    WriteTitleTree();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WaitUntil([&] { return GameWindowShown(); }, "the game window"));
    ASSERT_EQ(::kill(pid_, sig), 0);
    const int status = EndedStatus();
    // The shell's convention for a program a signal ended.
    EXPECT_EQ(ExitCode(status), 128 + sig);
    // The server drops the ended game's window once it sees the connection closed; until then
    // the next round would take it for its own game's window and signal a game still starting.
    for (int i = 0; i < 100 && GameWindowShown(); ++i) std::this_thread::sleep_for(50ms);
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

// A failure box at start-up (one sound effect is missing), shown by a process the game forks:
// SIGTERM and SIGHUP end the game and that process.
TEST_F(GameEnding, QuitSignalsEndTheGameAndItsFailureBox) {
  ASSERT_NO_FATAL_FAILURE(WriteDataTreeWithout("wave/swing.wav"));
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WaitUntil([&] { return BoxUp(); }, "the failure box"));
    const std::vector<pid_t> children = support::ChildrenOf(pid_);
    ASSERT_EQ(::kill(pid_, sig), 0);
    EXPECT_EQ(ExitCode(EndedStatus()), 128 + sig);
    EXPECT_TRUE(support::AllGoneWithin(children, 5s)) << "the box's process outlived the game";
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

// The display lost while the failure box is up: the box's process inherited the game's exit
// handlers, which must not run there (they hung on a lock of a thread it does not have).
TEST_F(GameEnding, ALostDisplayEndsTheGameAndItsFailureBox) {
  ASSERT_NO_FATAL_FAILURE(WriteDataTreeWithout("wave/swing.wav"));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitUntil([&] { return BoxUp(); }, "the failure box"));
  const std::vector<pid_t> children = support::ChildrenOf(pid_);
  LoseDisplay();
  EXPECT_NE(ExitCode(EndedStatus()), 0);
  EXPECT_TRUE(support::AllGoneWithin(children, 5s)) << "the box's process outlived the game";
}

}  // namespace
