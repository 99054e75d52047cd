// The scripted and fallback dialog backends and the modeless dialog's handle rules.
#include <gtest/gtest.h>

#include "host/dialogs/dialogs.hpp"
#include "host/dialogs/testing.hpp"
#include "host/system/testing.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace host::ui;

// Checks the dialog calls on two backends that need no display. The scripted tests queue answers,
// make the calls, then compare the transcript, the script errors and the answers left over with
// exact values, so useScript has to come before the calls it feeds. The first fallback test reads
// standard error instead. g_closes is shared by closeProc and the progress dialog test, which sets
// it to 0 before counting.
int g_closes = 0;
// Ends the dialog from inside its own close message, so the handle is already dead when sendClose
// returns. The 7 comes back in the transcript as "dialog.end 7".
int closeProc(Dialog d, DialogMessage m) {
  if (m == DialogMessage::Close) {
    ++g_closes;
    d.end(7);
  }
  return 0;
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryCall) {
  test::useScript({"yes", "no", "ok", "folder /srv/app", "cancel"});
  EXPECT_EQ(activeBackend(), BackendKind::Scripted);
  // The line break, quotes and backslash are there for the transcript, which must keep the call on
  // one line by escaping them.
  EXPECT_EQ(questionBox("Q", "line1\r\nline2 \"quoted\" \\"), Answer::Yes);
  EXPECT_EQ(questionBox("Q", "again"), Answer::No);
  EXPECT_EQ(messageBox("M", "done", Icon::Warning), Answer::Ok);

  std::vector<std::string> seen;
  PickHooks hooks;
  hooks.initialised = [](PickerHandle& h) { h.setTitle("title"); };
  hooks.selectionChanged = [&](PickerHandle& h, const std::string& p) {
    seen.push_back(p);
    h.setStatusText(p);
  };
  // Takes "folder /srv/app": the selection hook runs once with that path before the result. The
  // cancelled pick below runs only the first hook, so its transcript has a title line but no
  // status line.
  PickResult chosen = pickFolder({"prompt", "", ""}, hooks);
  EXPECT_EQ(chosen.kind, PickResult::Kind::Chosen);
  EXPECT_EQ(chosen.path, "/srv/app");
  EXPECT_EQ(seen, std::vector<std::string>{"/srv/app"});
  EXPECT_EQ(pickFolder({"prompt", "", ""}, hooks).kind, PickResult::Kind::Cancelled);

  EXPECT_EQ(test::transcriptLines(),
            (std::vector<std::string>{
                "question yes caption=\"Q\" text=\"line1\\r\\nline2 \\\"quoted\\\" \\\\\"",
                "question no caption=\"Q\" text=\"again\"",
                "message warning ok caption=\"M\" text=\"done\"",
                "picker.open text=\"prompt\"",
                "picker.title text=\"title\"",
                "picker.status text=\"/srv/app\"",
                "picker.result chosen text=\"/srv/app\"",
                "picker.open text=\"prompt\"",
                "picker.title text=\"title\"",
                "picker.result cancelled",
            }));
  EXPECT_TRUE(test::scriptErrors().empty());
}

TEST(ScriptedDialogs, UnexpectedCallsAreErrorsAndFail) {
  // One answer for four calls: the question must leave "ok" for the message after it, and the
  // question, the second message and the picker each add an error, which makes three.
  test::useScript({"ok"});
  EXPECT_EQ(questionBox("Q", "text"), Answer::Failed);  // the next answer is for a message
  EXPECT_EQ(messageBox("M", "text", Icon::Error), Answer::Ok);
  EXPECT_EQ(messageBox("M", "text", Icon::Error), Answer::Failed);  // none left
  EXPECT_EQ(pickFolder({}, {}).kind, PickResult::Kind::Cancelled);
  EXPECT_EQ(test::scriptErrors().size(), 3u);

  // A new script starts a new error list: the three errors above are not among the two expected
  // below.
  test::useScript({"yes", "left over"});
  host::test::injectFailure("ui.box");
  EXPECT_EQ(questionBox("Q", "text"), Answer::Failed);  // a box that cannot be shown takes no answer
  host::test::injectFailure("ui.picker");
  EXPECT_EQ(pickFolder({}, {}).kind, PickResult::Kind::Unavailable);
  EXPECT_EQ(test::answersLeft(), 2u);
  EXPECT_EQ(test::scriptErrors(), (std::vector<std::string>{"answer left over: yes", "answer left over: left over"}));
}

TEST(ScriptedDialogs, ProgressDialogUpdatesCloseAndEnd) {
  test::useScript({});
  g_closes = 0;
  EXPECT_FALSE(createDialog(999, closeProc));
  // The injected failure is used up by one creation, since the same id succeeds right after it.
  host::test::injectFailure("ui.dialog.create");
  EXPECT_FALSE(createDialog(102, closeProc));

  Dialog d = createDialog(102, closeProc);
  ASSERT_TRUE(d.valid());
  EXPECT_EQ(host::test::liveCount("dialog"), 1);
  EXPECT_EQ(d.setItemText(1001, "sub/a.txt"), host::Status::Ok);
  // The largest 32-bit unsigned value, which a signed conversion would print as -1.
  EXPECT_EQ(d.setItemUInt(1004, 4294967295u), host::Status::Ok);
  EXPECT_EQ(d.refresh(), host::Status::Ok);  // shows nothing new: not in the transcript
  EXPECT_EQ(d.setItemText(1002, "x"), host::Status::InvalidArgument);
  // Runs closeProc before it returns, and still reports Ok although the dialog ended during the
  // call. The refused calls after it leave no line in the transcript.
  EXPECT_EQ(d.sendClose(), host::Status::Ok);
  EXPECT_EQ(g_closes, 1);
  EXPECT_FALSE(d.valid());
  EXPECT_EQ(d.setItemText(1001, "x"), host::Status::InvalidObject);
  EXPECT_EQ(d.sendClose(), host::Status::InvalidObject);
  EXPECT_EQ(d.refresh(), host::Status::InvalidObject);
  EXPECT_EQ(Dialog().end(0), host::Status::InvalidObject);
  EXPECT_EQ(host::test::liveCount("dialog"), 0);
  EXPECT_EQ(test::transcriptLines(),
            (std::vector<std::string>{"dialog.create 102", "dialog.text 1001 text=\"sub/a.txt\"",
                                      "dialog.int 1004 text=\"4294967295\"", "dialog.close", "dialog.end 7"}));
}

TEST(FallbackDialogs, DeclineAndCancelWithoutADisplay) {
  ASSERT_TRUE(test::useBackend(BackendKind::Fallback));
  testing::internal::CaptureStderr();
  EXPECT_EQ(questionBox("Caption", "Proceed?\r\nReally?"), Answer::No);
  EXPECT_EQ(messageBox("Caption", "Done", Icon::Information), Answer::Ok);
  EXPECT_EQ(pickFolder({"Choose", "", ""}, {}).kind, PickResult::Kind::Cancelled);
  std::string err = testing::internal::GetCapturedStderr();
  // The carriage return is dropped on the way out: "\r\n" in the question is a plain "\n" on
  // standard error.
  EXPECT_NE(err.find("Proceed?\nReally?"), std::string::npos) << err;
  EXPECT_NE(err.find("Done"), std::string::npos);
  EXPECT_NE(err.find("(no display: cancelled)"), std::string::npos);
}

TEST(FallbackDialogs, HeadlessProgramWithoutScriptUsesTheFallback) {
  EXPECT_EQ(activeBackend(), BackendKind::Fallback);
}

}  // namespace
