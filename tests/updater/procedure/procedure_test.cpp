// The whole update in-process with the scripted dialogs: the progress transcript, every
// message path, and what each failure leaves on disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "host/dialogs/testing.hpp"
#include "host/system/testing.hpp"
#include "tests/support/deep_path.hpp"
#include "tests/updater/support/patch_tree.hpp"
#include "updater/UpdatePatch.hpp"

namespace {

using host::test::injectFailure;
using host::test::When;

// Wraps a cause in the fixed text of the abort box. Tests compare the whole box, so a change to
// the wording or the line ends in the updater has to be repeated here.
std::string abortText(const std::string& message) {
  return "アップデートは次の原因で中断されました。\r\n\r\n" + message +
         "\r\n\r\nエラーの原因に対処した後にもう一度アップデートを行ってください。\r\nOK を押しすと終了します。\r\n";
}

// The last box of the run: it must be the abort box.
std::string abortMessageShown() {
  const auto& t = host::ui::test::transcript();
  if (t.empty()) return "(no box)";
  const auto& last = t.back();
  // These are EXPECTs, so a wrong kind of box is reported and its text is still returned for the
  // caller's own comparison.
  EXPECT_EQ(last.kind, "message");
  EXPECT_EQ(last.detail, "warning ok");
  EXPECT_EQ(last.caption, "Morvaneアップデートパッチ");
  return last.text;
}

bool temporaryLeft(const std::string& root) {
  // Searching from position 0 makes rfind a test for the prefix. The walk goes below the root
  // because temporaries may stand in subfolders, beside the files they are to replace.
  for (auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.path().filename().string().rfind(host::ufs::kTemporaryPrefix, 0) == 0) return true;
  return false;
}

TEST(Update, CopiesTheTreeWithTheExactProgressTranscript) {
  support::PatchTree tree;
  tree.data("a.txt", "new a");
  tree.data("sub/deep/b.txt", "new b");
  tree.data("game", "new game");
  tree.installed("sub/old.txt", "kept");
  tree.installed("keep.txt", "kept");
  // The answers are used in the order of the boxes: the question, the folder chooser, then the
  // closing message. A run that stops earlier needs a shorter script.
  host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
  EXPECT_EQ(WinMain(nullptr), 0);

  const std::string confirm =
      "このアプリケーションは テスト のバージョンを\r\n1.01 にアップデートするパッチです。\r\n\r\n"
      "アップデートには テスト のバージョン 1.00 が必要です。\r\n\r\n"
      "アップデートの前に不要なアプリケーションは終了してください。\r\n\r\nアップデートを開始しますか？";
  const std::string done =
      "テスト アップデートパッチは\r\nバージョン 1.01 へのアップデートを正常に完了しました。\r\n\r\n"
      "お疲れ様でした。\r\nOK を押しすと終了します。\r\n";
  using host::ui::test::Entry;
  // The total is set before the first file. Then each file shows its name first and the raised
  // count after it, so the count stands for finished files and ends at 3, equal to the total.
  // Files come in the order of their relative paths: a.txt, game, sub/deep/b.txt. The dialog is
  // closed and ended before the completion box appears.
  std::vector<Entry> expected = {
      {"question", "yes", "テスト アップデートパッチ", confirm},
      {"picker.open", "", "", "テスト\r\nがインストールされているフォルダを選択してください。"},
      {"picker.title", "", "", "フォルダを選択してください"},
      {"picker.status", "", "", tree.app},
      {"picker.result", "chosen", "", tree.app},
      {"dialog.create", "102", "", ""},
      {"dialog.text", "1005", "", " / 3"},
      {"dialog.int", "1004", "", "0"},
      {"dialog.text", "1001", "", "a.txt"},
      {"dialog.int", "1004", "", "1"},
      {"dialog.text", "1001", "", "game"},
      {"dialog.int", "1004", "", "2"},
      {"dialog.text", "1001", "", "sub/deep/b.txt"},
      {"dialog.int", "1004", "", "3"},
      {"dialog.close", "", "", ""},
      {"dialog.end", "0", "", ""},
      {"message", "information ok", "テスト アップデートパッチ", done},
  };
  const auto& t = host::ui::test::transcript();
  // This has to be an ASSERT: the loop below indexes expected by the size of t and would read past
  // its end if the transcript were longer.
  ASSERT_EQ(t.size(), expected.size()) << testing::PrintToString(host::ui::test::transcriptLines());
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].kind, expected[i].kind) << i;
    EXPECT_EQ(t[i].detail, expected[i].detail) << i;
    EXPECT_EQ(t[i].caption, expected[i].caption) << i;
    EXPECT_EQ(t[i].text, expected[i].text) << i;
  }
  EXPECT_TRUE(host::ui::test::scriptErrors().empty());
  // In a listing a folder ends in a slash and a file is shown as path=content. Files that the
  // patch does not carry, keep.txt and sub/old.txt, survive, and the missing sub/deep is made.
  EXPECT_EQ(tree.listing("app"), (std::vector<std::string>{"a.txt=new a", "game=new game", "keep.txt=kept", "sub/",
                                                            "sub/deep/", "sub/deep/b.txt=new b", "sub/old.txt=kept"}));
  EXPECT_FALSE(temporaryLeft(tree.app));
  EXPECT_EQ(host::test::liveCount("dialog"), 0);
}

