// The updater's file operations: kinds, listings, link refusal, the all-or-nothing copy and
// the error log file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>

#include "host/system/testing.hpp"
#include "host/system/updater_files.hpp"
#include "host/system/updater_process.hpp"
#include "tests/support/deep_path.hpp"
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

// Below a tree's root, kinds and listings reached one folder at a time: the same kinds as by
// path, and also beyond the path limit, where a full path cannot be examined at all.
TEST(UpdaterFiles, KindsAndListingsByFolderHaveNoPathLimit) {
  support::TempDir dir;
  const std::vector<std::string> deep = support::deepFolders();
  ASSERT_TRUE(support::writeDeep(dir.path() + "/root", deep, "file", "x"));
  ASSERT_TRUE(support::writeDeep(dir.path() + "/root", deep, ".hidden", "x"));
  ASSERT_TRUE(support::writeDeep(dir.path() + "/root", deep, "ro", "x"));
  ASSERT_TRUE(support::chmodDeep(dir.path() + "/root", deep, "ro", 0444));
  dir.write("root/top", "x");
  ASSERT_EQ(::symlink("top", "root/link"), 0);
  ASSERT_EQ(::mkfifo("root/fifo", 0600), 0);
  const std::string bottom = support::deepPath(deep);
  ASSERT_EQ(entryKind(dir.path() + "/root/" + bottom + "/file"), KindNone);  // too long as one path

  FolderChain chain(dir.path() + "/root");
  struct Case {
    std::string relative;
    uint8_t kind;
  };
  const Case cases[] = {
      {"", KindFolder},
      {bottom + "/file", KindFile},
      {bottom + "/.hidden", KindFile | KindHidden},
      {bottom + "/ro", KindFile | KindReadOnly},
      {bottom, KindFolder},
      {"top", KindFile},
      {"link", KindSpecial},
      {"fifo", KindSpecial},
      {"missing", KindNone},
      {"link/x", KindNone},
      {"../root/top", KindNone},
  };
  for (const Case& c : cases) EXPECT_EQ(entryKind(chain, c.relative), c.kind) << c.relative;
  host::test::injectFailure("ufs.attributes.below");
  EXPECT_EQ(entryKind(chain, "top"), KindNone);

  Listing l = listFolder(chain, bottom);
  ASSERT_EQ(l.result, ListResult::Ok);
  std::vector<std::string> names;
  for (auto& n : l.names) names.push_back(n.bytes);
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "file", "ro"}));
  EXPECT_EQ(listFolder(chain, "link").result, ListResult::Missing);
  EXPECT_EQ(listFolder(chain, "missing").result, ListResult::Missing);
  FolderChain none(dir.path() + "/nothing");
  EXPECT_EQ(listFolder(none, "").result, ListResult::Missing);
  EXPECT_EQ(entryKind(none, "top"), KindNone);
}

int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// One chain moved about a deep tree in every way a walk moves (deeper, back above the folders it
// holds, across to a side branch, on after a step that failed) reaches the folder asked for each
// time, and holds no more than its few descriptors at the bottom.
TEST(UpdaterFiles, FolderChainReachesEachFolderHoldingAFewDescriptors) {
  support::TempDir dir;
  // Each level of a 40-folder chain holds a file naming it; level 12 also holds a side branch.
  const std::vector<std::string> deep = support::deepFolders(40, 3);
  auto way = [&](size_t level) {
    return std::vector<std::string>(deep.begin(), deep.begin() + static_cast<long>(level));
  };
  for (size_t level = 0; level <= deep.size(); ++level)
    ASSERT_TRUE(support::writeDeep(dir.path() + "/root", way(level), "at" + std::to_string(level), ""));
  std::vector<std::string> side = way(12);
  side.insert(side.end(), {"side", "s2"});
  ASSERT_TRUE(support::writeDeep(dir.path() + "/root", side, "atside", ""));

  struct Step {
    std::string relative;
    std::vector<std::string> names;  // empty: the folder is not there
  };
  auto level = [&](size_t n) {
    std::vector<std::string> names = {"at" + std::to_string(n)};
    if (n < deep.size()) names.push_back(deep[n]);
    if (n == 12) names.push_back("side");
    return Step{support::deepPath(way(n)), names};
  };
  auto missing = [&](size_t n) { return Step{support::deepPath(way(n), "missing"), {}}; };
  // The folders just above and at the top of those held at the bottom, where a walk must start
  // again from the root and where it need not.
  constexpr size_t kHeld = FolderChain::kHeldLevels;
  static_assert(kHeld < 20, "the chain is deeper than the folders held");
  const Step steps[] = {
      level(40),                                         // down from the root
      level(40 - kHeld + 1),                             // the shallowest folder held
      level(40),                                         // down again from there
      level(40 - kHeld),                                 // just above the folders held
      level(39),                                         // down from there
      level(3),                                          // far above
      level(0),                                          // the root itself
      level(40),                                         //
      Step{support::deepPath(side), {"atside"}},         // across to a side branch
      Step{support::deepPath(way(12), "side"), {"s2"}},  // up within the folders held
      level(40),                                         // back by the folders they share
      missing(35),                                       // a step that fails...
      level(36),                                         // ...and the way on from where it stopped
      missing(2),                                        // a failed step far above
      level(40),                                         //
      level(12),                                         //
  };

  FolderChain chain(dir.path() + "/root");
  const int before = openDescriptors();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.relative);
    Listing l = listFolder(chain, step.relative);
    std::vector<std::string> names;
    for (auto& n : l.names) names.push_back(n.bytes);
    EXPECT_EQ(l.result, step.names.empty() ? ListResult::Missing : ListResult::Ok);
    EXPECT_EQ(names, step.names);
  }
  ASSERT_EQ(listFolder(chain, support::deepPath(deep)).result, ListResult::Ok);
  EXPECT_LE(openDescriptors() - before, static_cast<int>(FolderChain::kHeldLevels));
  chain.release();
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(entryKind(chain, support::deepPath(deep, "at40")), KindFile);
}

