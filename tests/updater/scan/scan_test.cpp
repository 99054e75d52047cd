// The folder walker, the collector and the comparison of the two trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/system/testing.hpp"
#include "tests/updater/support/patch_tree.hpp"
#include "updater/FileEnumerator.hpp"
#include "updater/UpdatePatch.hpp"

namespace {

// Keeps the paths in the order in which the walker reports them. The collector stores its entries
// in a sorted map and cannot show that order.
class Recorder : public CFileEnumerator {
 public:
  using CFileEnumerator::CFileEnumerator;
  std::vector<std::string> reported;

 protected:
  bool OnEntry(const std::string& path, EntryKind) override {
    reported.push_back(path);
    // Returning true lets the walk go on to the next entry.
    return true;
  }
};

TEST(Walker, ReportsBreadthFirstWithRelativeKeys) {
  support::TempDir dir;
  dir.write("root/z.txt", "");
  dir.write("root/a.txt", "");
  dir.write("root/sub/b.txt", "");
  dir.write("root/sub/deep/c", "");
  dir.write("root/other/d.dat", "");
  std::string root = dir.path() + "/root";

  // The third argument chooses between files and folders, the last one limits the depth. All files
  // of a level come before those of deeper levels, and names are sorted within a folder: z.txt is
  // reported before other/d.dat.
  Recorder files(root, ".*", false, 0xFFFFFFFFu);
  files.Enumerate();
  EXPECT_EQ(files.reported, (std::vector<std::string>{root + "/a.txt", root + "/z.txt", root + "/other/d.dat",
                                                       root + "/sub/b.txt", root + "/sub/deep/c"}));

  Recorder folders(root, "", true, 0xFFFFFFFFu);
  folders.Enumerate();
  // The root itself is reported first, with a trailing slash that the other folders do not have.
  EXPECT_EQ(folders.reported, (std::vector<std::string>{root + "/", root + "/other", root + "/sub", root + "/sub/deep"}));

  // Depth 0 means the files directly in the root and nothing below.
  Recorder shallow(root, ".*", false, 0);
  shallow.Enumerate();
  EXPECT_EQ(shallow.reported, (std::vector<std::string>{root + "/a.txt", root + "/z.txt"}));

  // A root that does not exist gives an empty result, not a fault, so a caller cannot tell it from
  // an empty folder by the entries alone.
  Recorder missing(dir.path() + "/nothing", "", true, 0xFFFFFFFFu);
  missing.Enumerate();
  EXPECT_TRUE(missing.reported.empty());

  // This root ends in a slash and the one of folderCollector does not; the keys are relative to
  // the root in both cases. Being sorted, they put z.txt last, where the walker had it second.
  CFileCollector collector(root + "/", ".*", false);
  collector.Enumerate();
  std::vector<std::string> keys;
  for (auto& [k, kind] : collector.GetEntries()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"a.txt", "other/d.dat", "sub/b.txt", "sub/deep/c", "z.txt"}));

  CFileCollector folderCollector(root, "", true);
  folderCollector.Enumerate();
  keys.clear();
  for (auto& [k, kind] : folderCollector.GetEntries()) keys.push_back(k);
  // The root gets the key ./ because its relative path would otherwise be empty.
  EXPECT_EQ(keys, (std::vector<std::string>{"./", "other", "sub", "sub/deep"}));
}

TEST(Walker, LinksAreReportedAsSpecialAndNeverEntered) {
  support::TempDir dir;
  dir.write("root/sub/b.txt", "");
  dir.write("outside/secret", "");
  std::string root = dir.path() + "/root";
  // The link leads back to the root: a walker that entered it would go round in circles.
  ASSERT_EQ(::symlink(root.c_str(), (root + "/loop").c_str()), 0);
  ASSERT_EQ(::symlink((dir.path() + "/outside").c_str(), (root + "/sub/out").c_str()), 0);
  ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);

  CFileCollector files(root, ".*", false);
  files.Enumerate();
  // The file secret behind sub/out must not appear. The links and the fifo are still listed, which
  // lets the scan refuse them instead of passing over them in silence.
  std::map<std::string, EntryKind> expected = {
      {"fifo", kEntrySpecial}, {"loop", kEntrySpecial}, {"sub/b.txt", kEntryFile}, {"sub/out", kEntrySpecial}};
  EXPECT_EQ(files.GetEntries(), expected);
}