TEST(Update, MissingDataFolderCopiesNothingAndCompletes) {
  support::PatchTree tree;
  // This remove takes away an empty folder but throws on one with contents, so no tree.data call
  // may come before it.
  std::filesystem::remove(tree.patch + "/data");
  host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
  WinMain(nullptr);
  auto lines = host::ui::test::transcriptLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "dialog.text 1005 text=\" / 0\""), lines.end());
  EXPECT_EQ(host::ui::test::transcript().back().detail, "information ok");
  // The tree starts with an installed game file, which serves as the key file the chosen folder
  // must contain.
  EXPECT_EQ(tree.listing("app"), std::vector<std::string>{"game=old game"});
}

// One way for the update to stop early. The script, the preparation and the message are functions
// of the tree because its paths are known only once the tree has been built for the case.
struct AbortCase {
  const char* what;
  std::string ini;
  std::function<std::vector<std::string>(const support::PatchTree&)> script;
  std::function<void(const support::PatchTree&)> prepare;
  std::function<std::string(const support::PatchTree&)> message;
};

TEST(Update, EveryFailureBeforeWritingShowsItsMessageAndChangesNothing) {
  // Returns the same answers whatever the tree; the vector is captured by value, since the case
  // outlives the argument.
  auto answers = [](std::vector<std::string> a) { return [a](const support::PatchTree&) { return a; }; };
  auto pickApp = [](const support::PatchTree& t) { return std::vector<std::string>{"yes", "folder " + t.app, "ok"}; };
  auto none = [](const support::PatchTree&) {};
  auto fixed = [](const char* m) { return [m](const support::PatchTree&) { return std::string(m); }; };
  // One message serves three states of the key file: absent, a link, or held open. The folder in
  // it carries the trailing slash of the stored target folder.
  auto missingKey = [](const support::PatchTree& t) {
    return "選択したフォルダ\r\n" + t.app + "/ には\r\ngame が存在しません。\r\ngame が存在するフォルダを選択してください。";
  };
  const std::string ini = support::kDefaultIni;
  // The rows follow the run from the ini file to the scan. A question box that fails counts as a
  // refusal, and its script has no answer for that box. Both rows with nested folders first put a
  // game file in the chosen folder; without it the run would stop at the key file and never reach
  // the comparison of source and target.
  const AbortCase cases[] = {
      {"declined", ini, answers({"no", "ok"}), none, fixed("ユーザーによってアップデートは中断されました。")},
      {"question box failed", ini, answers({"ok"}), [](const auto&) { injectFailure("ui.box"); },
       fixed("ユーザーによってアップデートは中断されました。")},
      {"chooser cancelled", ini, answers({"yes", "cancel", "ok"}), none,
       fixed("アップデート先フォルダの取得に失敗しました。")},
      {"no key file", ini, pickApp, [](const auto& t) { std::filesystem::remove(t.app + "/game"); }, missingKey},
      {"key file is a link", ini, pickApp,
       [](const auto& t) {
         std::filesystem::remove(t.app + "/game");
         // The link has a target outside the installation, and the key file check must refuse it
         // for being a link, whatever it leads to.
         std::filesystem::create_symlink("/etc/hostname", t.app + "/game");
       },
       missingKey},
      {"key file held open", ini, pickApp, [](const auto&) { injectFailure("ufs.keyFile.heldOpen"); }, missingKey},
      {"no update.ini", "", answers({"ok"}), [](const auto& t) { std::filesystem::remove(t.patch + "/update.ini"); },
       fixed("初期化ファイルの読み込みに失敗しました。")},
      {"no oldversion", "[ApplicationInfo]\nname=A\nbasename=game\nnewversion=2\n", answers({"ok"}), none,
       fixed("初期化ファイルからバージョン情報（古）を取得出来ませんでした。")},
      {"no name", "[ApplicationInfo]\nbasename=game\nnewversion=2\noldversion=1\n", answers({"ok"}), none,
       fixed("初期化ファイルからアプリケーション名を取得出来ませんでした。")},
      {"basename leaving the folder", "[ApplicationInfo]\nname=A\nbasename=../game\nnewversion=2\noldversion=1\n",
       answers({"ok"}), none, fixed("初期化ファイルから基準ファイル名を取得出来ませんでした。")},
      {"no program path", ini, pickApp, [](const auto&) { injectFailure("ufs.programPath"); },
       fixed("コピー元のフォルダの名前の取得に失敗しました。")},
      {"chosen folder inside the source", ini,
       [](const auto& t) { return std::vector<std::string>{"yes", "folder " + t.patch + "/data/app", "ok"}; },
       [](const auto& t) { t.data("app/game", "key"); }, fixed("アップデートファイルの列挙に失敗しました。")},
      {"source inside the chosen folder", ini,
       [](const auto& t) { return std::vector<std::string>{"yes", "folder " + t.dir.path(), "ok"}; },
       [](const auto& t) { t.dir.write("game", "key"); }, fixed("アップデートファイルの列挙に失敗しました。")},
      {"read-only file", ini, pickApp,
       [](const auto& t) {
         t.installed("a.txt", "old");
         t.readOnly("app/a.txt");
       },
       [](const auto& t) {
         return "アップデート先のファイル\r\n" + t.app +
                "/a.txt\r\nは読み取り専用です。\r\n読み取り専用を解除してもう一度パッチを実行してください。";
       }},
  };
  for (const AbortCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty ini stands for the missing file: the tree is built with the default one, which
    // prepare then deletes.
    support::PatchTree tree(c.ini.empty() ? support::kDefaultIni : c.ini);
    tree.data("a.txt", "new");
    tree.data("sub/b.txt", "new");
    c.prepare(tree);
    // Taken after prepare, so that what the case itself changed, such as a removed game file, is
    // not counted as a change made by the update.
    auto before = tree.listing("app");
    host::ui::test::useScript(c.script(tree));
    // An aborted update returns 0 as well, so the result says nothing about success and the abort
    // box has to be examined.
    EXPECT_EQ(WinMain(nullptr), 0);
    EXPECT_EQ(abortMessageShown(), abortText(c.message(tree)));
    EXPECT_TRUE(host::ui::test::scriptErrors().empty()) << testing::PrintToString(host::ui::test::scriptErrors());
    EXPECT_EQ(tree.listing("app"), before);
    // A failure that was never reached would otherwise strike in the next case.
    host::test::clearFailures();
  }
}

