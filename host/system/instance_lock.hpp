// The per-user single-instance lock: an advisory lock (flock) on a file named after the
// window class, in $XDG_RUNTIME_DIR or else in a private folder /tmp/velk-<uid>. The kernel
// releases it when the holding process ends, however it ends. The headless backend takes a lock
// of its own (instance-<class>.headless.lock): a headless run and a windowed game never refuse
// each other; two headless runs of one user in one lock folder do.
#pragma once

#include <string_view>

#include "host/system/status.hpp"

namespace host {

// A held lock (or the reason it is not held); released when destroyed. Move-only.
class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  bool held() const { return fd_ >= 0; }
  explicit operator bool() const { return held(); }
  // Ok when held; AlreadyRunning when another process holds it; Failed when the lock file
  // cannot be made safely.
  Status status() const { return status_; }
  void release();

 private:
  friend InstanceLock acquireInstanceLock(std::string_view className);
  InstanceLock(int fd, Status status) : fd_(fd), status_(status) {}

  int fd_ = -1;
  Status status_ = Status::InvalidObject;
};

// Takes the lock for this class name without waiting. Any other holder, in this process or
// another, makes it fail with AlreadyRunning. Injection: "instance.lock" (held elsewhere).
InstanceLock acquireInstanceLock(std::string_view className);

}  // namespace host
