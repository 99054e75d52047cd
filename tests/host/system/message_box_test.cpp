/*
 * Checks where a message box goes on each backend. Callers pass CP932 text, which is converted to
 * UTF-8 before anything else sees it. Headless runs store the boxes in call order, while the real
 * backend offers each box to an installed hook and falls back to standard error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/backend.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"

namespace {

TEST(MessageBox, HeadlessCapturesConvertedBoxesInOrder) {
  host::messageBox("\x83\x5C\x83\x74\x83\x67", "RESULT");
  host::messageBox("bad \x80", "\x83\x47\x83\x89\x81\x5B", host::BoxStyle::Topmost);
  const auto& boxes = host::test::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].sequence, 1);
  EXPECT_EQ(boxes[0].text, "ソフト");
  EXPECT_EQ(boxes[0].caption, "RESULT");
  EXPECT_EQ(boxes[0].style, host::BoxStyle::Plain);
  EXPECT_EQ(boxes[1].sequence, 2);
  // The byte 0x80 has no CP932 decoding, so it arrives as U+FFFD.
  EXPECT_EQ(boxes[1].text, "bad \xEF\xBF\xBD");
  EXPECT_EQ(boxes[1].caption, "エラー");
  EXPECT_EQ(boxes[1].style, host::BoxStyle::Topmost);
  host::test::resetAll();
  EXPECT_TRUE(host::test::messageBoxes().empty());
}

TEST(MessageBox, RealBackendUsesTheHookElseStandardError) {
  host::test::restart(host::Backend::Real);
  std::vector<std::string> shown;
  bool canShow = true;
  host::detail::setMessageBoxHook([&](const std::string& text, const std::string& caption, host::BoxStyle) {
    if (canShow) shown.push_back(caption + "|" + text);
    // The return value tells the host whether the box was shown; false sends it to standard error
    // as "caption: text".
    return canShow;
  });
  testing::internal::CaptureStderr();
  host::messageBox("\x83\x5C", "A");
  canShow = false;
  host::messageBox("no display", "B");
  host::detail::setMessageBoxHook(nullptr);
  host::messageBox("no hook", "C");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, std::vector<std::string>{"A|ソ"});
  EXPECT_EQ(err, "B: no display\nC: no hook\n");
  EXPECT_TRUE(host::test::messageBoxes().empty());
}

}  // namespace
