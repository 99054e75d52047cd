// The real updater (GTK) on a virtual X server of the test's own, its confirmation box up: the
// server killed under it, or SIGTERM, ends it within a few seconds, its box included, and it has
// written nothing into the installation.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/private_x_server.hpp"
#include "tests/support/process_watch.hpp"
#include "tests/support/run_program.hpp"
#include "tests/updater/support/patch_tree.hpp"

// Last: Xlib's macros would clash with the test framework's names.
#include "tests/support/x_windows.hpp"

namespace {

using namespace std::chrono_literals;

class UpdaterEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << "Xvfb cannot start";
    tree_.data("a.txt", "new a");
    std::filesystem::copy_file(UPDATER_BINARY, tree_.patch + "/updater");
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
      int status;
      support::EndsWithin(pid_, 0ms, status);
    }
  }

  // Starts the updater in its patch folder and waits (60 s at most) for its first window.
  void StartToTheConfirmation() {
    pid_ = support::SpawnProgram(tree_.patch + "/updater", {},
                                 {"DISPLAY=" + server_.display(), "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"},
                                 {"HOST_"}, "", tree_.dir.path() + "/stderr");
    ASSERT_GT(pid_, 0);
    XSetErrorHandler(support::IgnoreXErrors);
    for (int i = 0; i < 600; ++i) {
      int status;
      ASSERT_NE(::waitpid(pid_, &status, WNOHANG), pid_) << "the updater ended before its box; stderr:\n"
                                                         << tree_.dir.read("stderr");
      if (!display_) display_ = XOpenDisplay(server_.display().c_str());
      if (display_ && !support::ViewableWindowNames(display_).empty()) return;
      std::this_thread::sleep_for(100ms);
    }
    FAIL() << "never saw the updater's box";
  }

  // Waits for the updater to end (5 s); its wait status.
  int EndedStatus() {
    int status = 0;
    const pid_t pid = pid_;
    pid_ = -1;
    EXPECT_TRUE(support::EndsWithin(pid, 5s, status)) << "the updater still ran 5 s later";
    return status;
  }

  support::OwnXServer server_;
  support::PatchTree tree_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
};

TEST_F(UpdaterEnding, ALostDisplayEndsItWithAFailureStatus) {
  ASSERT_NO_FATAL_FAILURE(StartToTheConfirmation());
  XCloseDisplay(display_);
  display_ = nullptr;
  server_.kill();
  const int status = EndedStatus();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "wait status " << status;
  EXPECT_FALSE(tree_.dir.exists("app/a.txt"));
}

TEST_F(UpdaterEnding, SigtermEndsItAtItsBox) {
  ASSERT_NO_FATAL_FAILURE(StartToTheConfirmation());
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  const int status = EndedStatus();
  EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGTERM : WEXITSTATUS(status) == 128 + SIGTERM)
      << "wait status " << status;
  EXPECT_FALSE(tree_.dir.exists("app/a.txt"));
}

}  // namespace
