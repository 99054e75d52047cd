// Test hooks of the dialogs: the scripted backend with its transcript, and the display
// responder that answers real GTK dialogs (display tests and screenshots).
#pragma once

#include <string>
#include <vector>

#include "host/dialogs/dialogs.hpp"

namespace host::ui::test {

// Switches to the scripted backend with these answers, consumed in order, one per box or
// chooser: "yes", "no", "ok", "cancel" or "folder PATH" (a relative PATH is taken from the
// current directory). A call whose answer does not fit is an error (see scriptErrors) and is
// treated as a box that could not be shown.
void useScript(std::vector<std::string> answers);

// One recorded call of the scripted backend.
struct Entry {
  std::string kind;     // question, message, picker.open, picker.title, picker.select,
                        // picker.status, picker.result, dialog.create, dialog.text,
                        // dialog.int, dialog.close, dialog.end
  std::string detail;   // answer, icon, control id, result ...
  std::string caption;
  std::string text;
};

const std::vector<Entry>& transcript();
// The transcript as lines: kind [detail] [caption="..."] [text="..."]; inside the quotes CR, LF,
// the double quote and the backslash are escaped as in C.
std::vector<std::string> transcriptLines();
std::string formatEntry(const Entry& e);
// Calls whose answer did not fit, and answers left over when checked.
std::vector<std::string> scriptErrors();
size_t answersLeft();

// Forces a backend (the display tests use Gtk); false when it cannot start.
bool useBackend(BackendKind kind);

// With a display: every modal box or chooser is answered by itself after it is shown (Yes, Ok,
// or the given folder; Cancel without one), saving a PNG of it first when shotDir is not empty
// (<shotDir>/<n>-<kind>.png). With `keyboard`, the chooser is left to keys a test types
// through the display, as a user would; one still open 30 s later is cancelled.
struct Responder {
  std::string folder;
  std::string shotDir;
  bool keyboard = false;
};
void setResponder(Responder responder);
void clearResponder();
// Saves a PNG of a modeless dialog (display backend only).
bool saveShot(Dialog dialog, const std::string& path);

}  // namespace host::ui::test
