// The updater's entry: chooses the host backend (HOST_BACKEND=headless runs without a display)
// and runs the update.
#include "host/system/backend.hpp"
#include "updater/UpdatePatch.hpp"

int main() {
  host::start(host::backendFromEnvironment());
  return WinMain(nullptr);
}