TEST(Update, DeclineNeverOpensTheChooser) {
  support::PatchTree tree;
  host::ui::test::useScript({"no", "ok"});
  WinMain(nullptr);
  // Each chooser event has a kind that starts with picker, such as picker.open or picker.result,
  // so one prefix test covers them all.
  for (const auto& e : host::ui::test::transcript()) EXPECT_EQ(e.kind.rfind("picker", 0), std::string::npos);
}

// Copies run in path order, a.txt, b.txt, c.txt, and the second one fails. The file finished
// before it stays new, the failing one keeps its old content whole, and the one after it is not
// touched.
TEST(Update, FailedCopyLeavesEveryFileOldOrNewAndClosesTheDialog) {
  for (const char* failure : {"ufs.copy", "ufs.copy.midway"}) {
    SCOPED_TRACE(failure);
    support::PatchTree tree;
    tree.data("a.txt", "new a");
    // One mebibyte (1 << 20 bytes) gives the midway failure a file large enough to have part of
    // its data written.
    tree.data("b.txt", std::string(1 << 20, 'n'));
    tree.data("c.txt", "new c");
    tree.installed("b.txt", "old b");
    tree.installed("c.txt", "old c");
    host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
    // The second copy fails: before it starts, or after part of its data went out.
    injectFailure(failure, When::Nth, 2);
    WinMain(nullptr);
    // The message names the full source and target path of the file that failed, not of the
    // folders.
    EXPECT_EQ(abortMessageShown(), abortText(tree.patch + "/data/b.txt\r\nから\r\n" + tree.app +
                                             "/b.txt\r\nへファイルをコピー出来ませんでした。"));
    EXPECT_EQ(tree.appFile("a.txt"), "new a");
    EXPECT_EQ(tree.appFile("b.txt"), "old b");
    EXPECT_EQ(tree.appFile("c.txt"), "old c");
    // In the midway case part of b.txt has already been written to a temporary, which must be
    // removed along with the failure.
    EXPECT_FALSE(temporaryLeft(tree.app));
    auto lines = host::ui::test::transcriptLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "dialog.end 0"), lines.end());
    EXPECT_EQ(host::test::liveCount("dialog"), 0);
    host::test::clearFailures();
  }
}

