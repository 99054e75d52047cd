// Results of host operations. The host never throws towards its callers.
#pragma once

namespace host {

enum class Status {
  Ok = 0,
  InvalidObject,    // null handle, or the object is gone
  InvalidArgument,  // a value the operation does not accept
  NotFound,         // a name, file or entry that does not exist
  AlreadyExists,    // a duplicate name or a second start
  AlreadyRunning,   // another process holds the single-instance lock
  Failed,           // the operation failed (also every injected failure)
  OutOfMemory,
  Unsupported,      // the backend cannot do this (no display, no renderer)
  IoError,
};

const char* statusName(Status s);

inline bool ok(Status s) { return s == Status::Ok; }

}  // namespace host