TEST(Walker, FilterMatchesSuffixIgnoringCase) {
  struct Case {
    const char* filter;
    const char* path;
    bool matches;
  };
  // An empty filter accepts paths without a dot, and a dot in a folder name counts as well, so
  // /r/a.b/name is refused. A path that consists of nothing but the suffix does not match either.
  const Case cases[] = {
      {".*", "/r/any", true},   {"", "/r/name", true},      {"", "/r/a.b/name", false},
      {".txt", "/r/A.TXT", true}, {".txt", "/r/a.dat", false}, {".txt", ".txt", false},
  };
  for (const Case& c : cases) {
    // Only the filter is asked and nothing is enumerated, so /r need not exist.
    Recorder r("/r", c.filter, false, 0);
    EXPECT_EQ(r.MatchesFilter(c.path), c.matches) << c.filter << " " << c.path;
  }
}

// Runs both passes of the scan on a prepared patch tree; the message thrown, or "" when none.
std::string scan(CUpdatePatch& patch, const support::PatchTree& tree) {
  // Sets by hand what choosing a folder would have set: the open tree, and its path with a
  // trailing slash.
  patch.targetTree = host::ufs::openTree(tree.app);
  patch.targetFolder = patch.targetTree->path() + "/";
  patch.GetSourceFolder();
  try {
    // The folder pass comes first and fills foldersToCreate; the file pass then sets fileCount.
    patch.ScanFolders(true);
    patch.ScanFolders(false);
  } catch (const std::string& m) {
    // Messages that contain a path are thrown as std::string, fixed ones as const char*. A catch
    // clause does not convert between the two, so both are needed. Other exceptions leave the
    // function and fail the test.
    return m;
  } catch (const char* m) {
    return m;
  }
  return "";
}

TEST(Scan, QueuesMissingFoldersParentsFirstAndCountsFiles) {
  support::PatchTree tree;
  tree.data("sub/deep/b.txt", "b");
  tree.data("Case/c.txt", "c");
  tree.data("a.txt", "a");
  tree.installed("case/old.txt", "x");  // differs in letter case: not the same folder
  tree.installed("only/here.txt", "kept");
  CUpdatePatch patch(nullptr);
  EXPECT_EQ(scan(patch, tree), "");
  // Sorted order puts a parent before its children, sub before sub/deep, so the folders can be
  // created from front to back. The installed folder only is not in the source and does not
  // matter.
  EXPECT_EQ(patch.foldersToCreate, (std::list<std::string>{"Case", "sub", "sub/deep"}));
  EXPECT_EQ(patch.fileCount, 3u);
}

// On a case-insensitive mount an installed `obj` answers for a source `Obj` while the
// installation's map lists it only under its own name. Here a failed listing of the installation
// makes its map lack a folder and a file that stand there: the folder is queued (creating an
// existing folder is no failure) and the file is counted for copying over.
TEST(Scan, EntriesAtTheTargetThatItsMapLacksAreJudgedByTheirKind) {
  support::PatchTree tree;
  tree.data("sub/deep/b.txt", "new");
  tree.installed("sub/deep/b.txt", "old");
  CUpdatePatch patch(nullptr);
  patch.targetTree = host::ufs::openTree(tree.app);
  patch.targetFolder = patch.targetTree->path() + "/";
  patch.GetSourceFolder();
  // Listing 1 is the installation's root, which still shows sub. Listing 2 fails, so the map knows
  // sub but not sub/deep, and just the latter is queued.
  host::test::injectFailure("ufs.list", host::test::When::Nth, 2);  // the installation's sub/
  EXPECT_NO_THROW(patch.ScanFolders(true));
  EXPECT_EQ(patch.foldersToCreate, (std::list<std::string>{"sub/deep"}));
  // Listings 1 and 2 now succeed and the third fails, which hides the installed b.txt from the map
  // of the file pass.
  host::test::injectFailure("ufs.list", host::test::When::Nth, 3);  // the installation's sub/deep/
  EXPECT_NO_THROW(patch.ScanFolders(false));
  EXPECT_EQ(patch.fileCount, 1u);
  host::test::clearFailures();
}