TEST(Update, CopiedFilesThatCannotBeMadeDurableFailTheCopy) {
  // The first sync comes before the copied files are renamed into place, the last one after.
  struct Case {
    // Counts the sync calls of one run from 1.
    int failingSync;
    const char* a;
  };
  // With sync 1 failing, nothing has been renamed yet and a.txt is still old. With sync 2 failing,
  // the renames are done and a.txt is new, yet the update must still report a failure, as the new
  // state may not survive a power loss.
  for (const Case& c : {Case{1, "old a"}, Case{2, "new a"}}) {
    SCOPED_TRACE(c.failingSync);
    support::PatchTree tree;
    tree.data("a.txt", "new a");
    tree.data("sub/b.txt", "new b");
    tree.installed("a.txt", "old a");
    host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
    injectFailure("ufs.sync", When::Nth, c.failingSync);
    WinMain(nullptr);
    // The copy's message, naming both folders: no single file failed.
    EXPECT_EQ(abortMessageShown(), abortText(tree.patch + "/data\r\nから\r\n" + tree.app +
                                             "/\r\nへファイルをコピー出来ませんでした。"));
    EXPECT_EQ(tree.appFile("a.txt"), c.a);
    EXPECT_FALSE(temporaryLeft(tree.app));
    auto lines = host::ui::test::transcriptLines();
    // The counter had reached 2, the full number of files, before the failure. A full counter
    // therefore does not mean that the update succeeded.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "dialog.int 1004 text=\"2\""), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "dialog.end 0"), lines.end());
    EXPECT_EQ(host::test::liveCount("dialog"), 0);
    host::test::clearFailures();
  }
}

