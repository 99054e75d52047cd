// The built updater program run headless with an answer file on generated trees: the main
// path and each way it ends early, checked through its dialog transcript and the trees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/updater/support/patch_tree.hpp"

namespace {

struct RunResult {
  int status;
  std::string transcript;  // standard error
};

// Copies the program into the patch folder (it takes "data" from beside itself) and runs it there.
RunResult runUpdater(const support::PatchTree& tree, const std::vector<std::string>& answers) {
  std::filesystem::copy_file(UPDATER_BINARY, tree.patch + "/updater",
                             std::filesystem::copy_options::overwrite_existing);
  std::string script;
  for (const auto& a : answers) script += a + "\n";
  tree.dir.write("answers", script);
  std::string command = "cd '" + tree.patch + "' && HOST_BACKEND=headless HOST_DIALOG_SCRIPT='" + tree.dir.path() +
                        "/answers' ./updater 2>'" + tree.dir.path() + "/stderr'";
  int status = std::system(command.c_str());
  return RunResult{status, tree.dir.read("stderr")};
}

bool has(const std::string& transcript, const std::string& line) {
  return transcript.find("dialog-script: " + line + "\n") != std::string::npos;
}

std::string abortLine(const std::string& message) {
  return "message warning ok caption=\"Morvaneアップデートパッチ\" text=\"アップデートは次の原因で中断されました。\\r\\n\\r\\n" +
         message + "\\r\\n\\r\\nエラーの原因に対処した後にもう一度アップデートを行ってください。\\r\\nOK を押しすと終了します。\\r\\n\"";
}

TEST(UpdaterProgram, UpdatesTheInstallation) {
  support::PatchTree tree;
  tree.data("a.txt", "new a");
  tree.data("obj/room01.x", "new room");
  tree.data("ソフト/表.txt", "表");
  tree.installed("obj/room01.x", "old room");
  tree.installed("keep.txt", "kept");
  RunResult run = runUpdater(tree, {"yes", "folder " + tree.app, "ok"});
  EXPECT_EQ(run.status, 0);
  for (const char* line : {"dialog.create 102", "dialog.text 1005 text=\" / 3\"", "dialog.int 1004 text=\"0\"",
                           "dialog.text 1001 text=\"ソフト/表.txt\"", "dialog.int 1004 text=\"3\"", "dialog.end 0"})
    EXPECT_TRUE(has(run.transcript, line)) << line << "\n" << run.transcript;
  EXPECT_NE(run.transcript.find("message information ok caption=\"テスト アップデートパッチ\""), std::string::npos);
  EXPECT_EQ(tree.listing("app"), (std::vector<std::string>{"a.txt=new a", "game=old game", "keep.txt=kept", "obj/",
                                                            "obj/room01.x=new room", "ソフト/", "ソフト/表.txt=表"}));
}

struct Case {
  const char* what;
  std::function<void(const support::PatchTree&)> prepare;
  std::function<std::vector<std::string>(const support::PatchTree&)> answers;
  std::function<std::string(const support::PatchTree&)> message;  // as escaped in the transcript
};

TEST(UpdaterProgram, EndsEarlyWithTheMessageAndTheInstallationUnchanged) {
  auto pickApp = [](const support::PatchTree& t) { return std::vector<std::string>{"yes", "folder " + t.app, "ok"}; };
  auto fixed = [](const char* m) { return [m](const support::PatchTree&) { return std::string(m); }; };
  const Case cases[] = {
      {"declined", [](const auto&) {}, [](const auto&) { return std::vector<std::string>{"no", "ok"}; },
       fixed("ユーザーによってアップデートは中断されました。")},
      {"chooser cancelled", [](const auto&) {},
       [](const auto&) { return std::vector<std::string>{"yes", "cancel", "ok"}; },
       fixed("アップデート先フォルダの取得に失敗しました。")},
      {"no update.ini", [](const auto& t) { std::filesystem::remove(t.patch + "/update.ini"); },
       [](const auto&) { return std::vector<std::string>{"ok"}; }, fixed("初期化ファイルの読み込みに失敗しました。")},
      {"no key file", [](const auto& t) { std::filesystem::remove(t.app + "/game"); }, pickApp,
       [](const auto& t) {
         return "選択したフォルダ\\r\\n" + t.app + "/ には\\r\\ngame が存在しません。\\r\\ngame が存在するフォルダを選択してください。";
       }},
      {"link in the source",
       [](const auto& t) { std::filesystem::create_symlink("/etc", t.patch + "/data/etc"); }, pickApp,
       fixed("アップデートファイルの列挙に失敗しました。")},
      {"chosen folder inside the source", [](const auto& t) { t.data("app/game", "key"); },
       [](const auto& t) { return std::vector<std::string>{"yes", "folder " + t.patch + "/data/app", "ok"}; },
       fixed("アップデートファイルの列挙に失敗しました。")},
      {"read-only file",
       [](const auto& t) {
         t.installed("a.txt", "old");
         t.readOnly("app/a.txt");
       },
       pickApp,
       [](const auto& t) {
         return "アップデート先のファイル\\r\\n" + t.app +
                "/a.txt\\r\\nは読み取り専用です。\\r\\n読み取り専用を解除してもう一度パッチを実行してください。";
       }},
      {"file where a folder goes", [](const auto& t) { t.installed("sub", "a file"); }, pickApp,
       [](const auto& t) { return "フォルダ\\r\\n" + t.app + "/sub\\r\\nの作成に失敗しました。"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::PatchTree tree;
    tree.data("a.txt", "new");
    tree.data("sub/b.txt", "new");
    c.prepare(tree);
    auto before = tree.listing("app");
    RunResult run = runUpdater(tree, c.answers(tree));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has(run.transcript, abortLine(c.message(tree)))) << run.transcript;
    EXPECT_EQ(run.transcript.find("error:"), std::string::npos) << run.transcript;
    EXPECT_EQ(tree.listing("app"), before);
  }
}

TEST(UpdaterProgram, InternalFaultIsLogged) {
  support::PatchTree tree("[ApplicationInfo]\nname=A\nname=B\nbasename=game\nnewversion=2\noldversion=1\n");
  RunResult run = runUpdater(tree, {"ok"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.transcript.find("message error ok caption=\"TransactionError\""), std::string::npos) << run.transcript;
  std::string log = tree.dir.read("patch/ErrorLog.txt");
  EXPECT_EQ(log.rfind("module : " + tree.patch + "/updater\r\nfile : CINI.cpp\r\n", 0), 0u) << log;
}

TEST(UpdaterProgram, WithoutDisplayOrScriptItDeclines) {
  support::PatchTree tree;
  tree.data("a.txt", "new");
  std::filesystem::copy_file(UPDATER_BINARY, tree.patch + "/updater");
  std::string command = "cd '" + tree.patch + "' && HOST_BACKEND=headless HOST_DIALOG_SCRIPT= ./updater 2>'" +
                        tree.dir.path() + "/stderr'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string err = tree.dir.read("stderr");
  EXPECT_NE(err.find("(no display: answered No)"), std::string::npos) << err;
  EXPECT_NE(err.find("ユーザーによってアップデートは中断されました。"), std::string::npos) << err;
  EXPECT_EQ(tree.listing("app"), std::vector<std::string>{"game=old game"});
}

}  // namespace
