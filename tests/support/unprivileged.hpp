// Runs a piece of a test as an ordinary user, for cases where root's rights would hide what a
// player sees (root may write a read-only file or a folder of another user). When the tests run
// as root, the piece runs in a child process as "nobody"; otherwise in a child as the user who
// runs them. The child reports a string back, which the test then checks:
//
//   support::Unprivileged user;
//   if (!user.available()) GTEST_SKIP() << user.why();
//   ::chown(path, user.uid(), user.gid());
//   EXPECT_EQ(user.run([] { return std::string(ok(save()) ? "saved" : "refused"); }), "refused");
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace support {

class Unprivileged {
 public:
  Unprivileged() {
    if (::geteuid() != 0) {
      uid_ = ::geteuid();
      gid_ = ::getegid();
      available_ = true;
      return;
    }
    if (const passwd* pw = ::getpwnam("nobody")) {
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
      available_ = uid_ != 0;
    }
    if (!available_) why_ = "the tests run as root and there is no user \"nobody\" to run this part as";
  }

  bool available() const { return available_; }
  const std::string& why() const { return why_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }
  // Whether the part runs with fewer rights than the test itself (the test runs as root).
  bool dropsRights() const { return ::geteuid() == 0; }

  // Runs body in a child process as the user and returns its report; a child that could not
  // become the user or did not end normally reports so instead.
  std::string run(const std::function<std::string()>& body) const {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      std::string report;
      if (dropsRights() && (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0))
        report = "could not become the user";
      else
        report = body();
      for (size_t at = 0; at < report.size();) {
        const ssize_t w = ::write(pipe[1], report.data() + at, report.size() - at);
        if (w <= 0) break;
        at += static_cast<size_t>(w);
      }
      ::_exit(0);
    }
    ::close(pipe[1]);
    if (child < 0) {
      ::close(pipe[0]);
      return "no child process";
    }
    std::string report;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) > 0;) report.append(chunk, static_cast<size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child ended abnormally)";
    return report;
  }

 private:
  bool available_ = false;
  std::string why_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace support
