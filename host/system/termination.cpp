#include "host/system/termination.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

std::atomic<int> s_signal{0};         // the first quit signal
std::atomic<int> s_modalDepth{0};     // open modal scopes
std::atomic<pid_t> s_modalThread{0};  // the thread that shows the box
std::atomic<pid_t> s_forkingParent{0};
std::atomic<bool> s_inModalChild{false};
std::atomic<pid_t> s_endingThread{0};  // the thread that ends the process, once one does

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

void writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Claims the ending of the process for the calling thread. Another thread that gets here
// meanwhile waits for the first to end the process, writing nothing, and never returns.
void claimEnding() {
  const pid_t self = ::gettid();
  pid_t none = 0;
  if (s_endingThread.compare_exchange_strong(none, self) || none == self) return;
  for (;;) ::pause();
}

// Ends the process with status at once, unless another thread already does.
[[noreturn]] void endNow(int status) {
  claimEnding();
  ::_exit(status);
}

// "/proc/self/task/<tid>/children" without the allocator or stdio.
void childrenPath(pid_t tid, char* out, size_t size) {
  const char head[] = "/proc/self/task/";
  const char tail[] = "/children";
  char digits[16];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + tid % 10);
    tid /= 10;
  } while (tid > 0 && n < 15);
  size_t at = 0;
  for (const char* c = head; *c && at + 1 < size; ++c) out[at++] = *c;
  while (n > 0 && at + 1 < size) out[at++] = digits[--n];
  for (const char* c = tail; *c && at + 1 < size; ++c) out[at++] = *c;
  out[at] = '\0';
}

// Kills and reaps the processes the box's thread forked (SDL's box on X runs in one); where the
// list cannot be read, they still die with this process (see onFork).
void killBoxChildren() {
  const pid_t tid = s_modalThread.load();
  if (tid <= 0) return;
  char path[64];
  childrenPath(tid, path, sizeof path);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char list[512];
  ssize_t n;
  do {
    n = ::read(fd, list, sizeof list - 1);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return;
  pid_t child = 0;
  for (ssize_t i = 0; i <= n; ++i) {
    const char c = i < n ? list[i] : ' ';
    if (c >= '0' && c <= '9') {
      child = child * 10 + (c - '0');
    } else if (child > 0) {
      ::kill(child, SIGKILL);
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
      child = 0;
    }
  }
}

void onQuitSignal(int sig) {
  if (s_inModalChild.load()) ::_exit(128 + sig);
  if (s_modalDepth.load() > 0) {
    claimEnding();
    killBoxChildren();
    ::_exit(128 + sig);
  }
  int first = 0;
  if (!s_signal.compare_exchange_strong(first, sig)) endNow(128 + first);  // asked again
  ::alarm(detail::kQuitGraceSeconds);
}

void onGraceOver(int) {
  if (const int sig = s_signal.load()) endNow(128 + sig);
}

void beforeFork() { s_forkingParent.store(::getpid()); }

// A child forked while a box is up is the box's own process: it ends with the program.
void onFork() {
  if (s_modalDepth.load() == 0 || s_inModalChild.load()) return;
  s_inModalChild.store(true);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != s_forkingParent.load()) ::_exit(1);  // the program ended before the line above
}

}  // namespace

int quitSignal() { return s_signal.load(std::memory_order_relaxed); }

void ignoreBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }

namespace detail {

void installQuitSignals() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  struct sigaction quit {};
  quit.sa_handler = onQuitSignal;
  sigemptyset(&quit.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quit.sa_mask, sig);
  quit.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    // A signal the starter chose to ignore (nohup, a background job) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &quit, nullptr);
  }
  struct sigaction grace {};
  grace.sa_handler = onGraceOver;
  sigemptyset(&grace.sa_mask);
  grace.sa_flags = SA_RESTART;
  ::sigaction(SIGALRM, &grace, nullptr);
  ::pthread_atfork(beforeFork, nullptr, onFork);
}

bool inModalChild() { return s_inModalChild.load(); }

void endProcessNow(const char* line, int status) {
  claimEnding();
  if (line) {
    writeAll(2, line, std::strlen(line));
    writeAll(2, "\n", 1);
  }
  ::_exit(status);
}

void endWithModalBox(const char* line, int status) {
  claimEnding();
  killBoxChildren();
  endProcessNow(line, status);
}

ModalScope::ModalScope() {
  if (s_modalDepth.load() == 0) s_modalThread.store(::gettid());
  s_modalDepth.fetch_add(1);
  if (const int sig = s_signal.load()) endNow(128 + sig);
}

ModalScope::~ModalScope() {
  if (s_modalDepth.fetch_sub(1) == 1) s_modalThread.store(0);
}

}  // namespace detail
}  // namespace host
