/*
 * Answers where the running program lies, writes the log through an owned descriptor and turns
 * error codes into Japanese text. Calls that reach the system copy errno into a per-thread code at
 * the point of failure, so later cleanup cannot overwrite it; the caller reads it with lastError()
 * and may pass it to errorText(). Success leaves an older code standing, so the code means
 * something only after a reported failure.
 */
#include "host/system/updater_process.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "host/system/testing.hpp"

namespace host::ufs {
namespace {

// One code per thread: the reset below clears only that of the thread it runs on.
thread_local uint32_t t_lastError = 0;

struct ProcessState {
  std::string programPathOverride;
};

ProcessState& state() {
  static ProcessState s;
  return s;
}

struct Registrar {
  Registrar() {
    detail::registerReset([] {
      state() = ProcessState{};
      t_lastError = 0;
    });
  }
} registrar;

struct ErrorWording {
  int code;
  const char* text;
};

// The host's own wording per code.
constexpr ErrorWording kWordings[] = {
    {0, "この操作を正しく終了しました。"},
    {EPERM, "この操作は許可されていません。"},
    {ENOENT, "指定されたファイルまたはフォルダが見つかりません。"},
    {EIO, "入出力エラーが発生しました。"},
    {EBADF, "無効なハンドルです。"},
    {ENOMEM, "メモリが不足しています。"},
    {EACCES, "アクセスが拒否されました。"},
    {EBUSY, "ファイルは別のプログラムが使用中です。"},
    {EEXIST, "ファイルまたはフォルダは既に存在します。"},
    {EXDEV, "別のデバイスへは移動できません。"},
    {ENOTDIR, "フォルダではありません。"},
    {EISDIR, "フォルダです。"},
    {EINVAL, "パラメータが間違っています。"},
    {EMFILE, "開いているファイルが多すぎます。"},
    {ETXTBSY, "ファイルは実行中です。"},
    {EFBIG, "ファイルが大きすぎます。"},
    {ENOSPC, "ディスクに十分な空き領域がありません。"},
    {EROFS, "読み取り専用のファイルシステムです。"},
    {ENAMETOOLONG, "ファイル名が長すぎます。"},
    {ENOTEMPTY, "フォルダは空ではありません。"},
    {ELOOP, "シンボリックリンクは扱えません。"},
};

}  // namespace

// An injected failure wins over a path set by a test, and that path wins over the real one.
std::string programPath() {
  if (detail::shouldFail("ufs.programPath")) {
    setLastError(EIO);
    return {};
  }
  if (!state().programPathOverride.empty()) return state().programPathOverride;
  std::vector<char> buffer(256);
  while (true) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) {
      setLastError(static_cast<uint32_t>(errno));
      return {};
    }
    // readlink cuts a long path silently and adds no terminator, so a full buffer counts as cut: a
    // path of 256 bytes fills the first buffer and is read again with 512.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// "/a/b" gives "/a/", and "b" gives "".
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::optional<LogFile> LogFile::open(const std::string& path, Mode mode) {
  if (detail::shouldFail("ufs.log.open")) {
    setLastError(EACCES);
    return std::nullopt;
  }
  // O_NONBLOCK keeps the open from waiting on a FIFO without a reader; the type check comes only
  // after the open.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : 0);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    setLastError(static_cast<uint32_t>(errno));
    return std::nullopt;
  }
  // Owns the descriptor from here on, so the early returns below close it.
  LogFile file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    setLastError(EINVAL);
    return std::nullopt;
  }
  // Emptied only once it is known to be a regular file.
  if (mode == Mode::Empty && ::ftruncate(fd, 0) != 0) {
    setLastError(static_cast<uint32_t>(errno));
    return std::nullopt;
  }
  return file;
}

// Returns -1 when closed or when fstat fails, without setting the last error.
int64_t LogFile::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

// "a\nb" goes out as four bytes. A failure part-way leaves the bytes already written in the file.
Status LogFile::writeText(std::string_view text) {
  if (fd_ < 0) return Status::InvalidObject;
  std::string stored;
  stored.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  const char* p = stored.data();
  size_t n = stored.size();
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      setLastError(static_cast<uint32_t>(w < 0 ? errno : EIO));
      return Status::IoError;
    }
    // write may take fewer bytes than asked; the loop goes on with the rest.
    p += w;
    n -= static_cast<size_t>(w);
  }
  return Status::Ok;
}

void LogFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second close, or the destructor after it, do nothing.
  fd_ = -1;
}

uint32_t lastError() { return t_lastError; }

void setLastError(uint32_t code) { t_lastError = code; }

std::optional<std::string> errorText(uint32_t code) {
  for (const ErrorWording& w : kWordings)
    if (static_cast<uint32_t>(w.code) == code) return std::string(w.text);
  return std::nullopt;
}

void test::setProgramPath(std::string path) { state().programPathOverride = std::move(path); }

}  // namespace host::ufs
