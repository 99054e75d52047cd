/*
 * Checks that one user can hold only one instance lock per name and kind of run, and that COM
 * start-up calls are counted. Each lock test points XDG_RUNTIME_DIR at a folder, so the lock files
 * land where the test can look at them and stay apart from a running game. A lock lives as long as
 * its InstanceLock object or its process, and moving the object moves ownership. Rivals are tried
 * both from a forked child and from within the same process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/system/backend.hpp"
#include "host/system/com.hpp"
#include "host/system/instance_lock.hpp"
#include "host/system/testing.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using host::Status;

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may stop being
    // valid once the variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  // Empty means the variable was not set, and the destructor then removes it. A variable that was
  // set to an empty string is restored as such.
  std::optional<std::string> old_;
};

TEST(InstanceLock, HeldByAnotherProcessUntilItDies) {
  support::TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
  // The child sends one byte after its attempt, so the parent's read waits until the lock is
  // really taken. Without it the parent could try first and win.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    host::InstanceLock lock = host::acquireInstanceLock("Velk");
    char held = lock.held() ? 1 : 0;
    // _exit skips the exit handlers and destructors inherited from the parent, so the child cannot
    // remove the shared temporary folder.
    if (::write(ready[1], &held, 1) != 1) ::_exit(2);
    for (;;) ::pause();  // holds the lock until killed
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(held, 1);

  EXPECT_EQ(host::acquireInstanceLock("Velk").status(), Status::AlreadyRunning);
  EXPECT_TRUE(host::acquireInstanceLock("Other"));  // another class name is another lock

  ::kill(child, SIGKILL);  // the kernel drops the lock however the holder ends
  ::waitpid(child, nullptr, 0);
  // This must follow waitpid: a signal is only sent by kill, and the lock is certain to be gone
  // once the child has ended.
  host::InstanceLock mine = host::acquireInstanceLock("Velk");
  EXPECT_EQ(mine.status(), Status::Ok);

  struct stat st {};
  ASSERT_EQ(::stat((dir.path() + "/instance-Velk.headless.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A windowed game and a headless run (replay, tests) of the same user never refuse each other;
// within each kind the second one is refused.
TEST(InstanceLock, WindowedAndHeadlessRunsHoldSeparateLocks) {
  support::TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
  host::test::restart(host::Backend::Real);
  host::InstanceLock windowed = host::acquireInstanceLock("Velk");
  host::test::restart(host::Backend::Headless);
  // Checked only after the switch back to Headless, because a failed ASSERT leaves the test at
  // once and would otherwise leave the real backend active. The lock itself outlives the restart.
  ASSERT_TRUE(windowed);
  host::InstanceLock headless = host::acquireInstanceLock("Velk");
  EXPECT_TRUE(headless);
  EXPECT_EQ(host::acquireInstanceLock("Velk").status(), Status::AlreadyRunning);
  host::test::restart(host::Backend::Real);
  // The two statuses are stored here and compared after Headless is restored. The second shows
  // that releasing the headless lock does not free the windowed one.
  const Status secondWindowed = host::acquireInstanceLock("Velk").status();
  headless.release();
  const Status afterHeadlessEnds = host::acquireInstanceLock("Velk").status();
  host::test::restart(host::Backend::Headless);
  EXPECT_EQ(secondWindowed, Status::AlreadyRunning);
  EXPECT_EQ(afterHeadlessEnds, Status::AlreadyRunning);
  EXPECT_TRUE(dir.exists("instance-Velk.lock"));
  EXPECT_TRUE(dir.exists("instance-Velk.headless.lock"));
}

TEST(InstanceLock, HeldWithinThisProcessUntilReleased) {
  support::TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
  host::InstanceLock first = host::acquireInstanceLock("Velk");
  ASSERT_TRUE(first);
  EXPECT_EQ(host::acquireInstanceLock("Velk").status(), Status::AlreadyRunning);
  // Moving must neither drop the lock nor leave first as a second owner, so the next attempt is
  // refused until moved releases it.
  host::InstanceLock moved = std::move(first);
  EXPECT_EQ(host::acquireInstanceLock("Velk").status(), Status::AlreadyRunning);
  moved.release();
  EXPECT_TRUE(host::acquireInstanceLock("Velk"));
}

TEST(InstanceLock, UnsafeRuntimeFolderFallsBackToAPrivateTmpFolder) {
  support::TempDir dir;
  dir.makeFolder("open");
  ::chmod((dir.path() + "/open").c_str(), 0777);
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path() + "/open");
  // The fallback folder is shared by all runs of this user, so the process id keeps this lock
  // apart from those of other test processes.
  std::string name = "Test" + std::to_string(::getpid());
  {
    host::InstanceLock lock = host::acquireInstanceLock(name);
    ASSERT_TRUE(lock);
  }
  EXPECT_FALSE(dir.exists("open/instance-" + name + ".headless.lock"));
  std::string fallback = "/tmp/velk-" + std::to_string(::geteuid());
  struct stat st {};
  // lstat does not follow links, so a symbolic link in this place would fail the directory check.
  ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u);
  // The file lies outside the TempDir and has to be removed by hand. A result of 0 also proves
  // that the lock was created here.
  EXPECT_EQ(::unlink((fallback + "/instance-" + name + ".headless.lock").c_str()), 0);
}

TEST(InstanceLock, InjectedHolderReportsAlreadyRunning) {
  support::TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
  host::test::injectFailure("instance.lock");
  EXPECT_EQ(host::acquireInstanceLock("Velk").status(), Status::AlreadyRunning);
  EXPECT_TRUE(host::acquireInstanceLock("Velk"));
}

TEST(Com, CountedNoOpsWithInjectedFailure) {
  EXPECT_EQ(host::comInitialize(), Status::Ok);
  host::test::injectFailure("com.init");
  // A failed start is not counted, so the balance stays at 1 and two uninitialize calls bring it
  // to -1.
  EXPECT_EQ(host::comInitialize(), Status::Failed);
  EXPECT_EQ(host::test::comBalance(), 1);
  host::comUninitialize();
  host::comUninitialize();  // unbalanced calls are allowed
  EXPECT_EQ(host::test::comBalance(), -1);
}

}  // namespace
