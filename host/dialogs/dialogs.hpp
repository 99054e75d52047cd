// The updater's dialogs: question and message boxes, the folder chooser and modeless dialogs
// built from the templates the host holds (the progress dialog 102).
//
// Three backends, chosen on first use: the scripted one when HOST_DIALOG_SCRIPT names an answer
// file (or a test installs a script), the fallback when the program runs headless or no display
// can be opened (boxes printed to standard error, questions answered No, the chooser cancelled),
// and GTK 3 otherwise. All text is UTF-8 and shown literally; "\r\n" and "\n" break lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/system/handle.hpp"
#include "host/system/status.hpp"

namespace host::ui {

enum class Answer { Yes, No, Ok, Failed };
enum class Icon { Information, Warning, Error };

// A modal yes/no question without owner, kept above other windows. Closing it answers No;
// a box that cannot be shown answers Failed. Injection: ui.box.
Answer questionBox(std::string_view caption, std::string_view text);

// A modal box with one OK button; closing it answers Ok. Injection: ui.box.
Answer messageBox(std::string_view caption, std::string_view text, Icon icon);

// Acts on the open folder chooser (from inside its hooks).
class PickerHandle {
 public:
  virtual ~PickerHandle() = default;
  virtual void setTitle(std::string_view text) = 0;
  virtual void setSelection(const std::string& path) = 0;
  virtual void setStatusText(std::string_view text) = 0;
};

struct PickRequest {
  std::string prompt;       // shown above the folders
  std::string root;         // not supported: must be empty
  std::string initialPath;  // selected when the chooser opens; empty for none
};

struct PickHooks {
  std::function<void(PickerHandle&)> initialised;                            // once, when it opens
  std::function<void(PickerHandle&, const std::string&)> selectionChanged;  // path, or "" without one
};

struct PickResult {
  enum class Kind { Chosen, Cancelled, Unavailable };
  Kind kind = Kind::Cancelled;
  std::string path;  // Chosen: an absolute local folder path
};

// A modal chooser of local folders. An exception thrown by a hook ends the chooser and is
// rethrown from here. Injection: ui.picker (Unavailable).
PickResult pickFolder(const PickRequest& request, const PickHooks& hooks);

enum class DialogMessage { Init, Close };

struct DialogTag;
class Dialog;
using DialogProc = int (*)(Dialog dialog, DialogMessage message);

// A modeless dialog made from a template; a copy refers to the same dialog.
class Dialog {
 public:
  Dialog() = default;
  explicit Dialog(Handle<DialogTag> h) : h_(h) {}

  // Replaces a control's text and shows it before returning; an unknown id fails.
  Status setItemText(int id, std::string_view text) const;
  // The unsigned decimal text of n.
  Status setItemUInt(int id, unsigned n) const;
  // Keeps the dialog drawn during long work between changes (repaints when it was not painted
  // lately); changes nothing and records nothing.
  Status refresh() const;
  // Calls the dialog procedure with Close, synchronously.
  Status sendClose() const;
  // Hides and destroys the dialog; every handle to it becomes invalid.
  Status end(int result) const;

  bool valid() const;
  explicit operator bool() const { return static_cast<bool>(h_); }
  Handle<DialogTag> handle() const { return h_; }

 private:
  Handle<DialogTag> h_;
};

// Creates the dialog of a template (visible, centred, not modal, no close button); the
// procedure receives Init. A null dialog on failure. Injection: ui.dialog.create.
Dialog createDialog(int templateId, DialogProc proc);

enum class BackendKind { Gtk, Scripted, Fallback };
// The backend in use (chosen on first use).
BackendKind activeBackend();

}  // namespace host::ui
