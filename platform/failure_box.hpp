// The boxes a failing step shows: its message in a topmost box, then false for the step to return.
#pragma once

// Shows `message` under `caption` (none by default) in a topmost box; false.
bool ShowFailure(const char* message, const char* caption = "");
// Shows `message` under "警告" in a topmost box; false.
bool ShowWarning(const char* message);
// Runs the common teardown (ShutdownProgram), then shows `message` under "警告"; false.
bool ShutdownAndWarn(const char* message);
