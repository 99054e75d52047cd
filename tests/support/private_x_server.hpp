// A virtual X server of a test's own (Xvfb, no window manager), so that what the test reads back
// from the screen or types through the X test extension meets no other test's windows on a
// shared server. Once started, DISPLAY names it for the rest of the process; it ends when the
// process exits, after the libraries that registered their own exit handlers later (SDL closes
// its connection first).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace support {

namespace detail {
inline pid_t& PrivateXServerPid() {
  static pid_t pid = -1;
  return pid;
}
inline void EndPrivateXServer() {
  if (PrivateXServerPid() <= 0) return;
  ::kill(PrivateXServerPid(), SIGTERM);
  ::waitpid(PrivateXServerPid(), nullptr, 0);
  PrivateXServerPid() = -1;
}
}  // namespace detail

// Starts Xvfb with one screen of the given size: its process and display number ("" when it
// could not start).
inline pid_t LaunchXvfb(const char* screen, std::string& number) {
  number.clear();
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  // Xvfb writes its display number once it accepts connections.
  char c;
  while (pid > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ready[0]);
  return pid;
}

// Starts Xvfb with one screen of the given size (once per process) and points DISPLAY at it;
// false when it cannot start.
inline bool StartPrivateXServer(const char* screen = "1280x1024x24") {
  if (detail::PrivateXServerPid() > 0) return true;
  std::string number;
  const pid_t pid = LaunchXvfb(screen, number);
  if (pid <= 0) return false;
  detail::PrivateXServerPid() = pid;
  std::atexit(detail::EndPrivateXServer);
  if (number.empty()) {
    detail::EndPrivateXServer();
    return false;
  }
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

// A virtual X server that one test owns and may kill under the programs it runs; DISPLAY is
// left alone (give `display()` to the programs).
class OwnXServer {
 public:
  explicit OwnXServer(const char* screen = "1280x1024x24") {
    pid_ = LaunchXvfb(screen, number_);
    if (pid_ > 0 && number_.empty()) kill();
  }
  ~OwnXServer() { kill(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  bool running() const { return pid_ > 0; }
  std::string display() const { return ":" + number_; }
  // Ends the server at once (SIGKILL), as a crash or a dropped session would.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string number_;
};

}  // namespace support