TEST(Update, FolderCreationFailureAndExistingFolders) {
  support::PatchTree tree;
  tree.data("sub/b.txt", "new");
  host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
  // The installation has no sub folder, so the update has to create one and meets this failure
  // before any file is copied.
  injectFailure("ufs.createFolder");
  WinMain(nullptr);
  EXPECT_EQ(abortMessageShown(), abortText("フォルダ\r\n" + tree.app + "/sub\r\nの作成に失敗しました。"));

  // A folder that appears after the scan is not a failure.
  EXPECT_EQ(host::ufs::createFolder(*host::ufs::openTree(tree.app), "sub"), host::ufs::CreateResult::Created);
  // The first call above returning Created shows that the aborted update left no sub behind. The
  // second finds it standing and gives AlreadyFolder, a result of its own that callers can accept.
  EXPECT_EQ(host::ufs::createFolder(*host::ufs::openTree(tree.app), "sub"), host::ufs::CreateResult::AlreadyFolder);
}

// Faults end in a different box from ordinary aborts: it is an error box with its own caption, and
// the same report goes to a log file in the patch folder.
TEST(Update, InternalFaultsAreLoggedAndShown) {
  struct Case {
    const char* what;
    std::string ini;
    std::vector<std::string> answers;
    const char* injection;
  };
  // The doubled name makes the ini reader throw before any question is asked, so one answer is
  // enough. Without a chooser the question has been answered already, hence yes and ok.
  const Case cases[] = {
      {"duplicate key", "[ApplicationInfo]\nname=A\nname=B\nbasename=game\nnewversion=2\noldversion=1\n", {"ok"}, ""},
      {"no chooser", support::kDefaultIni, {"yes", "ok"}, "ui.picker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::PatchTree tree(c.ini);
    // An empty string means that the case needs no injected failure; the fault then comes from the
    // ini text itself.
    if (*c.injection) injectFailure(c.injection);
    host::ui::test::useScript(c.answers);
    WinMain(nullptr);
    const auto& last = host::ui::test::transcript().back();
    EXPECT_EQ(last.caption, "TransactionError");
    EXPECT_EQ(last.detail, "error ok");
    EXPECT_NE(last.text.find("error : エラーを詳細を添えて製作者へご一報を・・・\n"), std::string::npos);
    std::string log = tree.dir.read("patch/ErrorLog.txt");
    // The log uses CRLF line ends and closes the report with an empty line, while the box text
    // above has plain LF.
    EXPECT_NE(log.find("error : エラーを詳細を添えて製作者へご一報を・・・\r\n\r\n"), std::string::npos) << log;
  }
}

// The lines of the transcript from the progress dialog's creation on.
std::vector<std::string> fromDialogOn() {
  auto lines = host::ui::test::transcriptLines();
  // If no dialog was created, find returns the end and the result is empty. The test with the
  // locked folder relies on this to show that the run never got that far.
  auto first = std::find(lines.begin(), lines.end(), "dialog.create 102");
  return std::vector<std::string>(first, lines.end());
}

// A completion box as one transcript line. Line breaks inside the text are escaped there, hence
// the doubled backslashes. It holds for trees built with the default ini, whose name and version
// it contains.
const std::string kDone =
    "message information ok caption=\"テスト アップデートパッチ\" text=\"テスト アップデートパッチは\\r\\nバージョン "
    "1.01 へのアップデートを正常に完了しました。\\r\\n\\r\\nお疲れ様でした。\\r\\nOK を押しすと終了します。\\r\\n\"";

// A file whose full path passes the path limit is copied like any other, counted in the dialog,
// and written to the bottom of the installation; the folders on the way are made.
TEST(Update, FilesBeyondThePathLimitAreCopiedAndCounted) {
  const std::vector<std::string> deep = support::deepFolders();
  support::PatchTree tree;
  // Guards the premise of the test: should the helper ever build shorter folders, the copy would
  // pass without going beyond 4,096 bytes.
  ASSERT_GT((tree.patch + "/data/" + support::deepPath(deep, "bottom.txt")).size(), 4096u);
  tree.data("a.txt", "new a");
  // A path this long is too much for a single system call, so the deep helpers write and read
  // these files instead of tree.data and tree.appFile.
  ASSERT_TRUE(support::writeDeep(tree.patch + "/data", deep, "bottom.txt", "new bottom"));
  ASSERT_TRUE(support::writeDeep(tree.patch + "/data", deep, "sibling.txt", "new sibling"));
  host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
  WinMain(nullptr);

  const std::string bottom = support::deepPath(deep, "bottom.txt"), sibling = support::deepPath(deep, "sibling.txt");
  // The paths shown in the dialog are relative and complete, not shortened, however long they are.
  EXPECT_EQ(fromDialogOn(), (std::vector<std::string>{
                                "dialog.create 102", "dialog.text 1005 text=\" / 3\"", "dialog.int 1004 text=\"0\"",
                                "dialog.text 1001 text=\"a.txt\"", "dialog.int 1004 text=\"1\"",
                                "dialog.text 1001 text=\"" + bottom + "\"", "dialog.int 1004 text=\"2\"",
                                "dialog.text 1001 text=\"" + sibling + "\"", "dialog.int 1004 text=\"3\"",
                                "dialog.close", "dialog.end 0", kDone}));
  EXPECT_EQ(tree.appFile("a.txt"), "new a");
  EXPECT_EQ(support::readDeep(tree.app, deep, "bottom.txt"), "new bottom");
  EXPECT_EQ(support::readDeep(tree.app, deep, "sibling.txt"), "new sibling");
}

// The installation's side of the scan sees what stands beyond the path limit: an old file there
// is replaced, a read-only one stops the update before anything is written, its full path named.
TEST(Update, InstalledFilesBeyondThePathLimitAreScanned) {
  const std::vector<std::string> deep = support::deepFolders();
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    support::PatchTree tree;
    ASSERT_TRUE(support::writeDeep(tree.patch + "/data", deep, "bottom.txt", "new bottom"));
    ASSERT_TRUE(support::writeDeep(tree.app, deep, "bottom.txt", "old bottom"));
    if (readOnly) {
      // Mode 0444 takes away the write permission for everybody, which is what the scan reports as
      // read-only.
      ASSERT_TRUE(support::chmodDeep(tree.app, deep, "bottom.txt", 0444));
    }
    host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
    WinMain(nullptr);
    if (readOnly) {
      EXPECT_EQ(abortMessageShown(), abortText("アップデート先のファイル\r\n" + tree.app + "/" +
                                               support::deepPath(deep, "bottom.txt") +
                                               "\r\nは読み取り専用です。\r\n読み取り専用を解除してもう一度パッチを実行してください。"));
      EXPECT_EQ(support::readDeep(tree.app, deep, "bottom.txt"), "old bottom");
    } else {
      EXPECT_EQ(host::ui::test::transcriptLines().back(), kDone);
      EXPECT_EQ(support::readDeep(tree.app, deep, "bottom.txt"), "new bottom");
    }
  }
}

