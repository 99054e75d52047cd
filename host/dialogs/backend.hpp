// The interface each dialog backend implements (GTK, scripted, fallback); dialogs.cpp picks one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/dialogs/dialogs.hpp"
#include "host/dialogs/templates.hpp"

namespace host::ui::detail {

// The widgets of one modeless dialog.
class DialogWidgets {
 public:
  virtual ~DialogWidgets() = default;
  virtual void setText(int id, std::string_view text, bool number) = 0;
  virtual void refresh() {}
  virtual void closed() {}
  virtual void ended(int result) = 0;
  virtual bool saveShot(const std::string&) { return false; }
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual BackendKind kind() const = 0;
  virtual Answer question(std::string_view caption, std::string_view text) = 0;
  virtual Answer message(std::string_view caption, std::string_view text, Icon icon) = 0;
  virtual PickResult pick(const PickRequest& request, const PickHooks& hooks) = 0;
  // Null when the dialog cannot be made.
  virtual std::unique_ptr<DialogWidgets> createDialog(const DialogTemplate& t) = 0;
};

std::unique_ptr<Backend> makeFallbackBackend();
// Null when no display can be opened.
std::unique_ptr<Backend> makeGtkBackend();
std::unique_ptr<Backend> makeScriptedBackend(std::vector<std::string> answers, bool echoToStderr);
// Reads an answer file, one answer per line (blank lines skipped); false when unreadable.
bool readScriptFile(const std::string& path, std::vector<std::string>& answers);

// "\r\n" and a lone "\r" become "\n" (how the boxes show line breaks).
std::string displayText(std::string_view text);

}  // namespace host::ui::detail
