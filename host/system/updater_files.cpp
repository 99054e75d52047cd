#include "host/system/updater_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <thread>

#include "host/system/file.hpp"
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

// Splits a relative path into its components; refuses a leading '/', empty, "." and ".."
// components.
bool splitRelative(const std::string& relative, std::vector<std::string>& parts) {
  parts.clear();
  size_t start = 0;
  while (true) {
    size_t slash = relative.find('/', start);
    std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return failWith(EINVAL);
    parts.push_back(std::move(part));
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// Opens the folder that holds the last component of a relative path, walking each component
// without following links.
Fd openParent(const Tree& tree, const std::string& relative, std::string& leaf) {
  if (!tree) {
    failWith(EBADF);
    return Fd();
  }
  std::vector<std::string> parts;
  if (!splitRelative(relative, parts)) return Fd();
  leaf = parts.back();
  Fd dir(::openat(tree.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (size_t i = 0; dir && i + 1 < parts.size(); ++i)
    dir = Fd(::openat(dir.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir) failWith(errno);
  return dir;
}

std::function<void()>& stepHook() {
  static std::function<void()> hook;
  return hook;
}

struct Registrar {
  Registrar() {
    detail::registerReset([] { stepHook() = nullptr; });
  }
} registrar;

void step() {
  if (stepHook()) stepHook()();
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

// Copies src's data into out. Uses copy_file_range (no trip through user memory; a clone where
// the file system can) and falls back to read and write. Starts the writeback of each chunk as
// soon as it is written; calls waiting between the chunks of a large file.
bool copyData(int src, const struct stat& st, int out, const TreeCopy::Waiting& waiting) {
  constexpr size_t kChunk = size_t{8} << 20;
  bool kernelCopy = true;
  std::vector<char> buffer;
  int64_t copied = 0;
  while (true) {
    if (copied > 0 && waiting) waiting();
    ssize_t n;
    if (kernelCopy) {
      n = ::copy_file_range(src, nullptr, out, nullptr, kChunk, 0);
      bool unsupported = n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                                   errno == EBADF || errno == EPERM);
      // Some file systems answer 0 instead of copying: read them the plain way.
      if (copied == 0 && (unsupported || (n == 0 && st.st_size > 0))) {
        kernelCopy = false;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(1 << 18);
      n = ::read(src, buffer.data(), buffer.size());
      if (n > 0 && !writeAll(out, buffer.data(), static_cast<size_t>(n))) return failWith(errno);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failWith(errno);
    if (n == 0) break;
    if (::sync_file_range(out, copied, n, SYNC_FILE_RANGE_WRITE) != 0 && errno != ESPIPE && errno != EINVAL)
      return failWith(errno);
    copied += n;
    step();
    if (detail::shouldFail("ufs.copy.midway")) return failWith(EIO);
  }
  if (st.st_size == 0 && detail::shouldFail("ufs.copy.midway")) return failWith(EIO);
  return true;
}

// Copies the data, permission bits and modification time of src into a new temporary file in
// dir. Returns the temporary name, or empty on failure (nothing left behind).
std::string writeTemporary(int src, const struct stat& st, int dir, const TreeCopy::Waiting& waiting) {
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
  bool good = copyData(src, st, out.get(), waiting);
  if (good && ::fchmod(out.get(), st.st_mode & 0777) != 0) good = failWith(errno);
  if (good) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out.get(), times) != 0) good = failWith(errno);
  }
  if (good && ::close(out.release()) != 0) good = failWith(errno);
  if (good) return tmp;
  out.reset();
  uint32_t code = lastError();
  ::unlinkat(dir, tmp.c_str(), 0);
  setLastError(code);
  return {};
}

// Syncs file systems on a helper thread, so that copying goes on during a sync and the
// progress dialog stays drawn while one is awaited.
class BackgroundSync {
 public:
  // Starts syncing the file system of each descriptor (they stay open until it ends).
  void start(std::vector<int> fds) {
    if (detail::shouldFail("ufs.sync")) {
      std::promise<int> failed;
      failed.set_value(EIO);
      result_ = failed.get_future();
      return;
    }
    result_ = std::async(std::launch::async, [fds = std::move(fds)] {
      for (int fd : fds)
        if (::syncfs(fd) != 0) return errno;
      return 0;
    });
  }
  bool running() const { return result_.valid(); }
  bool done() const { return running() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  // Waits for the sync, calling waiting now and then; 0 or the error.
  int wait(const TreeCopy::Waiting& waiting) {
    while (result_.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
      if (waiting) waiting();
    return result_.get();
  }

 private:
  std::future<int> result_;
};

}  // namespace

// Temporaries go through three stages: written (batch), syncing (the batch before, synced in the
// background while the next is written) and renamed into place once their sync has ended.
struct TreeCopy::State {
  State(const Tree& source, const Tree& destination, Waiting waitingHook, Limits batchLimits)
      : sources(source), writes(destination), renames(destination), waiting(std::move(waitingHook)),
        limits(batchLimits) {
    // The folders made before the copy are synced with it.
    if (destination) noteFileSystem(destination.fd());
  }
  ~State() {
    if (sync.running()) sync.wait({});
    drop(syncing, 0);
    drop(batch, 0);
  }

  struct Pending {
    std::string destination;  // relative path
    std::string temporary;    // its temporary's name, in the same folder
  };

  FolderChain sources, writes, renames;
  Waiting waiting;
  Limits limits;
  std::vector<Pending> batch, syncing;
  int64_t batchBytes = 0;
  std::map<dev_t, Fd> fileSystems;  // one folder of each file system written to
  BackgroundSync sync;              // after fileSystems: ends before their folders close
  std::string failed;

  // Remembers the file system of a folder that receives a temporary.
  bool noteFileSystem(int dir) {
    struct stat st;
    if (::fstat(dir, &st) != 0) return failWith(errno);
    if (fileSystems.count(st.st_dev)) return true;
    Fd fd(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    if (!fd) return failWith(errno);
    fileSystems.emplace(st.st_dev, std::move(fd));
    return true;
  }

  void startSync() {
    std::vector<int> fds;
    for (auto& [dev, fd] : fileSystems) fds.push_back(fd.get());
    sync.start(std::move(fds));
  }

  // The folder of a waiting temporary. One that cannot be reopened (the process may be out of
  // descriptors) is tried again once the other chains let go of theirs, so that running short of
  // descriptors leaves no temporary behind and no batch renamed in part.
  int pendingFolder(const Pending& pending, std::string& leaf) {
    int dir = renames.parentOf(pending.destination, leaf);
    if (dir >= 0) return dir;
    sources.release();
    writes.release();
    return renames.parentOf(pending.destination, leaf);
  }

  // Removes the temporaries of a stage from index `from` on.
  void drop(std::vector<Pending>& stage, size_t from) {
    uint32_t code = lastError();
    std::string leaf;
    for (size_t i = from; i < stage.size(); ++i) {
      int dir = pendingFolder(stage[i], leaf);
      if (dir >= 0) ::unlinkat(dir, stage[i].temporary.c_str(), 0);
    }
    stage.clear();
    setLastError(code);
  }

  // Ends a running sync and renames what it made durable, in order. On a failure nothing after
  // the failing point goes into place.
  bool settle() {
    if (!sync.running()) return true;
    if (int e = sync.wait(waiting)) {
      failWith(e);
      failed.clear();
      drop(syncing, 0);
      drop(batch, 0);
      return false;
    }
    step();
    std::string leaf;
    for (size_t i = 0; i < syncing.size(); ++i) {
      int dir = pendingFolder(syncing[i], leaf);
      if (dir < 0 || ::renameat(dir, syncing[i].temporary.c_str(), dir, leaf.c_str()) != 0) {
        if (dir >= 0) failWith(errno);
        failed = syncing[i].destination;
        drop(syncing, i);
        drop(batch, 0);
        return false;
      }
      step();
    }
    syncing.clear();
    return true;
  }

  // Hands the written batch to a sync; with `wait`, also renames it before returning.
  bool commit(bool wait) {
    if (!settle()) return false;
    if (!batch.empty()) {
      syncing.swap(batch);
      batchBytes = 0;
      startSync();
    }
    return !wait || settle();
  }
};

TreeCopy::TreeCopy(const Tree& source, const Tree& destination, Waiting waiting)
    : TreeCopy(source, destination, std::move(waiting), Limits{}) {}

TreeCopy::TreeCopy(const Tree& source, const Tree& destination, Waiting waiting, Limits limits)
    : state_(std::make_unique<State>(source, destination, std::move(waiting), limits)) {}

TreeCopy::~TreeCopy() = default;

const std::string& TreeCopy::failedPath() const { return state_->failed; }

Status TreeCopy::copy(const std::string& sourceRelative, const std::string& destinationRelative) {
  State& s = *state_;
  // The files before a failing one stay copied: what waits goes into place first.
  auto fail = [&](Status status) {
    uint32_t code = lastError();
    if (!s.commit(true)) return Status::IoError;
    s.failed = destinationRelative;
    setLastError(code);
    return status;
  };
  if (s.sync.done() && !s.settle()) return Status::IoError;
  if (detail::shouldFail("ufs.copy")) return failWith(EIO), fail(Status::Failed);
  std::string srcLeaf, dstLeaf;
  int srcDir = s.sources.parentOf(sourceRelative, srcLeaf);
  if (srcDir < 0) return fail(Status::NotFound);
  Fd src(::openat(srcDir, srcLeaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!src) return failWith(errno), fail(Status::NotFound);
  struct stat st;
  if (::fstat(src.get(), &st) != 0 || !S_ISREG(st.st_mode)) return failWith(EINVAL), fail(Status::InvalidArgument);
  int dstDir = s.writes.parentOf(destinationRelative, dstLeaf);
  if (dstDir < 0) return fail(Status::NotFound);
  struct stat existing;
  if (::fstatat(dstDir, dstLeaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(existing.st_mode))
    return failWith(EISDIR), fail(Status::Failed);
  if (!s.noteFileSystem(dstDir)) return fail(Status::IoError);
  std::string tmp = writeTemporary(src.get(), st, dstDir, s.waiting);
  if (tmp.empty()) return fail(Status::IoError);
  step();
  s.batch.push_back({destinationRelative, tmp});
  s.batchBytes += st.st_size;
  bool full = s.batch.size() >= s.limits.batchFiles || s.batchBytes >= s.limits.batchBytes;
  if (full && !s.commit(false)) return Status::IoError;
  return Status::Ok;
}

Status TreeCopy::finish() {
  State& s = *state_;
  if (!s.commit(true)) return Status::IoError;
  // The renames and the folders made before the copy.
  s.startSync();
  if (!s.settle()) return Status::IoError;
  return Status::Ok;
}

Status TreeCopy::checkDescriptors() {
  std::vector<Fd> held;
  held.emplace_back(::open("/", O_PATH | O_CLOEXEC));
  while (held.back() && held.size() < kDescriptors)
    held.emplace_back(::fcntl(held.back().get(), F_DUPFD_CLOEXEC, 0));
  if (!held.back()) return failWith(errno), Status::Failed;
  return Status::Ok;
}

bool isTemporaryName(std::string_view name) {
  std::string_view prefix = kTemporaryPrefix;
  if (name.substr(0, prefix.size()) != prefix) return false;
  name.remove_prefix(prefix.size());
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0 || digits > 10 || digits + 9 != name.size() || name[digits] != '-') return false;
  for (char c : name.substr(digits + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool temporaryInUse(std::string_view name) {
  if (!isTemporaryName(name)) return false;
  uint64_t pid = 0;
  for (size_t i = std::string_view(kTemporaryPrefix).size(); name[i] != '-'; ++i)
    pid = pid * 10 + static_cast<uint64_t>(name[i] - '0');
  if (pid == 0 || pid > INT_MAX || static_cast<pid_t>(pid) == ::getpid()) return false;
  // Still in use while its process runs, also one of another user (and wherever that cannot be told).
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

Status removeTemporary(const Tree& tree, const std::string& relativePath) {
  std::string leaf;
  Fd dir = openParent(tree, relativePath, leaf);
  if (!dir) return Status::NotFound;
  struct stat st;
  if (!isTemporaryName(leaf)) return failWith(EINVAL), Status::InvalidArgument;
  if (::fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return failWith(errno), Status::NotFound;
  if (!S_ISREG(st.st_mode)) return failWith(EINVAL), Status::InvalidArgument;
  if (::unlinkat(dir.get(), leaf.c_str(), 0) != 0) return failWith(errno), Status::Failed;
  return Status::Ok;
}

void test::setStepHook(std::function<void()> hook) { stepHook() = std::move(hook); }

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

namespace {

// The kind of an examined entry; writable tells whether it may be written.
uint8_t kindOf(const struct stat& st, bool writable, const std::string& name) {
  uint8_t kind;
  if (S_ISDIR(st.st_mode))
    kind = KindFolder;
  else if (S_ISREG(st.st_mode))
    kind = KindFile;
  else
    return KindSpecial;
  if ((st.st_mode & S_IWUSR) == 0 || !writable) kind |= KindReadOnly;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") kind |= KindHidden;
  return kind;
}

ListResult listingFailure(int e) {
  return (e == ENOENT || e == ENOTDIR || e == ELOOP) ? ListResult::Missing : ListResult::Unreadable;
}

// Lists an open folder through a descriptor of its own (fd stays open and keeps its position).
Listing listOpenFolder(int fd) {
  Listing out;
  int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
  if (!d) {
    failWith(errno);
    if (own >= 0) ::close(own);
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

}  // namespace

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
  if (trailing && !S_ISDIR(st.st_mode)) {
    failWith(ENOTDIR);
    return KindNone;
  }
  size_t slash = p.find_last_of('/');
  return kindOf(st, ::access(p.c_str(), W_OK) == 0, slash == std::string::npos ? p : p.substr(slash + 1));
}

uint8_t entryKind(FolderChain& chain, const std::string& relative) {
  if (detail::shouldFail("ufs.attributes.below")) {
    failWith(EIO);
    return KindNone;
  }
  std::string leaf = ".";
  int dir = relative.empty() ? chain.open("") : chain.parentOf(relative, leaf);
  struct stat st;
  if (dir < 0) return KindNone;
  if (::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    failWith(errno);
    return KindNone;
  }
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return KindSpecial;
  return kindOf(st, ::faccessat(dir, leaf.c_str(), W_OK, 0) == 0, relative.empty() ? std::string() : leaf);
}

Listing listFolder(const std::string& path) {
  if (detail::shouldFail("ufs.list")) {
    failWith(EACCES);
    return Listing{ListResult::Unreadable, {}};
  }
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  Fd fd(::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) {
    int e = errno;
    failWith(e);
    return Listing{listingFailure(e), {}};
  }
  return listOpenFolder(fd.get());
}

Listing listFolder(FolderChain& chain, const std::string& relative) {
  if (detail::shouldFail("ufs.list")) {
    failWith(EACCES);
    return Listing{ListResult::Unreadable, {}};
  }
  int fd = chain.open(relative);
  if (fd < 0) return Listing{listingFailure(static_cast<int>(lastError())), {}};
  return listOpenFolder(fd);
}

FolderChain::FolderChain(const Tree& tree) : root_(tree.fd()), rootError_(tree ? 0 : EBADF) {}

FolderChain::FolderChain(const std::string& rootPath) {
  std::string p = rootPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) rootError_ = errno;
  owned_ = Tree(std::move(p), fd);
  root_ = fd;
}

FolderChain::~FolderChain() { release(); }

void FolderChain::release() {
  for (int fd : fds_) ::close(fd);
  fds_.clear();
  names_.clear();
}

int FolderChain::open(const std::string& relative) {
  if (root_ < 0) return failWith(rootError_), -1;
  std::vector<std::string> parts;
  if (!relative.empty() && !splitRelative(relative, parts)) return -1;
  return openComponents(std::move(parts));
}

int FolderChain::parentOf(const std::string& relative, std::string& leaf) {
  if (root_ < 0) return failWith(rootError_), -1;
  std::vector<std::string> parts;
  if (!splitRelative(relative, parts)) return -1;
  leaf = parts.back();
  parts.pop_back();
  return openComponents(std::move(parts));
}

int FolderChain::openComponents(std::vector<std::string> parts) {
  size_t same = 0;
  while (same < parts.size() && same < names_.size() && parts[same] == names_[same]) ++same;
  // The held folders are the deepest of names_; the shared part goes on from the deepest held
  // one within it, or from the root when none is.
  size_t above = names_.size() - fds_.size();  // the folders of names_ no longer held
  if (same <= above) same = 0;
  while (names_.size() > same) {
    if (!fds_.empty()) {
      ::close(fds_.back());
      fds_.pop_back();
    }
    names_.pop_back();
  }
  for (size_t i = same; i < parts.size(); ++i) {
    // The shallowest goes first, so that no more than kHeldLevels are open even meanwhile.
    if (fds_.size() == kHeldLevels) {
      ::close(fds_.front());
      fds_.pop_front();
    }
    int at = fds_.empty() ? root_ : fds_.back();
    int next = ::openat(at, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return failWith(errno), -1;
    names_.push_back(std::move(parts[i]));
    fds_.push_back(next);
  }
  return fds_.empty() ? root_ : fds_.back();
}

LockResult lockExclusive(const Tree& tree) {
  if (!tree) return failWith(EBADF), LockResult::Unsupported;
  while (::flock(tree.fd(), LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    if (e == EINTR) continue;
    failWith(e);
    return e == EWOULDBLOCK ? LockResult::Busy : LockResult::Unsupported;
  }
  return LockResult::Locked;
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
  TreeCopy copy(srcTree, dstTree);
  Status status = copy.copy(srcRelative, dstRelative);
  return ok(status) ? copy.finish() : status;
}

}  // namespace host::ufs
