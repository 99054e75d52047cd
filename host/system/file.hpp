// The game's files: path resolution and File, an open file with a position.
//
// Paths are bytes with '/' separators; relative paths start at the current directory. A path
// is found by its exact name first, then by matching each component case-insensitively.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/system/status.hpp"

namespace host {

enum class ResolveFor {
  Existing,  // the whole path must exist
  Create,    // the parents must exist; a missing last component keeps the name given
};

// The path on disk for `path`: the exact name when it exists; otherwise, component by
// component, the exact entry if present, else the first entry in byte order that matches with
// ASCII letters folded. Empty when nothing matches. Never creates anything, never adds an
// extension.
std::optional<std::string> resolvePath(std::string_view path, ResolveFor purpose = ResolveFor::Existing);

// An open game file; closed by close() or when destroyed. Move-only.
// Injections: "fs.open" (every open), "fs.read", "fs.write", "fs.write.short".
class File {
 public:
  // Reads an existing regular file; fails for a missing path, a folder or an unreadable file.
  static File openExisting(std::string_view path);
  // Reads a file, creating it empty (user read-write) when it is missing in an existing folder.
  static File openReadAlways(std::string_view path);
  // Writes a file at position 0, creating it (user read-write) when missing; never truncates.
  static File openWriteAlways(std::string_view path);
  // Writes n bytes over the start of a file opened as openWriteAlways opens it (so a file the
  // user may not write fails to open), then syncs and closes it. The bytes go in with one pwrite
  // at offset 0; only a short count without an error is followed by a write of the rest. The
  // file itself stays the user's: same inode, owner, group, mode, access lists, extended
  // attributes and other names; bytes past n are kept, and no new space is needed where the file
  // already holds n bytes. Ok only when all n bytes went in, were synced and the file closed.
  // Injections "fs.open", "fs.write" (nothing written), "fs.write.short" (the first call writes
  // half), "fs.sync".
  static Status writeStart(std::string_view path, const void* data, size_t n);

  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool isOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return isOpen(); }
  // Why the open failed (Ok for an open file).
  Status status() const { return status_; }

  // Up to n bytes from the position; fewer at the end of the file. Empty on an I/O error or
  // when the file is not open.
  std::optional<size_t> read(void* buffer, size_t n);
  // Writes at the position and returns the count actually written, which may be short.
  // Empty when nothing could be written.
  std::optional<size_t> write(const void* buffer, size_t n);
  // Flushes and closes; later calls do nothing and return Ok.
  Status close();

 private:
  File(int fd, Status status) : fd_(fd), status_(status) {}
  static File open(std::string_view path, int flags, ResolveFor purpose);

  int fd_ = -1;
  Status status_ = Status::InvalidObject;
};

namespace detail {
// True when a and b are equal with ASCII letters folded (other bytes compare exactly).
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The whole content of a regular file at an already resolved path; empty when it cannot be
// read. Used by readers that keep their own failure injection (the profile reader).
std::optional<std::string> readWholeFile(const std::string& path);
}  // namespace detail

}  // namespace host