// One holder of a folder's lock at a time; the lock ends when its holder closes the folder.
TEST(UpdaterFiles, FolderLockHasOneHolder) {
  support::TempDir dir;
  dir.makeFolder("app");
  auto first = openTree("app"), second = openTree("app");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(lockExclusive(*first), LockResult::Locked);
  EXPECT_EQ(lockExclusive(*second), LockResult::Busy);
  first.reset();
  EXPECT_EQ(lockExclusive(*second), LockResult::Locked);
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

// The temporaries anywhere below a folder, relative to it.
std::vector<std::string> temporariesBelow(const std::string& root) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.path().filename().string().rfind(kTemporaryPrefix, 0) == 0)
      out.push_back(e.path().lexically_relative(root).string());  // no lookup: deep paths are too long
  return out;
}

// A source tree over an installation: files replaced, files new, a file larger than one chunk of
// the copy, an empty file, and a link in the installation that must be replaced, not followed.
struct KillFixture {
  struct File {
    std::string path;
    std::optional<std::string> before;  // none: not in the installation
    std::string after;
  };
  std::vector<File> files = {
      {"a", "old a", "new a"},
      {"big", "old big", std::string((9 << 20) + 5, 'B')},
      {"e", "old e", ""},
      {"link", std::nullopt, "new link"},
      {"sub/b", std::nullopt, "new b"},
      {"sub/c", "old c", "new c, longer than the old"},
      {"sub/deep/d", std::nullopt, "new d"},
      {"z", "old z", "new z"},
  };
  support::TempDir dir;