// An entry that is listed but whose kind cannot be read, in either tree, stops the update in
// the scan: the abort box comes, never the completion box, and nothing is written.
TEST(Update, AnEntryWhoseKindCannotBeReadStopsTheUpdate) {
  struct Case {
    const char* what;
    // The installation holds just game, so read 1 is that file and read 2 is the first entry of
    // the source, a.txt.
    int failingRead;  // entries are examined in the installation first, then in the source
  };
  for (const Case& c : {Case{"the installation's game", 1}, Case{"the source's a.txt", 2}}) {
    SCOPED_TRACE(c.what);
    support::PatchTree tree;
    tree.data("a.txt", "new");
    tree.data("sub/b.txt", "new");
    auto before = tree.listing("app");
    host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
    injectFailure("ufs.attributes.below", When::Nth, c.failingRead);
    WinMain(nullptr);
    EXPECT_EQ(abortMessageShown(), abortText("アップデートファイルの列挙に失敗しました。"));
    // Looks through the whole transcript, not just its last line, so that a completion box
    // followed by another box would also be noticed.
    for (const std::string& line : host::ui::test::transcriptLines())
      EXPECT_EQ(line.rfind("message information", 0), std::string::npos) << line;
    EXPECT_EQ(tree.listing("app"), before);
    host::test::clearFailures();
  }
}

