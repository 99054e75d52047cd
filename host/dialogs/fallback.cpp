// The backend without a display: boxes are printed to standard error, questions are answered
// No, the chooser is cancelled, and modeless dialogs exist without showing anything.
#include <cstdio>

#include "host/dialogs/backend.hpp"

namespace host::ui {
namespace {

// displayText returns its own string, so c_str() ends in a null there. The caption is only a view
// and need not end in one, so its length is passed as the precision; an empty caption prints just
// "[folder] ".
void print(const char* kind, std::string_view caption, std::string_view text) {
  std::string shown = detail::displayText(text);
  std::fprintf(stderr, "[%s] %.*s\n%s\n", kind, static_cast<int>(caption.size()), caption.data(), shown.c_str());
}

// Accepts each change and shows nothing. createDialog hands out such an object rather than null,
// which is what the GTK backend returns when it has no window.
class SilentWidgets : public detail::DialogWidgets {
 public:
  void setText(int, std::string_view, bool) override {}
  void ended(int) override {}
};

class FallbackBackend : public detail::Backend {
 public:
  BackendKind kind() const override { return BackendKind::Fallback; }

  Answer question(std::string_view caption, std::string_view text) override {
    print("question", caption, text);
    std::fprintf(stderr, "(no display: answered No)\n");
    return Answer::No;
  }

  Answer message(std::string_view caption, std::string_view text, Icon icon) override {
    print(icon == Icon::Error ? "error" : icon == Icon::Warning ? "warning" : "information", caption, text);
    return Answer::Ok;
  }

  // The hooks parameter is ignored: neither initialised nor selectionChanged runs here, so a
  // caller must not depend on work done inside them. The result carries an empty path.
  PickResult pick(const PickRequest& request, const PickHooks&) override {
    print("folder", "", request.prompt);
    std::fprintf(stderr, "(no display: cancelled)\n");
    return PickResult{PickResult::Kind::Cancelled, {}};
  }

  std::unique_ptr<detail::DialogWidgets> createDialog(const DialogTemplate&) override {
    return std::make_unique<SilentWidgets>();
  }
};

}  // namespace

std::unique_ptr<detail::Backend> detail::makeFallbackBackend() { return std::make_unique<FallbackBackend>(); }

}  // namespace host::ui
