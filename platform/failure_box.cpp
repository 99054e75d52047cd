// The boxes a failing step shows.
#include "platform/failure_box.hpp"

#include "host/system/message_box.hpp"
#include "platform/graphics_device.hpp"

bool ShowFailure(const char* message, const char* caption) {
  host::messageBox(message, caption, host::BoxStyle::Topmost);
  return false;
}

bool ShowWarning(const char* message) { return ShowFailure(message, "警告"); }

bool ShutdownAndWarn(const char* message) {
  // Torn down first so that the box can open on the normal desktop instead of the exclusive
  // full-screen mode; the teardown's result is ignored.
  ShutdownProgram();
  return ShowWarning(message);
}
