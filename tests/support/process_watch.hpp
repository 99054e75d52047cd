// Watching another program from a test: whether it has ended within a bounded wait, and the
// processes it has forked.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace support {

// Waits up to `limit` for the test's own child `pid` to end; true with its wait status when it
// did. A child still running afterwards is killed and reaped, so no test leaves one behind.
inline bool EndsWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

// The processes forked by the main thread of `pid` (empty when it has none or has ended).
inline std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> out;
  for (pid_t child; in >> child;) out.push_back(child);
  return out;
}

// Whether a process is gone: no longer listed, or a zombie that only waits to be reaped.
inline bool ProcessGone(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return true;
  const size_t close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 1, 3, " Z ") == 0 || line.compare(close + 1, 3, " X ") == 0;
}

// Whether the running process `pid` ignores signal `sig` (its SigIgn mask in /proc).
inline bool IgnoresSignal(pid_t pid, int sig) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

// Waits up to `limit` for every process of `pids` to be gone; those left are killed (a test
// leaves none behind) and false is returned.
inline bool AllGoneWithin(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto allGone = [&] {
    for (pid_t p : pids)
      if (!ProcessGone(p)) return false;
    return true;
  };
  while (!allGone()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      for (pid_t p : pids)
        if (!ProcessGone(p)) ::kill(p, SIGKILL);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace support
