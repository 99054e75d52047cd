// The updater's file operations: kinds, listings, link refusal, the all-or-nothing copy and
// the error log file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "host/system/testing.hpp"
#include "host/system/updater_files.hpp"
#include "host/system/updater_process.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace host::ufs;

TEST(UpdaterFiles, EntryKinds) {
  support::TempDir dir;
  dir.write("file", "x");
  dir.write(".hidden", "x");
  dir.write("ro", "x");
  ::chmod("ro", 0444);
  dir.makeFolder("folder");
  ASSERT_EQ(::symlink("folder", "link"), 0);
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  struct Case {
    const char* path;
    uint8_t kind;
  };
  const Case cases[] = {
      {"file", KindFile},        {".hidden", KindFile | KindHidden}, {"ro", KindFile | KindReadOnly},
      {"folder", KindFolder},    {"folder/", KindFolder},            {"link", KindSpecial},
      {"link/", KindNone},       {"fifo", KindSpecial},              {"missing", KindNone},
      {"file/", KindNone},
  };
  for (const Case& c : cases) EXPECT_EQ(entryKind(c.path), c.kind) << c.path;
  host::test::injectFailure("ufs.attributes");
  EXPECT_EQ(entryKind("file"), KindNone);
}

TEST(UpdaterFiles, ListingIsSortedAndNeverFollowsALink) {
  support::TempDir dir;
  for (const char* n : {"b", "a.txt", "Z", "noext", "\xff\xfe"}) dir.write(std::string("f/") + n, "");
  ASSERT_EQ(::symlink("f", "link"), 0);
  Listing l = listFolder("f");
  ASSERT_EQ(l.result, ListResult::Ok);
  std::vector<std::string> names;
  for (auto& n : l.names) names.push_back(n.bytes);
  EXPECT_EQ(names, (std::vector<std::string>{"Z", "a.txt", "b", "noext", "\xff\xfe"}));
  EXPECT_FALSE(l.names.back().validUtf8);
  EXPECT_TRUE(l.names.front().validUtf8);
  EXPECT_EQ(listFolder("link").result, ListResult::Missing);
  EXPECT_EQ(listFolder("nothing").result, ListResult::Missing);
  host::test::injectFailure("ufs.list");
  EXPECT_EQ(listFolder("f").result, ListResult::Unreadable);
}

TEST(UpdaterFiles, TreesAndContainment) {
  support::TempDir dir;
  dir.makeFolder("a/b");
  dir.makeFolder("ab");
  ASSERT_EQ(::symlink("a/b", "linkb"), 0);
  auto a = openTree("a"), b = openTree("a/b"), ab = openTree("ab"), viaLink = openTree("linkb");
  ASSERT_TRUE(a && b && ab && viaLink);
  EXPECT_EQ(viaLink->path(), dir.path() + "/a/b");  // a link at the root is resolved there
  EXPECT_TRUE(within(*b, *a));
  EXPECT_TRUE(within(*a, *a));
  EXPECT_FALSE(within(*a, *b));
  EXPECT_FALSE(within(*ab, *a));
  dir.write("file", "");
  EXPECT_FALSE(openTree("file"));
  EXPECT_FALSE(openTree("missing"));
}

TEST(UpdaterFiles, KeyFileMustBeARegularFile) {
  support::TempDir dir;
  dir.write("app/game", "x");
  dir.makeFolder("app/dir");
  ASSERT_EQ(::symlink("game", "app/link"), 0);
  auto app = openTree("app");
  EXPECT_EQ(checkKeyFile(*app, "game"), host::Status::Ok);
  for (const char* bad : {"dir", "link", "missing", "", ".", "..", "../app/game", "/etc/hostname", "dir/../game"})
    EXPECT_NE(checkKeyFile(*app, bad), host::Status::Ok) << bad;
  host::test::injectFailure("ufs.keyFile.heldOpen");
  EXPECT_NE(checkKeyFile(*app, "game"), host::Status::Ok);
}

bool temporaryIn(const std::string& folder) {
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(kTemporaryPrefix, 0) == 0) return true;
  return false;
}

