// The updater's process services: its own path, splitting a path, the error log file and the
// last-error code with its text.
//
// Injection: ufs.programPath (empty path), ufs.log.open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/system/status.hpp"

namespace host::ufs {

// The running executable's real path; empty on failure.
std::string programPath();

// The folder part of a path with its trailing '/' ("" when there is none).
std::string folderOf(const std::string& path);

// A log file opened without following a link, and only as a regular file.
class LogFile {
 public:
  enum class Mode { Append, Empty };

  LogFile() = default;
  explicit LogFile(int fd) : fd_(fd) {}
  LogFile(LogFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  LogFile& operator=(LogFile&& other) noexcept;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile() { close(); }

  static std::optional<LogFile> open(const std::string& path, Mode mode);

  // The size in bytes as stored.
  int64_t size() const;
  // Stores every line feed as carriage return and line feed (the log's text form).
  Status writeText(std::string_view text);
  void close();

 private:
  int fd_ = -1;
};

// The calling thread's last error code (an errno value; 0 when none).
uint32_t lastError();
void setLastError(uint32_t code);
// The host's own wording for a code, without a trailing line break; empty for an unknown code.
std::optional<std::string> errorText(uint32_t code);

namespace test {
// Replaces programPath()'s result until the next reset (empty string: the real path again).
void setProgramPath(std::string path);
}  // namespace test

}  // namespace host::ufs
