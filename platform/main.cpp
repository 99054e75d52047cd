// The `game` program: the host picks its backend, then the game runs.
#include "host/system/backend.hpp"
#include "host/system/clock.hpp"
#include "host/system/termination.hpp"
#include "platform/win_main.hpp"

int main() {
  // A lost display shows first as a failed write to its connection: the game's own ending runs.
  host::ignoreBrokenPipe();
  const host::Backend backend = host::backendFromEnvironment();
  host::start(backend);
  // A headless run has no real time: each clock read moves the fake clock by 1 ms, so that the
  // picture scenes' waits for their next frame end.
  if (backend == host::Backend::Headless) host::test::setAutoAdvance(1);
  const int code = WinMain();
  // Ended by SIGTERM, SIGINT or SIGHUP: the shell's convention for a program a signal ended.
  if (const int sig = host::quitSignal()) return 128 + sig;
  return code;
}