// A folder another update holds is refused as soon as it is chosen, and nothing is written.
TEST(Update, AFolderAnotherUpdateHoldsIsRefusedAtOnce) {
  support::PatchTree tree;
  tree.data("a.txt", "new");
  // Keeps a second handle on the folder open in this same process. The lock lives as long as this
  // handle, so it plays the part of the other update.
  auto other = host::ufs::openTree(tree.app);
  ASSERT_TRUE(other);
  ASSERT_EQ(host::ufs::lockExclusive(*other), host::ufs::LockResult::Locked);
  auto before = tree.listing("app");
  host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
  WinMain(nullptr);
  EXPECT_EQ(abortMessageShown(),
            abortText("選択したフォルダ\r\n" + tree.app + "/\r\nは別のアップデートパッチが更新中です。"));
  // An empty list means that the progress dialog was never created: the refusal comes before the
  // copying stage.
  EXPECT_EQ(fromDialogOn(), std::vector<std::string>{});
  EXPECT_EQ(tree.listing("app"), before);

  // Once the other update has ended, the folder is updated.
  other.reset();
  host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
  WinMain(nullptr);
  EXPECT_EQ(host::ui::test::transcriptLines().back(), kDone);
  EXPECT_EQ(tree.appFile("a.txt"), "new");
}

// Only the temporaries of processes that no longer run are leftovers: one whose process runs
// (an update of an enclosing folder at work) is left alone.
TEST(Update, TemporariesOfARunningProcessAreLeftAlone) {
  // A child that ends at once and is waited for gives a process number that no longer belongs to a
  // running process. Without waitpid the ended child would still hold its number. It leaves by
  // _exit so that it does not run the test program's exit handlers or flush its buffers a second
  // time.
  pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // The process number stands between the prefix and the last part, so for process 4321 the name
  // is .updtmp-4321-0000abcd. The cleanup has to read the number back out of the name.
  auto temporary = [](pid_t pid) { return ".updtmp-" + std::to_string(pid) + "-0000abcd"; };

  support::PatchTree tree;
  tree.data("sub/a.txt", "new");
  // The parent process surely runs during the test, so its number stands for another update at
  // work.
  tree.installed("sub/" + temporary(::getppid()), "running");
  tree.installed("sub/" + temporary(gone), "killed");
  // This number belongs to a running process too, but it is the updater's own, and the file was
  // there before the run began. It must go, although a test for running processes alone would keep
  // it.
  tree.installed(temporary(::getpid()), "this process's number, left by an earlier run");
  host::ui::test::useScript({"yes", "folder " + tree.app, "ok"});
  WinMain(nullptr);
  EXPECT_EQ(host::ui::test::transcriptLines().back(), kDone);
  // Of the three temporaries the parent's alone is left. The two removed ones stood in the chosen
  // folder and in sub, so the cleanup covers both levels.
  EXPECT_EQ(tree.listing("app"), (std::vector<std::string>{"game=old game", "sub/", "sub/" + temporary(::getppid()) + "=running",
                                                            "sub/a.txt=new"}));
}

}  // namespace
