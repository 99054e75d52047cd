// Saves written over the start of a file, in place: what they write, what they refuse, and what
// they keep of the user's file (inode, mode, access list, extended attributes, other names),
// also on a full disk.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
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

Status Save(const char* path) { return File::writeStart(path, "NEW", 3); }

TEST(WriteStart, FilesOfEveryKindAreWrittenOverTheirStart) {
  struct Case {
    const char* name;
    std::function<void(support::TempDir&)> make;
    const char* path;  // what the save is asked to write
    Status status;
    std::vector<std::pair<std::string, std::string>> files;  // each file's content afterwards
  };
  const Case cases[] = {
      {"a longer file keeps its tail", [](auto& d) { d.write("dat/itm.dat", "old items and more"); }, "dat/itm.dat",
       Status::Ok, {{"dat/itm.dat", "NEW items and more"}}},
      {"a missing file is created", [](auto& d) { d.makeFolder("dat"); }, "dat/itm.dat", Status::Ok,
       {{"dat/itm.dat", "NEW"}}},
      {"found with letters in another case", [](auto& d) { d.write("Dat/Itm.Dat", "old!"); }, "DAT/itm.dat",
       Status::Ok, {{"Dat/Itm.Dat", "NEW!"}}},
      {"a link to a missing file creates it where it points",
       [](auto& d) {
         d.makeFolder("dat");
         d.makeFolder("kept");
         std::filesystem::create_symlink("../kept/items", "dat/itm.dat");
       },
       "dat/itm.dat", Status::Ok, {{"kept/items", "NEW"}}},
      {"other hard links see the new content",
       [](auto& d) {
         d.write("a", "old a");
         std::filesystem::create_hard_link("a", "b");
       },
       "a", Status::Ok, {{"a", "NEW a"}, {"b", "NEW a"}}},
      {"a missing folder fails", [](auto&) {}, "combo/combo1.dat", Status::NotFound, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    c.make(dir);
    const std::vector<std::string> before = Entries(".");

    EXPECT_EQ(Save(c.path), c.status);

    for (const auto& [path, content] : c.files) EXPECT_EQ(dir.read(path), content) << path;
    EXPECT_EQ(Entries("."), before) << "nothing beside the file";
  }
  // Created files are the user's alone; a link stays a link.
  support::TempDir dir;
  dir.makeFolder("dat");
  std::filesystem::create_symlink("items", "dat/itm.dat");
  ASSERT_EQ(Save("dat/itm.dat"), Status::Ok);
  EXPECT_TRUE(std::filesystem::is_symlink("dat/itm.dat"));
  EXPECT_EQ(Stat("dat/items").st_mode & 07777, 0600u);
}

TEST(WriteStart, AReadOnlyFileIsRefusedAndAFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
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

// An access list in the kernel's form: version 2, then (tag, permissions, id) entries.
std::string AccessList(uint32_t namedUser, uint16_t groupPermissions) {
  std::string bytes;
  auto put = [&](uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(2, 4);
  const uint32_t none = 0xFFFFFFFF;
  const struct {
    uint16_t tag, permissions;
    uint32_t id;
  } entries[] = {{0x01, 6, none}, {0x02, 6, namedUser}, {0x04, groupPermissions, none}, {0x10, 6, none},
                 {0x20, 0, none}};
  for (const auto& e : entries) put(e.tag, 2), put(e.permissions, 2), put(e.id, 4);
  return bytes;
}

std::string Attribute(const char* path, const char* name) {
  std::string value(256, '\0');
  const ssize_t got = ::lgetxattr(path, name, value.data(), value.size());
  value.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return got < 0 ? "(none: " + std::string(std::strerror(errno)) + ")" : value;
}

// The file stays the very file the user has: a folder's default access list (which a new file
// would take) is not given to it, and its own list and attributes stay.
TEST(WriteStart, TheFileKeepsItsInodeModeAccessListAndExtendedAttributes) {
  support::TempDir dir;
  dir.write("combo/combo1.dat", "old combo");
  dir.write("combo/combo2.dat", "old combo");
  ::chmod("combo/combo2.dat", 0660);
  const std::string list = AccessList(12345, 4);
  const std::string folderDefault = AccessList(1234, 6);
  if (::setxattr("combo/combo1.dat", "system.posix_acl_access", list.data(), list.size(), 0) != 0 ||
      ::setxattr("combo", "system.posix_acl_default", folderDefault.data(), folderDefault.size(), 0) != 0 ||
      ::setxattr("combo/combo1.dat", "user.note", "mine", 4, 0) != 0)
    GTEST_SKIP() << "this file system keeps no access lists or user attributes: " << std::strerror(errno);
  const struct stat before1 = Stat("combo/combo1.dat");
  const struct stat before2 = Stat("combo/combo2.dat");

  ASSERT_EQ(Save("combo/combo1.dat"), Status::Ok);
  ASSERT_EQ(Save("combo/combo2.dat"), Status::Ok);

  EXPECT_EQ(dir.read("combo/combo1.dat"), "NEW combo");
  EXPECT_EQ(dir.read("combo/combo2.dat"), "NEW combo");
  EXPECT_EQ(Stat("combo/combo1.dat").st_ino, before1.st_ino);
  EXPECT_EQ(Stat("combo/combo1.dat").st_mode, before1.st_mode);
  EXPECT_EQ(Attribute("combo/combo1.dat", "system.posix_acl_access"), list);
  EXPECT_EQ(Attribute("combo/combo1.dat", "user.note"), "mine");
  EXPECT_EQ(Stat("combo/combo2.dat").st_ino, before2.st_ino);
  EXPECT_EQ(Stat("combo/combo2.dat").st_mode & 07777, 0660u);
  EXPECT_EQ(Attribute("combo/combo2.dat", "system.posix_acl_access"), "(none: " + std::string(std::strerror(ENODATA)) + ")");
}

// A small file system of the test's own, mounted over a folder while the test runs.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (::geteuid() != 0) {
      why_ = "only root may mount a small file system to fill";
    } else if (::mount("velk-full", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why_ = "a tmpfs cannot be mounted here: " + std::string(std::strerror(errno));
    } else {
      mounted_ = true;
    }
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_;
};

// Fills the file system holding `path` with it: true once a write ran out of space.
bool FillUp(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const std::string block(4096, 'f');
  bool full = false;
  for (int i = 0; i < 1024 && !full; ++i) full = std::fwrite(block.data(), 1, block.size(), f) < block.size();
  full = std::fflush(f) != 0 || full;
  std::fclose(f);
  return full;
}

// Overwriting bytes the file already has needs no new space.
TEST(WriteStart, ASaveOverTheFilesOwnBytesSucceedsOnAFullDisk) {
  support::TempDir dir;
  SmallFileSystem disk(dir.path() + "/dat");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::string old(112, 'o');
  const std::string record(112, 'n');
  dir.write("dat/itm.dat", old);
  ASSERT_TRUE(FillUp("dat/filler")) << "the small file system never filled";
  ASSERT_EQ(File::writeStart("dat/other", record.data(), record.size()), Status::IoError) << "the disk is full";

  EXPECT_EQ(File::writeStart("dat/itm.dat", record.data(), record.size()), Status::Ok);
  EXPECT_EQ(dir.read("dat/itm.dat"), record);
}

}  // namespace
