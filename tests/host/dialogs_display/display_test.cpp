// Smoke test of the GTK dialogs on a real (virtual) display: each box, the chooser and the
// progress dialog open, are answered and close. HOST_DIALOG_SHOTS=DIR saves a PNG of each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/dialogs/dialogs.hpp"
#include "host/dialogs/testing.hpp"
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

}  // namespace
