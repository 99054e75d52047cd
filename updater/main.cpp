// The updater's entry: chooses the host backend (HOST_BACKEND=headless runs without a display)
// and runs the update.
#include "host/system/backend.hpp"
#include "host/system/termination.hpp"
#include "updater/UpdatePatch.hpp"

int main() {
  // A lost display shows first as a failed write to its connection: GTK's ending runs.
  host::ignoreBrokenPipe();
  host::start(host::backendFromEnvironment());
  return WinMain(nullptr);
}
