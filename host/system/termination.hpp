// How the program ends when it is asked to from outside (SIGTERM, SIGINT, SIGHUP) or loses its
// display. Installed by the game's real backend; the updater keeps the system's defaults but for
// SIGPIPE, which both programs ignore (ignoreBrokenPipe).
//
// A quit signal in play is only noted: the window's message pump turns it into the window's
// close, the game's own quit path, and the program returns 128 + the signal's number. A second
// signal, a signal while a modal box is up, or a quit path that has not ended the process within
// kQuitGraceSeconds ends the process at once with _exit: no exit handler or static destructor
// runs, so nothing waits on a lock, a thread or a dead display. A modal box may run in a process
// of its own (SDL's box on X forks one); that process is killed and reaped first, and dies with
// the program in any case.
//
// The ending is one-shot: the first thread to end the process writes its line and exits; any
// other that reaches an ending meanwhile (the X error handler while a watcher ends the game, a
// signal) waits for it and writes nothing.
//
// Everything the signal handlers touch is async-signal-safe; checking for a pending signal
// costs one atomic load.
#pragma once

namespace host {

// The quit signal received so far, 0 for none. The game's main returns 128 + it.
int quitSignal();

// Ignores SIGPIPE for the whole process, so that a write to a closed pipe or socket (the
// display's connection once the server is gone) fails with EPIPE instead of killing the
// program, and the program's own ending for that failure runs. Called first in the game's and
// the updater's main; tools that stop when their output is closed keep the default.
void ignoreBrokenPipe();

}  // namespace host

namespace host::detail {

inline constexpr unsigned kQuitGraceSeconds = 2;

// Installs the handlers of SIGTERM, SIGINT and SIGHUP (and the grace timer's SIGALRM) and the
// fork hook of modal boxes. Idempotent.
void installQuitSignals();

// Whether this process is a modal box's own child (forked while a ModalScope was open).
bool inModalChild();

// Writes `line` and a line break to standard error and ends the process with `status` at once:
// no exit handler, no static destructor. Where another thread already ends the process, waits
// for it instead and writes nothing. Async-signal-safe.
[[noreturn]] void endProcessNow(const char* line, int status);

// Kills and reaps the processes of the modal box now open (if any), then ends the process as
// endProcessNow does. For a watcher that finds the display gone while a box is up.
[[noreturn]] void endWithModalBox(const char* line, int status);

// Open while the calling thread shows a modal box. Opening one with a quit signal pending ends
// the process at once; a quit signal while it is open does the same, after killing and reaping
// the children the box's thread forked. Children forked while it is open die with the process.
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace host::detail
