#include "host/system/file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/system/testing.hpp"

namespace host {
namespace {

int& openFiles() {
  static int n = 0;
  return n;
}

const struct Registrar {
  Registrar() { detail::registerLiveCounter("file", [] { return openFiles(); }); }
} registrar;

bool entryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

unsigned char foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The first entry of `folder` in byte order that matches `name` with ASCII letters folded.
std::optional<std::string> findFolded(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view entry(e->d_name);
    if (detail::equalsIgnoringAsciiCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  ::closedir(dir);
  return best;
}

std::string join(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  if (base.back() == '/') return base + std::string(name);
  return base + "/" + std::string(name);
}

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Opens a regular file; a FIFO or device never blocks the open, and is refused.
int openRegular(const std::string& path, int flags, Status& status) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    status = errno == ENOENT || errno == ENOTDIR ? Status::NotFound : Status::Failed;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    status = Status::Failed;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  status = Status::Ok;
  return fd;
}

// Reads until n bytes or the end of the file, from the position or (pread) from `at`; empty on
// an I/O error.
std::optional<size_t> readFully(int fd, char* buffer, size_t n, std::optional<off_t> at = std::nullopt) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = at ? ::pread(fd, buffer + done, n - done, *at + static_cast<off_t>(done))
                   : ::read(fd, buffer + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return std::nullopt;
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

// The path a chain of links starting at `path` ends at (`path` itself when it is no link); a
// relative target is taken from its link's folder. Paths stay relative where they were, so no
// folder above the current one needs to be searchable. Empty for a loop or an unreadable link.
std::optional<std::string> followLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t got;
    while ((got = ::readlink(path.c_str(), target.data(), target.size())) == static_cast<ssize_t>(target.size()))
      target.resize(target.size() * 2);
    if (got <= 0) return std::nullopt;
    target.resize(static_cast<size_t>(got));
    const size_t slash = path.rfind('/');
    path = target.front() == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
  }
  return std::nullopt;
}

// The start of the names of a file's temporaries: ".<name>.tmp-", then the process number.
std::string temporaryPrefix(const std::string& name) { return "." + name + ".tmp-"; }

// Removes the temporaries of `name` in `folder` that saves cut short left behind: regular files
// only, and only where their process no longer runs (one that runs may be saving now).
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  const std::string prefix = temporaryPrefix(name);
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view entry(e->d_name);
    if (entry.size() <= prefix.size() || entry.size() > prefix.size() + 10 || entry.substr(0, prefix.size()) != prefix)
      continue;
    long long pid = 0;
    for (char c : entry.substr(prefix.size())) {
      if (c < '0' || c > '9') {
        pid = 0;
        break;
      }
      pid = pid * 10 + (c - '0');
    }
    if (pid <= 0 || pid > INT_MAX || pid == ::getpid()) continue;
    if (detail::processRuns(static_cast<pid_t>(pid))) continue;
    stale.emplace_back(entry);
  }
  for (const std::string& entry : stale) {
    struct stat st {};
    if (::fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(fd, entry.c_str(), 0);
  }
  ::closedir(dir);
}

// Gives `to` the access list of `from`, where `from` has one beyond its mode bits.
bool copyAccessList(int from, int to) {
  static const char kName[] = "system.posix_acl_access";
  const ssize_t size = ::fgetxattr(from, kName, nullptr, 0);
  if (size <= 0) return size == 0 || errno == ENODATA || errno == ENOTSUP;
  std::vector<char> list(static_cast<size_t>(size));
  const ssize_t got = ::fgetxattr(from, kName, list.data(), list.size());
  return got > 0 && ::fsetxattr(to, kName, list.data(), static_cast<size_t>(got), 0) == 0;
}

}  // namespace

std::optional<std::string> resolvePath(std::string_view path, ResolveFor purpose) {
  if (path.empty()) return std::nullopt;
  std::string exact(path);
  if (entryExists(exact)) return exact;

  std::vector<std::string_view> parts = components(path);
  std::string resolved = path.front() == '/' ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    std::string candidate = join(resolved, part);
    if (part == "." || part == ".." || entryExists(candidate)) {
      resolved = std::move(candidate);
    } else if (auto match = findFolded(resolved, part)) {
      resolved = join(resolved, *match);
    } else if (i + 1 == parts.size() && purpose == ResolveFor::Create) {
      resolved = std::move(candidate);
    } else {
      return std::nullopt;
    }
  }
  return resolved;
}

File File::open(std::string_view path, int flags, ResolveFor purpose) {
  if (detail::shouldFail("fs.open")) return File(-1, Status::Failed);
  std::optional<std::string> resolved = resolvePath(path, purpose);
  if (!resolved) return File(-1, Status::NotFound);
  Status status;
  int fd = openRegular(*resolved, flags, status);
  if (fd >= 0) ++openFiles();
  return File(fd, status);
}

File File::openExisting(std::string_view path) { return open(path, O_RDONLY, ResolveFor::Existing); }
File File::openReadAlways(std::string_view path) { return open(path, O_RDONLY | O_CREAT, ResolveFor::Create); }
File File::openWriteAlways(std::string_view path) { return open(path, O_WRONLY | O_CREAT, ResolveFor::Create); }

