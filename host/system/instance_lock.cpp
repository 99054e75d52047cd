#include "host/system/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/system/backend.hpp"
#include "host/system/testing.hpp"

namespace host {
namespace {

// A folder only this user can change: a real folder (not a link), owned by us, closed to
// group and others.
bool privateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string lockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && privateFolder(runtime)) return runtime;
  std::string fallback = "/tmp/velk-" + std::to_string(::geteuid());
  ::mkdir(fallback.c_str(), S_IRWXU);  // an existing entry is checked below
  return privateFolder(fallback) ? fallback : std::string();
}

// The class name as a file name: bytes other than letters, digits, '-' and '_' become '_'.
// Headless runs lock a file of their own, so that they never meet a windowed game.
std::string lockFileName(std::string_view className) {
  std::string name = "instance-";
  for (char c : className) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    name.push_back(plain ? c : '_');
  }
  if (headless()) name += ".headless";
  return name + ".lock";
}

}  // namespace

InstanceLock acquireInstanceLock(std::string_view className) {
  if (detail::shouldFail("instance.lock")) return InstanceLock(-1, Status::AlreadyRunning);
  std::string folder = lockFolder();
  if (folder.empty()) return InstanceLock(-1, Status::Failed);
  std::string path = folder + "/" + lockFileName(className);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return InstanceLock(-1, Status::Failed);
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    Status s = errno == EWOULDBLOCK ? Status::AlreadyRunning : Status::Failed;
    ::close(fd);
    return InstanceLock(-1, s);
  }
  return InstanceLock(fd, Status::Ok);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_), status_(other.status_) {
  other.fd_ = -1;
  other.status_ = Status::InvalidObject;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    status_ = other.status_;
    other.fd_ = -1;
    other.status_ = Status::InvalidObject;
  }
  return *this;
}

InstanceLock::~InstanceLock() { release(); }

void InstanceLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

}  // namespace host