TEST(UpdaterFiles, CopyReplacesWholeFilesKeepingModeAndTime) {
  support::TempDir dir;
  dir.write("src/sub/a", "new contents");
  ::chmod("src/sub/a", 0751);
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, "src/sub/a", times, 0);
  dir.write("dst/sub/a", "old");
  auto src = openTree("src"), dst = openTree("dst");
  ASSERT_EQ(copyFile(*src, "sub/a", *dst, "sub/a"), host::Status::Ok);
  EXPECT_EQ(dir.read("dst/sub/a"), "new contents");
  struct stat st;
  ASSERT_EQ(::stat("dst/sub/a", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0751u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_FALSE(temporaryIn("dst/sub"));
}

TEST(UpdaterFiles, CopyNeverGoesThroughALink) {
  support::TempDir dir;
  dir.write("src/a", "new");
  dir.write("src/sub/b", "new");
  dir.write("outside/victim", "precious");
  dir.makeFolder("dst");
  ASSERT_EQ(::symlink("../outside/victim", "dst/a"), 0);
  ASSERT_EQ(::symlink("../outside", "dst/sub"), 0);
  ASSERT_EQ(::symlink("../outside/victim", "src/c"), 0);
  auto src = openTree("src"), dst = openTree("dst");
  // A link at the destination is replaced by the new file.
  EXPECT_EQ(copyFile(*src, "a", *dst, "a"), host::Status::Ok);
  EXPECT_EQ(dir.read("dst/a"), "new");
  EXPECT_FALSE(std::filesystem::is_symlink("dst/a"));
  // A link on the way is not walked through; a link as source is not read.
  EXPECT_NE(copyFile(*src, "sub/b", *dst, "sub/b"), host::Status::Ok);
  EXPECT_NE(copyFile(*src, "c", *dst, "c"), host::Status::Ok);
  EXPECT_NE(copyFile(*src, "a", *dst, "../outside/victim"), host::Status::Ok);
  EXPECT_EQ(dir.read("outside/victim"), "precious");
  EXPECT_FALSE(dir.exists("outside/b"));
  EXPECT_FALSE(dir.exists("dst/c"));
}

TEST(UpdaterFiles, FailedCopyLeavesTheDestinationAsItWas) {
  support::TempDir dir;
  dir.write("src/a", std::string(3 << 20, 'n'));
  dir.write("dst/a", "old");
  dir.makeFolder("dst/dir");
  auto src = openTree("src"), dst = openTree("dst");
  for (const char* failure : {"ufs.copy", "ufs.copy.midway"}) {
    host::test::injectFailure(failure);
    EXPECT_NE(copyFile(*src, "a", *dst, "a"), host::Status::Ok) << failure;
    EXPECT_EQ(dir.read("dst/a"), "old");
    EXPECT_NE(lastError(), 0u);
  }
  EXPECT_NE(copyFile(*src, "a", *dst, "dir"), host::Status::Ok);
  EXPECT_TRUE(std::filesystem::is_directory("dst/dir"));
  EXPECT_FALSE(temporaryIn("dst"));
}

TEST(UpdaterFiles, CreateFolderResults) {
  support::TempDir dir;
  dir.write("t/file", "");
  dir.makeFolder("t/have");
  ASSERT_EQ(::symlink("have", "t/link"), 0);
  auto t = openTree("t");
  EXPECT_EQ(createFolder(*t, "new"), CreateResult::Created);
  EXPECT_EQ(createFolder(*t, "new/deeper"), CreateResult::Created);
  EXPECT_EQ(createFolder(*t, "have"), CreateResult::AlreadyFolder);
  for (const char* bad : {"file", "link", "missing/child", "link/child", "..", "a/../b"})
    EXPECT_EQ(createFolder(*t, bad), CreateResult::Failed) << bad;
  EXPECT_FALSE(dir.exists("t/have/child"));
}

TEST(UpdaterFiles, LogFileStoresCrLfAndRefusesLinksAndFolders) {
  support::TempDir dir;
  {
    auto log = LogFile::open("log.txt", LogFile::Mode::Append);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->writeText("a\nb\n"), host::Status::Ok);
    EXPECT_EQ(log->size(), 6);
  }
  {
    auto log = LogFile::open("log.txt", LogFile::Mode::Append);
    log->writeText("c\n");
  }
  EXPECT_EQ(dir.read("log.txt"), "a\r\nb\r\nc\r\n");
  LogFile::open("log.txt", LogFile::Mode::Empty);
  EXPECT_EQ(dir.read("log.txt"), "");

  dir.write("precious", "keep");
  ASSERT_EQ(::symlink("precious", "linked.txt"), 0);
  dir.makeFolder("folder.txt");
  for (auto mode : {LogFile::Mode::Append, LogFile::Mode::Empty}) {
    EXPECT_FALSE(LogFile::open("linked.txt", mode));
    EXPECT_FALSE(LogFile::open("folder.txt", mode));
  }
  EXPECT_EQ(dir.read("precious"), "keep");
}

TEST(UpdaterFiles, ProgramPathAndFolder) {
  EXPECT_EQ(programPath().front(), '/');
  test::setProgramPath("/opt/patch/updater");
  EXPECT_EQ(programPath(), "/opt/patch/updater");
  EXPECT_EQ(folderOf(programPath()), "/opt/patch/");
  EXPECT_EQ(folderOf("updater"), "");
  host::test::injectFailure("ufs.programPath");
  EXPECT_EQ(programPath(), "");
  EXPECT_TRUE(errorText(0).has_value());
  EXPECT_FALSE(errorText(123456).has_value());
}

}  // namespace
