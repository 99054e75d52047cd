#include "host/system/updater_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/system/testing.hpp"
#include "host/system/updater_process.hpp"

namespace host::ufs {
namespace {

// An owned file descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  ~Fd() { reset(); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool failWith(int code) {
  setLastError(static_cast<uint32_t>(code));
  return false;
}

bool validUtf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0, size = s.size();
  while (i < size) {
    unsigned char c = p[i];
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= size) return false;
    for (size_t k = 1; k <= n; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Opens the folder that holds the last component of a relative path, walking each component
// without following links. Refuses a leading '/', empty, "." and ".." components.
Fd openParent(const Tree& tree, const std::string& relative, std::string& leaf) {
  if (!tree) {
    failWith(EBADF);
    return Fd();
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t slash = relative.find('/', start);
    std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") {
      failWith(EINVAL);
      return Fd();
    }
    parts.push_back(std::move(part));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  leaf = parts.back();
  Fd dir(::openat(tree.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (size_t i = 0; dir && i + 1 < parts.size(); ++i)
    dir = Fd(::openat(dir.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir) failWith(errno);
  return dir;
}

bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string temporaryName() {
  static std::atomic<uint32_t> counter{0};
  static const uint32_t seed = static_cast<uint32_t>(::getpid()) * 2654435761u;
  uint32_t n = ++counter;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%u-%08x", kTemporaryPrefix, static_cast<unsigned>(::getpid()),
                (seed ^ (n * 0x9E3779B9u)) + n);
  return buf;
}

// Copies the data, permission bits and modification time of src into a new temporary file in
// dir, flushed to disk. Returns the temporary name, or empty on failure (nothing left behind).
std::string writeTemporary(int src, const struct stat& st, int dir) {
  std::string tmp;
  Fd out;
  for (int attempt = 0; attempt < 100 && !out; ++attempt) {
    tmp = temporaryName();
    out = Fd(::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out && errno != EEXIST) break;
  }
  if (!out) {
    failWith(errno);
    return {};
  }
  bool good = true;
  std::vector<char> buffer(1 << 18);
  int64_t copied = 0;
  while (good) {
    ssize_t r = ::read(src, buffer.data(), buffer.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      good = failWith(errno);
      break;
    }
    if (r == 0) break;
    if (!writeAll(out.get(), buffer.data(), static_cast<size_t>(r))) {
      good = failWith(errno);
      break;
    }
    copied += r;
    if (copied > 0 && detail::shouldFail("ufs.copy.midway")) good = failWith(EIO);
  }
  if (good && st.st_size == 0 && detail::shouldFail("ufs.copy.midway")) good = failWith(EIO);
  if (good && ::fchmod(out.get(), st.st_mode & 0777) != 0) good = failWith(errno);
  if (good) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out.get(), times) != 0) good = failWith(errno);
  }
  if (good && ::fsync(out.get()) != 0) good = failWith(errno);
  if (good && ::close(out.release()) != 0) good = failWith(errno);
  if (good) return tmp;
  out.reset();
  uint32_t code = lastError();
  ::unlinkat(dir, tmp.c_str(), 0);
  setLastError(code);
  return {};
}

}  // namespace

Tree::Tree(Tree&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) { other.fd_ = -1; }

Tree& Tree::operator=(Tree&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Tree::~Tree() {
  if (fd_ >= 0) ::close(fd_);
}

uint8_t entryKind(const std::string& path) {
  if (detail::shouldFail("ufs.attributes")) {
    failWith(EIO);
    return KindNone;
  }
  std::string p = path;
  bool trailing = false;
  while (p.size() > 1 && p.back() == '/') {
    p.pop_back();
    trailing = true;
  }
  struct stat st;
  if (p.empty() || ::lstat(p.c_str(), &st) != 0) {
    failWith(p.empty() ? ENOENT : errno);
    return KindNone;
  }
  uint8_t kind;
  if (S_ISDIR(st.st_mode))
    kind = KindFolder;
  else if (S_ISREG(st.st_mode) && !trailing)
    kind = KindFile;
  else if (trailing && !S_ISDIR(st.st_mode)) {
    failWith(ENOTDIR);
    return KindNone;
  } else
    return KindSpecial;
  if ((st.st_mode & S_IWUSR) == 0 || ::access(p.c_str(), W_OK) != 0) kind |= KindReadOnly;
  size_t slash = p.find_last_of('/');
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") kind |= KindHidden;
  return kind;
}

Listing listFolder(const std::string& path) {
  Listing out;
  if (detail::shouldFail("ufs.list")) {
    failWith(EACCES);
    out.result = ListResult::Unreadable;
    return out;
  }
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    int e = errno;
    failWith(e);
    out.result = (e == ENOENT || e == ENOTDIR || e == ELOOP) ? ListResult::Missing : ListResult::Unreadable;
    return out;
  }
  DIR* d = ::fdopendir(fd);
  if (!d) {
    failWith(errno);
    ::close(fd);
    out.result = ListResult::Unreadable;
    return out;
  }
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool valid = validUtf8(name);
    out.names.push_back(Name{std::move(name), valid});
  }
  int readError = errno;
  ::closedir(d);
  if (readError != 0) {
    failWith(readError);
    out.names.clear();
    out.result = ListResult::Unreadable;
    return out;
  }
  std::sort(out.names.begin(), out.names.end(), [](const Name& a, const Name& b) { return a.bytes < b.bytes; });
  out.result = ListResult::Ok;
  return out;
}

