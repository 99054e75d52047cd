/*
 * Converts a box's text and caption to UTF-8 and sends them one of three ways: into the captured
 * list when headless, else to the installed hook, else to standard error when there is no hook or
 * it returns false.
 */
#include "host/system/message_box.hpp"

#include <cstdio>

#include "host/system/backend.hpp"
#include "host/system/codepage.hpp"
#include "host/system/testing.hpp"

namespace host {
namespace {

struct BoxState {
  std::vector<CapturedBox> captured;
  detail::MessageBoxHook hook;
};

BoxState& state() {
  static BoxState s;
  return s;
}

const struct Registrar {
  Registrar() {
    detail::registerReset([] { state().captured.clear(); });
  }
} registrar;

}  // namespace

void messageBox(std::string_view textCp932, std::string_view captionCp932, BoxStyle style) {
  BoxState& s = state();
  std::string text = cp932ToUtf8(textCp932);
  std::string caption = cp932ToUtf8(captionCp932);
  if (headless()) {
    // Taken from the list's size, so clearing the list on a reset starts the numbering at 1 again.
    int sequence = static_cast<int>(s.captured.size()) + 1;
    s.captured.push_back(CapturedBox{sequence, std::move(text), std::move(caption), style});
    return;
  }
  if (s.hook && s.hook(text, caption, style)) return;
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

const std::vector<CapturedBox>& test::messageBoxes() { return state().captured; }

void detail::setMessageBoxHook(MessageBoxHook hook) { state().hook = std::move(hook); }

}  // namespace host
