/*
 * Finds files whose names may differ in letter case from the path given, and reads and writes them
 * through owned descriptors. The public openers go through File::open, which resolves the path
 * with resolvePath and hands the result to openRegular. openFiles counts the descriptors held by
 * File objects: open adds one, close takes one off, and a move hands the descriptor over, so it is
 * never counted twice. detail::readWholeFile stays outside that count and the injections, as it
 * opens and closes its own descriptor.
 */
#include "host/system/file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// lstat looks at the entry itself, so a symbolic link counts as present even when its target is
// gone.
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
    // readdir gives entries in no fixed order, so the lowest name is kept: of "data" and "DATA"
    // the result is "DATA", as upper case sorts first. The name is copied because the next readdir
    // may overwrite it.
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

// Splits at '/' and drops empty pieces, so "/a//b/" gives "a" and "b"; the leading slash is lost
// here and resolvePath puts it back. The views point into the caller's path.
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
  // The type is checked on the open descriptor, not on the path, so the file checked is the file
  // used.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    status = Status::Failed;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  status = Status::Ok;
  return fd;
}

// Reads from the position until n bytes or the end of the file; empty on an I/O error.
std::optional<size_t> readFully(int fd, char* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::read(fd, buffer + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return std::nullopt;
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

}  // namespace

std::optional<std::string> resolvePath(std::string_view path, ResolveFor purpose) {
  if (path.empty()) return std::nullopt;
  std::string exact(path);
  if (entryExists(exact)) return exact;

  // With data/bgm.wav on disk, "Data/BGM.wav" misses as a whole; "Data" then folds to "data", and
  // the next component is looked up in that folder, giving "data/bgm.wav".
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
      // Reached only after the exact and the folded search both failed, so a create reuses an
      // existing file whose name differs just in case.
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

Status File::writeStart(std::string_view path, const void* data, size_t n) {
  File file = openWriteAlways(path);
  if (!file) return file.status();
  // One call at offset 0: a record within one page goes in whole or not at all, even when the
  // process is killed meanwhile. Only a short count without an error leads to a second call.
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  bool failed = detail::shouldFail("fs.write");
  // With the short-write injection the first call asks for half, rounded up so that it still makes
  // progress: for n = 5 it asks for 3 bytes, then want becomes 5 and the second call writes 2 at
  // offset 3.
  size_t want = !failed && detail::shouldFail("fs.write.short") ? (n + 1) / 2 : n;
  while (!failed && done < n) {
    const ssize_t r = ::pwrite(file.fd_, bytes + done, want - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    // Zero counts as a failure too; otherwise the loop could repeat without progress.
    if (r <= 0) failed = true;
    else done += static_cast<size_t>(r);
    want = n;
  }
  if (!failed && (detail::shouldFail("fs.sync") || ::fdatasync(file.fd_) != 0)) failed = true;
  const bool closed = file.close() == Status::Ok;
  return !failed && closed ? Status::Ok : Status::IoError;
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
  // An error after some bytes shows up as a short count; the empty result is kept for nothing
  // written at all. A request for 0 bytes returns 0.
  if (done == 0 && want > 0) return std::nullopt;
  return done;
}

Status File::close() {
  if (fd_ < 0) return Status::Ok;
  int r = ::close(fd_);
  // Cleared whatever close returned: Linux releases the descriptor number even when close reports
  // an error, so a second close could hit a file opened since.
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
    // readFully stops short only at the end of the file. A file of exactly 4096 bytes takes a
    // second round, which reads 0 bytes.
    if (*got < sizeof chunk) break;
  }
  ::close(fd);
  return content;
}

}  // namespace host