std::optional<Tree> openTree(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) {
    failWith(errno);
    return std::nullopt;
  }
  std::string canonical = real;
  std::free(real);
  int fd = ::open(canonical.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    failWith(errno);
    return std::nullopt;
  }
  return Tree(std::move(canonical), fd);
}

bool within(const Tree& inner, const Tree& outer) {
  const std::string& a = inner.path();
  const std::string& b = outer.path();
  if (a == b || b == "/") return true;
  return a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '/';
}

Status checkKeyFile(const Tree& tree, const std::string& relativePath) {
  std::string leaf;
  Fd dir = openParent(tree, relativePath, leaf);
  if (!dir) return Status::NotFound;
  struct stat st;
  if (::fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    failWith(errno);
    return Status::NotFound;
  }
  if (!S_ISREG(st.st_mode)) {
    failWith(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return Status::NotFound;
  }
  Fd f(::openat(dir.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!f) {
    failWith(errno);
    return Status::Failed;
  }
  // No Linux counterpart of "held open by another program": only tests produce it.
  if (detail::shouldFail("ufs.keyFile.heldOpen")) {
    failWith(EBUSY);
    return Status::Failed;
  }
  return Status::Ok;
}

CreateResult createFolder(const Tree& tree, const std::string& relativePath) {
  if (detail::shouldFail("ufs.createFolder")) {
    failWith(EIO);
    return CreateResult::Failed;
  }
  std::string leaf;
  Fd dir = openParent(tree, relativePath, leaf);
  if (!dir) return CreateResult::Failed;
  if (::mkdirat(dir.get(), leaf.c_str(), 0777) == 0) return CreateResult::Created;
  int e = errno;
  struct stat st;
  if (e == EEXIST && ::fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
    return CreateResult::AlreadyFolder;
  failWith(e);
  return CreateResult::Failed;
}

Status copyFile(const Tree& srcTree, const std::string& srcRelative, const Tree& dstTree,
                const std::string& dstRelative) {
  if (detail::shouldFail("ufs.copy")) {
    failWith(EIO);
    return Status::Failed;
  }
  std::string srcLeaf, dstLeaf;
  Fd srcDir = openParent(srcTree, srcRelative, srcLeaf);
  if (!srcDir) return Status::NotFound;
  Fd src(::openat(srcDir.get(), srcLeaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!src) {
    failWith(errno);
    return Status::NotFound;
  }
  struct stat st;
  if (::fstat(src.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    failWith(EINVAL);
    return Status::InvalidArgument;
  }
  Fd dstDir = openParent(dstTree, dstRelative, dstLeaf);
  if (!dstDir) return Status::NotFound;
  struct stat existing;
  if (::fstatat(dstDir.get(), dstLeaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(existing.st_mode)) {
    failWith(EISDIR);
    return Status::Failed;
  }
  std::string tmp = writeTemporary(src.get(), st, dstDir.get());
  if (tmp.empty()) return Status::IoError;
  if (::renameat(dstDir.get(), tmp.c_str(), dstDir.get(), dstLeaf.c_str()) != 0) {
    int e = errno;
    ::unlinkat(dstDir.get(), tmp.c_str(), 0);
    failWith(e);
    return Status::Failed;
  }
  ::fsync(dstDir.get());
  return Status::Ok;
}

}  // namespace host::ufs
