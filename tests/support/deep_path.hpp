// A folder chain too deep for one path: 21 nested folders with 200-byte names put a file at the
// bottom beyond the system's 4,096-byte path limit, so the helpers below reach it one folder at a
// time (each opened relative to the one before) and never by its full path.
//
//   support::writeDeep(root, support::deepFolders(), "file", "bytes");
//   EXPECT_EQ(support::readDeep(root, support::deepFolders(), "file"), "bytes");
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace support {

// The folder names from the top: "d01xxx…" to "d21xxx…", 200 bytes each. Another count or
// length gives another chain ("d001xxxxxx" to "d400xxxxxx" for 400 and 10), the number written
// with as many digits as the count has (at least two).
inline std::vector<std::string> deepFolders(int count = 21, size_t length = 200) {
  const size_t digits = std::max<size_t>(2, std::to_string(count).size());
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    // Filled in place: GCC 12 warns falsely about a concatenation here in Release builds.
    std::string name(std::max(length, digits + 1), 'x');
    name[0] = 'd';
    for (size_t at = digits, rest = static_cast<size_t>(i); at > 0; --at, rest /= 10)
      name[at] = static_cast<char>('0' + rest % 10);
    names.push_back(std::move(name));
  }
  return names;
}

// The folders joined with '/', followed by '/' and name when one is given.
inline std::string deepPath(const std::vector<std::string>& folders, const std::string& name = "") {
  std::string path;
  for (const std::string& f : folders) path += (path.empty() ? "" : "/") + f;
  return name.empty() ? path : path + "/" + name;
}

// The descriptor of the bottom folder below root (made on the way, root included, when `make`),
// or -1.
inline int openDeep(const std::string& root, const std::vector<std::string>& folders, bool make) {
  if (make) ::mkdir(root.c_str(), 0777);
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& f : folders) {
    if (fd < 0) return -1;
    if (make) ::mkdirat(fd, f.c_str(), 0777);
    int next = ::openat(fd, f.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  return fd;
}

// Writes a file at the bottom, making the folders on the way; false when that fails.
inline bool writeDeep(const std::string& root, const std::vector<std::string>& folders, const std::string& name,
                      const std::string& bytes) {
  int dir = openDeep(root, folders, true);
  if (dir < 0) return false;
  int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (fd >= 0) ::close(fd);
  ::close(dir);
  return written;
}

// The bytes of a file at the bottom; nothing when it (or a folder on the way) is missing.
inline std::optional<std::string> readDeep(const std::string& root, const std::vector<std::string>& folders,
                                           const std::string& name) {
  int dir = openDeep(root, folders, false);
  if (dir < 0) return std::nullopt;
  int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  ::close(dir);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

// Sets the permission bits of a file at the bottom.
inline bool chmodDeep(const std::string& root, const std::vector<std::string>& folders, const std::string& name,
                      mode_t mode) {
  int dir = openDeep(root, folders, false);
  if (dir < 0) return false;
  bool done = ::fchmodat(dir, name.c_str(), mode, 0) == 0;
  ::close(dir);
  return done;
}

}  // namespace support
