// The `game` program: the host picks its backend, then the game runs.
#include "host/system/backend.hpp"
#include "host/system/clock.hpp"
#include "platform/win_main.hpp"

int main() {
  const host::Backend backend = host::backendFromEnvironment();
  host::start(backend);
  // A headless run has no real time: each clock read moves the fake clock by 1 ms, so that the
  // picture scenes' waits for their next frame end.
  if (backend == host::Backend::Headless) host::test::setAutoAdvance(1);
  return WinMain();
}
