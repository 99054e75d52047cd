// Whole-file saves over the start of a file, and what they keep of the user's files: a file the
// user may not write, a folder they may not write, another user's file, its access list, its
// other names and links, and the temporaries of saves cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/system/file.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/unprivileged.hpp"

namespace {

using host::File;
using host::Status;

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Status Save(const char* path) { return File::replaceStart(path, "NEW", 3); }

TEST(ReplaceStart, AReadOnlyFileIsRefusedAndAFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  support::Unprivileged user;
  if (!user.available()) GTEST_SKIP() << user.why();
  support::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  dir.write("open/locked", "old locked");
  dir.write("shut/items", "old items and more");
  for (const char* path : {"open", "open/locked", "shut", "shut/items"})
    ASSERT_EQ(::chown(path, user.uid(), user.gid()), 0) << path;
  ::chmod("open/locked", 0444);  // protected by the player in a folder they may write
  ::chmod("shut", 0555);         // a folder the player may not write
  const ino_t lockedInode = Stat("open/locked").st_ino;

  const std::string report = user.run([] {
    const Status locked = Save("open/locked");
    const Status items = Save("shut/items");
    return std::string(locked == Status::Ok ? "saved" : "refused") + " " + (items == Status::Ok ? "saved" : "refused");
  });

  EXPECT_EQ(report, "refused saved");
  EXPECT_EQ(dir.read("open/locked"), "old locked");
  EXPECT_EQ(Stat("open/locked").st_mode & 07777, 0444u);
  EXPECT_EQ(Stat("open/locked").st_ino, lockedInode);
  EXPECT_EQ(dir.read("shut/items"), "NEW items and more");
  EXPECT_EQ(Stat("shut/items").st_uid, user.uid());
  EXPECT_EQ(Entries("open"), std::vector<std::string>{"locked"});
  EXPECT_EQ(Entries("shut"), std::vector<std::string>{"items"});
}

// Replaced whole (a new file under the name) and still the user's: owner, group and mode.
TEST(ReplaceStart, AnotherUsersFileIsReplacedWithItsOwnerGroupAndMode) {
  support::Unprivileged user;
  if (!user.available() || !user.dropsRights()) GTEST_SKIP() << "only root may give a new file another owner";
  support::TempDir dir;
  dir.write("dat/itm.dat", "old content");
  ASSERT_EQ(::chown("dat/itm.dat", user.uid(), user.gid()), 0);
  ::chmod("dat/itm.dat", 02640);
  const ino_t before = Stat("dat/itm.dat").st_ino;

  ASSERT_EQ(Save("dat/itm.dat"), Status::Ok);

  const struct stat after = Stat("dat/itm.dat");
  EXPECT_NE(after.st_ino, before);
  EXPECT_EQ(after.st_uid, user.uid());
  EXPECT_EQ(after.st_gid, user.gid());
  EXPECT_EQ(after.st_mode & 07777, 02640u);
  EXPECT_EQ(dir.read("dat/itm.dat"), "NEW content");
}

// An access list in the kernel's form: version 2, then (tag, permissions, id) entries.
std::string AccessList(uint32_t namedUser) {
  std::string bytes;
  auto put = [&](uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(2, 4);
  const uint32_t none = 0xFFFFFFFF;
  const struct {
    uint16_t tag, permissions;
    uint32_t id;
  } entries[] = {{0x01, 6, none}, {0x02, 6, namedUser}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 0, none}};
  for (const auto& e : entries) put(e.tag, 2), put(e.permissions, 2), put(e.id, 4);
  return bytes;
}

TEST(ReplaceStart, AFileWithAnAccessListKeepsIt) {
  support::TempDir dir;
  dir.write("combo1.dat", "old combo");
  const std::string list = AccessList(12345);
  if (::setxattr("combo1.dat", "system.posix_acl_access", list.data(), list.size(), 0) != 0)
    GTEST_SKIP() << "this file system keeps no access lists";
  const ino_t before = Stat("combo1.dat").st_ino;

  ASSERT_EQ(Save("combo1.dat"), Status::Ok);

  EXPECT_NE(Stat("combo1.dat").st_ino, before);
  std::string kept(256, '\0');
  const ssize_t got = ::getxattr("combo1.dat", "system.posix_acl_access", kept.data(), kept.size());
  ASSERT_GT(got, 0);
  kept.resize(static_cast<size_t>(got));
  EXPECT_EQ(kept, list);
  EXPECT_EQ(dir.read("combo1.dat"), "NEW combo");
}

TEST(ReplaceStart, LinksLeadToTheirTargetAndOtherNamesSeeTheNewContent) {
  support::TempDir dir;
  dir.makeFolder("dat");
  dir.makeFolder("kept");
  std::filesystem::create_symlink("../kept/items", "dat/itm.dat");  // its target does not exist yet
  dir.write("a", "old a");
  std::filesystem::create_hard_link("a", "b");

  EXPECT_EQ(Save("dat/itm.dat"), Status::Ok);
  EXPECT_EQ(Save("a"), Status::Ok);

  EXPECT_TRUE(std::filesystem::is_symlink("dat/itm.dat"));
  EXPECT_EQ(dir.read("kept/items"), "NEW");
  EXPECT_EQ(Stat("kept/items").st_mode & 0777, 0600u);
  EXPECT_EQ(dir.read("b"), "NEW a");
  EXPECT_EQ(Stat("a").st_ino, Stat("b").st_ino);
  EXPECT_EQ(Entries("dat"), std::vector<std::string>{"itm.dat"});
  EXPECT_EQ(Entries("kept"), std::vector<std::string>{"items"});
}

// A save removes the temporaries its file's earlier saves left when their process was killed,
// and nothing else: not those of a process that runs, not other files'.
TEST(ReplaceStart, TemporariesOfEndedProcessesAreRemovedAndOthersKept) {
  support::TempDir dir;
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const pid_t running = ::fork();
  if (running == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(running, 0);
  const std::string endedTemp = ".items.tmp-" + std::to_string(ended);
  const std::vector<std::string> kept = {
      ".items.tmp-" + std::to_string(running),   // a save at work
      ".other.tmp-" + std::to_string(ended),     // another file's
      ".items.tmp-" + std::to_string(ended) + "x",
      ".items.tmp-",
  };
  dir.write("items", "old");
  dir.write(endedTemp, "half");
  for (const std::string& name : kept) dir.write(name, "keep");

  EXPECT_EQ(Save("items"), Status::Ok);
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);

  EXPECT_FALSE(dir.exists(endedTemp));
  for (const std::string& name : kept) EXPECT_TRUE(dir.exists(name)) << name;
  EXPECT_EQ(dir.read("items"), "NEW");
}

}  // namespace