  KillFixture() {
    for (const File& f : files) dir.write("src/" + f.path, f.after);
    dir.write("outside/victim", "precious");
    reset();
  }
  // The installation as it was before any copy.
  void reset() const {
    std::filesystem::remove_all(dir.path() + "/dst");
    dir.makeFolder("dst/sub/deep");
    for (const File& f : files)
      if (f.before) dir.write("dst/" + f.path, *f.before);
    EXPECT_EQ(::symlink("../outside/victim", (dir.path() + "/dst/link").c_str()), 0);
  }
  // Copies the whole tree in batches of two files; the step hook may end the process.
  host::Status copyAll() const {
    auto src = openTree(dir.path() + "/src"), dst = openTree(dir.path() + "/dst");
    TreeCopy copy(*src, *dst, {}, TreeCopy::Limits{int64_t{1} << 30, 2});
    for (const File& f : files)
      if (!host::ok(copy.copy(f.path, f.path))) return host::Status::Failed;
    return copy.finish();
  }
  // Runs copyAll in a child process that is killed at the given step; true when it was.
  bool copyKilledAt(int kill) const {
    pid_t child = ::fork();
    if (child == 0) {
      int at = 0;
      test::setStepHook([&at, kill] {
        if (++at == kill) ::kill(::getpid(), SIGKILL);
      });
      copyAll();
      ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  std::vector<std::string> temporaries() const { return temporariesBelow(dir.path() + "/dst"); }
};

TEST(UpdaterFiles, KilledAtAnyStepEveryFileIsOldOrNewAndALaterRunCleansUp) {
  KillFixture fx;
  int steps = 0;
  test::setStepHook([&steps] { ++steps; });
  ASSERT_EQ(fx.copyAll(), host::Status::Ok);
  test::setStepHook(nullptr);
  // Every chunk, temporary, sync and rename is a step: at least two steps for each file.
  ASSERT_GE(steps, 2 * static_cast<int>(fx.files.size()));

  std::map<std::string, int> newFiles;
  for (int kill = 1; kill <= steps; ++kill) {
    SCOPED_TRACE("killed at step " + std::to_string(kill) + " of " + std::to_string(steps));
    fx.reset();
    EXPECT_TRUE(fx.copyKilledAt(kill));
    for (const auto& f : fx.files) {
      std::string path = "dst/" + f.path;
      bool isNew = fx.dir.exists(path) && !std::filesystem::is_symlink(path) && fx.dir.read(path) == f.after;
      bool isOld = f.path == "link" ? std::filesystem::is_symlink(path)
                   : f.before       ? fx.dir.exists(path) && fx.dir.read(path) == *f.before
                                    : !fx.dir.exists(path);
      EXPECT_TRUE(isNew || isOld) << f.path;
      newFiles[f.path] += isNew;
    }
    EXPECT_EQ(fx.dir.read("outside/victim"), "precious");
  }
  // The kills fell before and after each file's rename.
  for (const auto& f : fx.files) {
    EXPECT_GT(newFiles[f.path], 0) << f.path;
    EXPECT_LT(newFiles[f.path], steps) << f.path;
  }

  // Killed after the last batch was synced, before its renames: the temporaries left go, and a
  // complete run leaves none.
  fx.reset();
  EXPECT_TRUE(fx.copyKilledAt(steps - 3));
  std::vector<std::string> left = fx.temporaries();
  EXPECT_FALSE(left.empty());
  auto dst = openTree(fx.dir.path() + "/dst");
  for (const std::string& t : left) EXPECT_EQ(removeTemporary(*dst, t), host::Status::Ok) << t;
  ASSERT_EQ(fx.copyAll(), host::Status::Ok);
  for (const auto& f : fx.files) EXPECT_EQ(fx.dir.read("dst/" + f.path), f.after) << f.path;
  EXPECT_EQ(fx.temporaries(), std::vector<std::string>{});
}

TEST(UpdaterFiles, OnlyRegularFilesWithATemporarysExactNameAreRemoved) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case names[] = {
      {".updtmp-123-0badf00d", true},   {".updtmp-4294967295-ffffffff", true}, {".updtmp-123-0BADF00D", false},
      {".updtmp-123-0badf00", false},   {".updtmp-123-0badf00dd", false},      {".updtmp--0badf00d", false},
      {".updtmp-12a-0badf00d", false},  {".updtmp-123_0badf00d", false},       {"x.updtmp-123-0badf00d", false},
      {".updtmp-123-0badf00g", false},  {".updtmp-", false},                   {"", false},
  };
  for (const Case& c : names) EXPECT_EQ(isTemporaryName(c.name), c.temporary) << c.name;

  support::TempDir dir;
  const std::string t = ".updtmp-77-0000abcd";
  dir.write("t/" + t, "left");
  dir.write("t/sub/" + t, "left");
  dir.write("t/.updtmp-77-other", "not ours");
  dir.write("outside/" + t, "precious");
  dir.makeFolder("t/folder/" + t);
  ASSERT_EQ(::symlink("../outside", "t/linkdir"), 0);
  ASSERT_EQ(::mkdir("t/l", 0777), 0);
  ASSERT_EQ(::symlink(("../../outside/" + t).c_str(), ("t/l/" + t).c_str()), 0);
  auto tree = openTree("t");
  EXPECT_EQ(removeTemporary(*tree, t), host::Status::Ok);
  EXPECT_EQ(removeTemporary(*tree, "sub/" + t), host::Status::Ok);
  for (const std::string& kept : {std::string(".updtmp-77-other"), "folder/" + t, "linkdir/" + t, "l/" + t, "missing/" + t})
    EXPECT_NE(removeTemporary(*tree, kept), host::Status::Ok) << kept;
  EXPECT_FALSE(dir.exists("t/" + t));
  EXPECT_FALSE(dir.exists("t/sub/" + t));
  EXPECT_TRUE(dir.exists("t/.updtmp-77-other"));
  EXPECT_TRUE(std::filesystem::is_directory("t/folder/" + t));
  EXPECT_TRUE(std::filesystem::is_symlink("t/l/" + t));
  EXPECT_EQ(dir.read("outside/" + t), "precious");
}

TEST(UpdaterFiles, AFailedSyncLeavesNoTemporaryAndNamesNoFile) {
  support::TempDir dir;
  dir.write("src/a", "new a");
  dir.write("src/b", "new b");
  dir.write("dst/a", "old a");
  auto src = openTree("src"), dst = openTree("dst");
  // The first sync comes before the renames, the second after them.
  struct Case {
    int failingSync;
    const char* a;
  };
  for (const Case& c : {Case{1, "old a"}, Case{2, "new a"}}) {
    SCOPED_TRACE(c.failingSync);
    host::test::injectFailure("ufs.sync", host::test::When::Nth, c.failingSync);
    TreeCopy copy(*src, *dst);
    ASSERT_EQ(copy.copy("a", "a"), host::Status::Ok);
    ASSERT_EQ(copy.copy("b", "b"), host::Status::Ok);
    EXPECT_NE(copy.finish(), host::Status::Ok);
    EXPECT_EQ(copy.failedPath(), "");
    EXPECT_NE(lastError(), 0u);
    EXPECT_EQ(dir.read("dst/a"), c.a);
    EXPECT_FALSE(temporaryIn("dst"));
    host::test::clearFailures();
  }
}

// Temporaries waiting deep in a tree (beyond the path limit, 400 folders down) when the copy
// ends without them, its sync failing or the copy given up, while the process has almost no
// descriptor to spare: every one of them is still removed, the installation keeps its old files,
// and the failure reported is the copy's own.
TEST(UpdaterFiles, CleanUpReachesDeepTemporariesWithNoDescriptorToSpare) {
  const std::vector<std::string> deep = support::deepFolders(400, 10);
  const std::vector<std::string> half(deep.begin(), deep.begin() + 200);
  const std::string m = support::deepPath(half, "m"), z = support::deepPath(deep, "z");
  // How the child ends (a sanitizer's report ends it with 1).
  enum Exit { Cleaned = 0, CopyFailed = 10, TableNotFull, FinishSucceeded, OtherError };
  struct Case {
    const char* end;
    bool finish;
  };
  for (const Case& c : {Case{"a failed sync", true}, Case{"given up before finish", false}}) {
    SCOPED_TRACE(c.end);
    support::TempDir dir;
    for (const auto& [tree, age] : {std::pair{"src", "new"}, std::pair{"dst", "old"}}) {
      ASSERT_TRUE(support::writeDeep(dir.path() + "/" + tree, half, "m", std::string(age) + " m"));
      ASSERT_TRUE(support::writeDeep(dir.path() + "/" + tree, deep, "z", std::string(age) + " z"));
    }
    pid_t child = ::fork();
    if (child == 0) {
      // The usual limit, so that the table fills at once.
      const struct rlimit limit = {1024, 1024};
      ::setrlimit(RLIMIT_NOFILE, &limit);
      auto src = openTree("src"), dst = openTree("dst");
      host::test::injectFailure("ufs.sync", host::test::When::Always);
      Exit result = Cleaned;
      {
        TreeCopy copy(*src, *dst);
        if (copy.copy(m, m) != host::Status::Ok || copy.copy(z, z) != host::Status::Ok) ::_exit(CopyFailed);
        // Every descriptor is taken but four (the sanitizers' checks need a pipe): fewer than
        // the way down to either temporary needs.
        std::vector<int> taken;
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::dup(fd)) taken.push_back(fd);
        if (errno != EMFILE || taken.size() < 4) ::_exit(TableNotFull);
        for (int i = 0; i < 4; ++i) ::close(taken[taken.size() - 1 - static_cast<size_t>(i)]);
        if (c.finish && copy.finish() == host::Status::Ok) ::_exit(FinishSucceeded);
        if (c.finish && lastError() != static_cast<uint32_t>(EIO)) result = OtherError;
      }
      ::_exit(result);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), Cleaned);
    EXPECT_EQ(temporariesBelow(dir.path() + "/dst"), std::vector<std::string>{});
    EXPECT_EQ(support::readDeep(dir.path() + "/dst", half, "m"), "old m");
    EXPECT_EQ(support::readDeep(dir.path() + "/dst", deep, "z"), "old z");
  }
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
