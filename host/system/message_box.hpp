// The game's message box: one OK button, modal, no owner.
//
// Headless: every box is captured for tests and returns at once. Real: host/window installs
// SDL's box through the hook below; with no hook, or when the hook cannot show a box (no
// display), the caption and text go to standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class BoxStyle { Plain, Topmost };

// Text and caption are CP932 bytes; they are shown as UTF-8 (undecodable bytes as U+FFFD).
// Blocks until the box is dismissed.
void messageBox(std::string_view textCp932, std::string_view captionCp932, BoxStyle style = BoxStyle::Plain);

struct CapturedBox {
  int sequence = 0;  // 1 for the first box since the last reset
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  BoxStyle style = BoxStyle::Plain;
};

namespace test {
// The boxes shown by the headless backend since the last reset, in order.
const std::vector<CapturedBox>& messageBoxes();
}  // namespace test

namespace detail {
// Shows a box in the real backend; returns false when it could not be shown.
using MessageBoxHook = std::function<bool(const std::string& textUtf8, const std::string& captionUtf8, BoxStyle)>;
// Installed once by host/window; an empty hook removes it. Kept across test resets.
void setMessageBoxHook(MessageBoxHook hook);
}  // namespace detail

}  // namespace host