Status File::replaceStart(std::string_view path, const void* data, size_t n) {
  if (detail::shouldFail("fs.open")) return Status::Failed;
  std::optional<std::string> resolved = resolvePath(path, ResolveFor::Create);
  if (!resolved) return Status::NotFound;
  // Opened for writing first, as a plain write would be: a file the user may not write is never
  // replaced. Created when missing (through a link, where the link points).
  Status status;
  int fd = openRegular(*resolved, O_RDWR | O_CREAT, status);
  if (fd < 0) fd = openRegular(*resolved, O_WRONLY | O_CREAT, status);
  if (fd < 0) return status;
  ++openFiles();
  File file(fd, Status::Ok);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Status::IoError;
  std::string tail;
  bool tailRead = true;
  if (static_cast<uint64_t>(st.st_size) > n) {
    tail.resize(static_cast<size_t>(st.st_size) - n);
    const std::optional<size_t> got = readFully(fd, tail.data(), tail.size(), static_cast<off_t>(n));
    tailRead = got.has_value();
    if (got) tail.resize(*got);
  }
  if (tailRead) {
    const Replaced replaced = replaceBeside(*resolved, fd, st, data, n, tail);
    if (replaced != Replaced::NotPossible) return replaced == Replaced::Done ? Status::Ok : Status::IoError;
  }
  // The file cannot be replaced as the user has it: written in place, over its start.
  std::optional<size_t> written = file.write(data, n);
  const bool whole = written && *written == n;
  const bool closed = file.close() == Status::Ok;
  return whole && closed ? Status::Ok : Status::IoError;
}

File::Replaced File::replaceBeside(const std::string& resolved, int original, const struct stat& st,
                                   const void* data, size_t n, const std::string& tail) {
  // Through links, the file they name is the one replaced; it must be the file opened.
  std::optional<std::string> target = followLinks(resolved);
  struct stat now {};
  if (!target || ::lstat(target->c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
    return Replaced::NotPossible;
  const size_t slash = target->rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target->substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? *target : target->substr(slash + 1);
  removeStaleTemporaries(folder, name);
  // A file with other names would keep its old content under them.
  if (st.st_nlink > 1) return Replaced::NotPossible;

  const std::string temp = folder + temporaryPrefix(name) + std::to_string(::getpid());
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(temp.c_str(), flags, S_IRUSR | S_IWUSR);
  if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), flags, S_IRUSR | S_IWUSR);
  if (fd < 0) return Replaced::NotPossible;  // a folder the user may not write, say
  ++openFiles();
  File file(fd, Status::Ok);
  auto abandon = [&](Replaced result) {
    file.close();
    ::unlink(temp.c_str());
    return result;
  };
  // The owner, group, access list and mode the file has; where one cannot be given, the file is
  // written in place instead.
  struct stat made {};
  if (::fstat(fd, &made) != 0) return abandon(Replaced::NotPossible);
  if ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) && ::fchown(fd, st.st_uid, st.st_gid) != 0)
    return abandon(Replaced::NotPossible);
  if (!copyAccessList(original, fd) || ::fchmod(fd, st.st_mode & 07777) != 0) return abandon(Replaced::NotPossible);

  std::optional<size_t> written = file.write(data, n);
  bool whole = written && *written == n;
  if (whole && !tail.empty()) {
    written = file.write(tail.data(), tail.size());
    whole = written && *written == tail.size();
  }
  // On the disk before the rename, so that a crash never leaves the name on an empty file.
  if (whole && ::fsync(fd) != 0) whole = false;
  if (!whole || file.close() != Status::Ok) return abandon(Replaced::Failed);
  // Refused in a sticky folder for a file of another user, for one.
  if (::rename(temp.c_str(), target->c_str()) != 0) return abandon(Replaced::NotPossible);
  return Replaced::Done;
}

File::File(File&& other) noexcept : fd_(other.fd_), status_(other.status_) {
  other.fd_ = -1;
  other.status_ = Status::InvalidObject;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    status_ = other.status_;
    other.fd_ = -1;
    other.status_ = Status::InvalidObject;
  }
  return *this;
}

File::~File() { close(); }

std::optional<size_t> File::read(void* buffer, size_t n) {
  if (fd_ < 0 || detail::shouldFail("fs.read")) return std::nullopt;
  return readFully(fd_, static_cast<char*>(buffer), n);
}

std::optional<size_t> File::write(const void* buffer, size_t n) {
  if (fd_ < 0 || detail::shouldFail("fs.write")) return std::nullopt;
  size_t want = detail::shouldFail("fs.write.short") ? n / 2 : n;
  const char* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < want) {
    ssize_t r = ::write(fd_, bytes + done, want - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  if (done == 0 && want > 0) return std::nullopt;
  return done;
}

Status File::close() {
  if (fd_ < 0) return Status::Ok;
  int r = ::close(fd_);
  fd_ = -1;
  --openFiles();
  return r == 0 ? Status::Ok : Status::IoError;
}

bool detail::equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool detail::processRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH); }

std::optional<std::string> detail::readWholeFile(const std::string& path) {
  Status status;
  int fd = openRegular(path, O_RDONLY, status);
  if (fd < 0) return std::nullopt;
  std::string content;
  char chunk[4096];
  for (;;) {
    std::optional<size_t> got = readFully(fd, chunk, sizeof chunk);
    if (!got) {
      ::close(fd);
      return std::nullopt;
    }
    content.append(chunk, *got);
    if (*got < sizeof chunk) break;
  }
  ::close(fd);
  return content;
}

}  // namespace host
