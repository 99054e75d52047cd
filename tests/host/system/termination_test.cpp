// The process's ending is one-shot: of the threads that reach it at once (a display watcher and
// the X error handler, say), the first writes its line and ends the process; the others write
// nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/system/termination.hpp"

namespace {

// True once every thread of pid sleeps (all blocked: in a write, a pause or a join).
bool allThreadsAsleep(pid_t pid, int threads) {
  int asleep = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "stat");
    std::string line;
    std::getline(in, line);
    const size_t paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S') ++asleep;
  }
  return asleep == threads;
}

TEST(Ending, ReachedFromTwoThreadsAtOnceWritesOneLine) {
  constexpr char kLine[] = "host: the end";
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE(run);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // A full pipe holds back the first line until both threads are inside the ending.
    ::fcntl(out[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, '.');
    while (::write(out[1], filler.data(), filler.size()) > 0) {
    }
    ::fcntl(out[1], F_SETFL, 0);

    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out[1], 2);
      ::close(out[0]);
      ::close(out[1]);
      std::atomic<int> ready{0};
      auto end = [&] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        host::detail::endProcessNow(kLine, 3);
      };
      std::thread a(end), b(end);
      a.join();
      b.join();
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::close(out[1]);
    for (int wait = 0; wait < 500 && !allThreadsAsleep(child, 3); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));

    std::string written;
    char chunk[4096];
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;) written.append(chunk, static_cast<size_t>(got));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    written.erase(0, written.find_first_not_of('.'));  // the filler
    EXPECT_EQ(written, std::string(kLine) + "\n");
  }
}

}  // namespace
