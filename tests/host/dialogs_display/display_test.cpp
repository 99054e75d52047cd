// Smoke test of the GTK dialogs on a real (virtual) display: each box, the chooser and the
// progress dialog open, are answered and close. HOST_DIALOG_SHOTS=DIR saves a PNG of each.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/dialogs/dialogs.hpp"
#include "host/dialogs/testing.hpp"
#include "tests/host/dialogs_display/x_keyboard.hpp"
#include "tests/support/private_x_server.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace host::ui;

int endOnClose(Dialog d, DialogMessage m) {
  if (m == DialogMessage::Close) d.end(0);
  return 0;
}

TEST(GtkDialogs, EachDialogOpensIsAnsweredAndCloses) {
  if (!std::getenv("DISPLAY") || !test::useBackend(BackendKind::Gtk)) GTEST_SKIP() << "no display";
  support::TempDir dir;
  dir.makeFolder("アプリ");
  const char* shots = std::getenv("HOST_DIALOG_SHOTS");
  std::string shotDir = shots && *shots ? shots : "";
  test::setResponder({dir.path() + "/アプリ", shotDir});

  EXPECT_EQ(questionBox("テスト アップデートパッチ", "アップデートを開始しますか？\r\n二行目"), Answer::Yes);
  EXPECT_EQ(messageBox("Morvaneアップデートパッチ", "アップデートは次の原因で中断されました。", Icon::Warning),
            Answer::Ok);
  std::vector<std::string> statuses;
  PickHooks hooks;
  hooks.initialised = [](PickerHandle& h) { h.setTitle("フォルダを選択してください"); };
  hooks.selectionChanged = [&](PickerHandle& h, const std::string& p) {
    statuses.push_back(p);
    h.setStatusText(p);
  };
  PickResult picked = pickFolder({"テスト\r\nがインストールされているフォルダを選択してください。", "", ""}, hooks);
  EXPECT_EQ(picked.kind, PickResult::Kind::Chosen);
  EXPECT_EQ(picked.path, dir.path() + "/アプリ");

  Dialog d = createDialog(102, endOnClose);
  ASSERT_TRUE(d.valid());
  EXPECT_EQ(d.setItemText(1005, " / 2"), host::Status::Ok);
  EXPECT_EQ(d.setItemUInt(1004, 1), host::Status::Ok);
  EXPECT_EQ(d.setItemText(1001, "ソフト/表.txt"), host::Status::Ok);
  EXPECT_EQ(d.refresh(), host::Status::Ok);
  if (!shotDir.empty()) {
    EXPECT_TRUE(test::saveShot(d, shotDir + "/4-progress.png"));
  }
  EXPECT_EQ(d.sendClose(), host::Status::Ok);
  EXPECT_FALSE(d.valid());
  test::clearResponder();
}

// Standard error of this process, kept in a file for one scope.
class CapturedErrors {
 public:
  explicit CapturedErrors(const std::string& path) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CapturedErrors() { restore(); }
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

// The chooser as a user meets it, on a display of its own without a window manager: it opens in
// the home folder, a path typed into its location field (Ctrl+L, the path, Enter) chooses that
// folder, and nothing is written to the terminal (no GTK assertion, no warning of a missing
// settings service).
TEST(GtkDialogs, APathTypedIntoTheChooserChoosesThatFolder) {
  if (!support::StartPrivateXServer()) GTEST_SKIP() << "no Xvfb";
  support::TempDir home;
  home.makeFolder("app");
  home.makeFolder("deep/er");
  ::setenv("HOME", home.path().c_str(), 1);
  ::unsetenv("GSETTINGS_BACKEND");  // the program decides, as when a user starts it
  ASSERT_TRUE(test::useBackend(BackendKind::Gtk));
  struct Case {
    std::string typed;
    std::string chosen;
  };
  // Relative to the folder the chooser opens in. (An absolute path typed key by key meets the
  // field's completion of whatever else lies in /tmp; the home folder holds only these.)
  const Case cases[] = {
      {"app", home.path() + "/app"},
      {"deep/er", home.path() + "/deep/er"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    test::setResponder({"", "", true});
    CapturedErrors errors(home.path() + "/errors.txt");
    std::thread keyboard(support::TypeIntoFocusedWindow, c.typed);
    PickResult picked = pickFolder({"フォルダを選択してください。", "", ""}, PickHooks{});
    keyboard.join();
    errors.restore();
    EXPECT_EQ(picked.kind, PickResult::Kind::Chosen);
    EXPECT_EQ(picked.path, c.chosen);
    EXPECT_EQ(home.read("errors.txt"), "");
    test::clearResponder();
  }
}

}  // namespace
