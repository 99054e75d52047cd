// The `game` program: the host picks its backend, then the game runs.
#include "host/system/backend.hpp"
#include "platform/win_main.hpp"

int main() {
  host::start(host::backendFromEnvironment());
  return WinMain();
}