TEST(Scan, RefusalsBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const support::PatchTree&)> prepare;
    std::function<std::string(const support::PatchTree&)> message;
  };
  // Builds the read-only message; what is the word for file or folder. For the chosen folder
  // itself the path keeps its trailing slash.
  auto readOnly = [](const char* what, const std::string& path) {
    return std::string("アップデート先の") + what + "\r\n" + path +
           "\r\nは読み取り専用です。\r\n読み取り専用を解除してもう一度パッチを実行してください。";
  };
  const Case cases[] = {
      {"read-only file",
       [](const auto& t) {
         t.data("sub/b.txt", "new");
         t.installed("sub/b.txt", "old");
         t.readOnly("app/sub/b.txt");
       },
       [&](const auto& t) { return readOnly("ファイル", t.app + "/sub/b.txt"); }},
      {"read-only folder",
       [](const auto& t) {
         t.data("sub/b.txt", "new");
         t.installed("sub/x", "");
         t.readOnly("app/sub");
       },
       [&](const auto& t) { return readOnly("フォルダ", t.app + "/sub"); }},
      {"read-only chosen folder",
       [](const auto& t) {
         t.data("a.txt", "new");
         t.readOnly("app");
       },
       [&](const auto& t) { return readOnly("フォルダ", t.app + "/"); }},
      {"link in the source",
       [](const auto& t) {
         t.data("a.txt", "new");
         // A failed ASSERT inside a lambda leaves just the lambda, so the test would go on to
         // compare the message and report that too.
         ASSERT_EQ(::symlink("/etc/passwd", (t.patch + "/data/passwd").c_str()), 0);
       },
       [](const auto&) { return std::string("アップデートファイルの列挙に失敗しました。"); }},
      {"link in the installation where a folder goes",
       [](const auto& t) {
         t.data("sub/b.txt", "new");
         t.dir.makeFolder("elsewhere");
         ASSERT_EQ(::symlink((t.dir.path() + "/elsewhere").c_str(), (t.app + "/sub").c_str()), 0);
       },
       [](const auto& t) { return "フォルダ\r\n" + t.app + "/sub\r\nの作成に失敗しました。"; }},
      {"file where a folder goes",
       [](const auto& t) {
         t.data("sub/b.txt", "new");
         t.installed("sub", "a file");
       },
       [](const auto& t) { return "フォルダ\r\n" + t.app + "/sub\r\nの作成に失敗しました。"; }},
      {"folder where a file goes",
       [](const auto& t) {
         t.data("a.txt", "new");
         // Writing a file below a.txt makes a.txt a folder, in the very place where the source has
         // a file.
         t.installed("a.txt/inner", "");
       },
       [](const auto& t) {
         return t.patch + "/data/a.txt\r\nから\r\n" + t.app + "/a.txt\r\nへファイルをコピー出来ませんでした。";
       }},
      {"unreadable source folder",
       [](const auto& t) {
         t.data("a.txt", "new");
         // An unreadable source folder stops the scan, unlike an unreadable folder of the
         // installation: files missing from the source map would be left out of the update
         // unnoticed.
         host::test::injectFailure("ufs.list", host::test::When::Nth, 2);  // target root, then source root
       },
       [](const auto&) { return std::string("アップデートファイルの列挙に失敗しました。"); }},
      {"installation inside the source",
       [](const auto& t) {
         t.data("a.txt", "new");
         t.data("app/game", "key");
       },
       [](const auto&) { return std::string("アップデートファイルの列挙に失敗しました。"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::PatchTree tree;
    c.prepare(tree);
    CUpdatePatch patch(nullptr);
    std::string message;
    // Here the target is not the tree's app folder, which scan always opens, so the steps are
    // repeated with data/app. The folder pass already refuses, and with a fixed message, so
    // catching const char* is enough.
    if (std::string(c.what) == "installation inside the source") {
      patch.targetTree = host::ufs::openTree(tree.patch + "/data/app");
      patch.targetFolder = patch.targetTree->path() + "/";
      patch.GetSourceFolder();
      try {
        patch.ScanFolders(true);
      } catch (const char* m) {
        message = m;
      }
    } else {
      message = scan(patch, tree);
    }
    EXPECT_EQ(message, c.message(tree));
  }
}

}  // namespace
