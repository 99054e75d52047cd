// The item file: read over the block, checked, defaulted, and written back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/system/codepage.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/unprivileged.hpp"
#include "world/item_data.hpp"

namespace {

// The boxes' texts arrive as UTF-8; the expected texts here are CP932 literals.
std::string Box(const char* cp932) { return host::cp932ToUtf8(cp932) + "|"; }

std::string Bytes(const ItemData& block) { return std::string(reinterpret_cast<const char*>(&block), sizeof block); }

// A valid block that play could have saved: nothing in it changes on a read.
ItemData SavedBlock() {
  ItemData block = DefaultItemData();
  block.swordOwned[3] = 1;
  block.skillLearned[2] = 1;
  block.items[1] = 3;
  block.items[4] = 5;
  block.selectedSkill = 2;
  block.pendingItem = 4;
  block.selectedCombo = 2;
  block.totalPoints = 12345;
  return block;
}

// What a new game does with the file: the read, then the check.
bool ReadAndCheck() {
  bool read = ReadItemFile();
  if (read) CheckItemData();
  return read;
}

class ItemFile : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ItemData = ItemData{};
    g_ItemFileProtected = false;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : host::test::messageBoxes()) texts.push_back(box.text + "|" + box.caption);
    return texts;
  }
  support::TempDir dir;
};

TEST_F(ItemFile, SavesExactly112BytesWithTheMarkAndReadsThemBackIdentically) {
  dir.makeFolder("dat");
  g_ItemData = SavedBlock();
  SaveItemData();
  const std::string saved = dir.read("dat/itm.dat");
  ASSERT_EQ(saved.size(), 112u);
  EXPECT_EQ(saved.substr(0x58, 8), std::string("\x1e\0\0\0\x01\0\0\0", 8));
  EXPECT_EQ(saved, Bytes(SavedBlock()));

  g_ItemData = ItemData{};
  EXPECT_TRUE(ReadAndCheck());
  EXPECT_EQ(Bytes(g_ItemData), saved);
  SaveItemData();
  EXPECT_EQ(dir.read("dat/itm.dat"), saved);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ItemFile, ReadsFilesOfEveryShape) {
  struct Case {
    const char* name;
    std::string file;
    ItemData before;  // the block in memory before the read
    ItemData want;
  };
  ItemData kept = SavedBlock();
  kept.items[0] = 1;

  ItemData carried = SavedBlock();
  carried.items[0] = 1, carried.items[1] = 6, carried.items[3] = 9, carried.items[4] = 2, carried.items[7] = 10;
  ItemData carriedWant = carried;
  carriedWant.items[1] = 0, carriedWant.items[3] = 0, carriedWant.items[7] = 0;

  ItemData unmarked = SavedBlock();
  unmarked.handSword[0] = 31;

  ItemData second = SavedBlock();
  second.handSword[1] = 0;

  ItemData outOfRange = SavedBlock();
  outOfRange.items[2] = 11, outOfRange.items[5] = -1, outOfRange.pendingItem = 99, outOfRange.selectedSkill = 6,
  outOfRange.selectedCombo = 3, outOfRange.totalPoints = -7;
  ItemData outOfRangeWant = SavedBlock();
  outOfRangeWant.pendingItem = 0, outOfRangeWant.selectedSkill = 0, outOfRangeWant.selectedCombo = 0,
  outOfRangeWant.totalPoints = -7;

  ItemData negative = SavedBlock();
  negative.selectedSkill = -1, negative.selectedCombo = -2147483647 - 1;
  ItemData negativeWant = SavedBlock();
  negativeWant.selectedSkill = 0, negativeWant.selectedCombo = 0;

  // A short file overlays only its own bytes: here everything up to and including the mark.
  const std::string shortFile = Bytes(SavedBlock()).substr(0, 0x5c);
  ItemData shortBefore{};
  shortBefore.selectedSkill = 4, shortBefore.selectedCombo = 1, shortBefore.totalPoints = 99;
  ItemData shortWant = SavedBlock();
  shortWant.selectedSkill = 4, shortWant.pendingItem = 0, shortWant.selectedCombo = 1, shortWant.totalPoints = 99;

  const Case cases[] = {
      {"empty file, first game", "", ItemData{}, DefaultItemData()},
      {"empty file, later game keeps the block", "", kept, kept},
      {"items 6 to 10 dropped, gaps kept", Bytes(carried), ItemData{}, carriedWant},
      {"wrong mark gives the default block", Bytes(unmarked), ItemData{}, DefaultItemData()},
      {"second mark word set to 1", Bytes(second), ItemData{}, SavedBlock()},
      {"out-of-range fields cleared", Bytes(outOfRange), ItemData{}, outOfRangeWant},
      {"negative fields cleared", Bytes(negative), ItemData{}, negativeWant},
      {"short file", shortFile, shortBefore, shortWant},
      {"short file cut before the mark", Bytes(SavedBlock()).substr(0, 10), ItemData{}, DefaultItemData()},
      {"longer file reads its first 112 bytes", Bytes(SavedBlock()) + "tail", ItemData{}, SavedBlock()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("dat/itm.dat", c.file);
    g_ItemData = c.before;
    EXPECT_TRUE(ReadAndCheck());
    EXPECT_EQ(Bytes(g_ItemData), Bytes(c.want));
    EXPECT_EQ(dir.read("dat/itm.dat"), c.file) << "a read never writes";
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ItemFile, MissingFileIsCreatedEmptyWithoutAMessage) {
  dir.makeFolder("dat");
  EXPECT_TRUE(ReadAndCheck());
  EXPECT_TRUE(dir.exists("dat/itm.dat"));
  EXPECT_EQ(dir.read("dat/itm.dat"), "");
  EXPECT_EQ(Bytes(g_ItemData), Bytes(DefaultItemData()));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ItemFile, NoDataFolderReportsOnceAndKeepsTheBlock) {
  g_ItemData.items[0] = 7;
  EXPECT_FALSE(ReadItemFile());
  EXPECT_EQ(Boxes(), std::vector<std::string>{Box("読み込み失敗")});
  EXPECT_EQ(host::test::messageBoxes()[0].style, host::BoxStyle::Topmost);
  EXPECT_EQ(g_ItemData.items[0], 7);
  EXPECT_FALSE(g_ItemFileProtected);
  EXPECT_FALSE(dir.exists("dat"));
}

TEST_F(ItemFile, AnUnreadableExistingFileGivesDefaultsAndIsNeverOverwritten) {
  for (const char* injection : {"fs.read", "fs.open"}) {
    SCOPED_TRACE(injection);
    SetUp();
    host::test::resetAll();
    const std::string original = Bytes(SavedBlock());
    dir.write("dat/itm.dat", original);
    g_ItemData.items[0] = 7;
    host::test::injectFailure(injection);
    EXPECT_FALSE(ReadItemFile());
    EXPECT_EQ(Bytes(g_ItemData), Bytes(DefaultItemData()));
    SaveItemData();
    EXPECT_EQ(dir.read("dat/itm.dat"), original);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box("読み込み失敗"), Box("書き込み失敗")}));
  }
}

// Each failed step shows the box once and play goes on; a write that fails before any byte went
// in leaves the file as it was, and a first call that comes back short is followed by the rest.
TEST_F(ItemFile, SaveOverwritesTheStartKeepsTheTailAndReportsFailures) {
  const std::string old = Bytes(DefaultItemData()) + std::string(88, 'x');
  const std::string saved = Bytes(SavedBlock()) + std::string(88, 'x');
  struct Case {
    const char* injection;  // nullptr: none
    std::vector<std::string> boxes;
    std::string file;
  };
  const Case cases[] = {
      {nullptr, {}, saved},
      {"fs.write.short", {}, saved},
      {"fs.write", {Box("書き込み失敗")}, old},
      {"fs.open", {Box("書き込み失敗")}, old},
      {"fs.sync", {Box("書き込み失敗")}, saved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.injection ? c.injection : "no failure");
    host::test::resetAll();
    dir.write("dat/itm.dat", old);
    g_ItemData = SavedBlock();
    if (c.injection) host::test::injectFailure(c.injection);
    SaveItemData();
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(dir.read("dat/itm.dat"), c.file);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() + "/dat"), {}), 1);
  }
}

// A save through a link writes the file it names, and the link stays.
TEST_F(ItemFile, ALinkedFileIsWrittenThrough) {
  dir.write("kept/items", std::string(200, 'y'));
  dir.makeFolder("dat");
  std::filesystem::create_symlink("../kept/items", dir.path() + "/dat/itm.dat");
  g_ItemData = SavedBlock();
  SaveItemData();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/dat/itm.dat"));
  EXPECT_EQ(dir.read("kept/items"), Bytes(SavedBlock()) + std::string(88, 'y'));
}

// As a player runs the game: a file they made read-only is refused with the box and left as it
// was; a file of theirs in a folder they may not write (an installation of another user) is saved.
TEST_F(ItemFile, APlayersReadOnlyFileIsRefusedWithTheBoxAndOneInAFolderTheyMayNotWriteIsSaved) {
  support::Unprivileged player;
  if (!player.available()) GTEST_SKIP() << player.why();
  ::chmod(dir.path().c_str(), 0755);
  const std::string old = Bytes(DefaultItemData()) + "tail";
  dir.write("dat/itm.dat", old);
  for (const char* path : {"dat", "dat/itm.dat"}) ASSERT_EQ(::chown(path, player.uid(), player.gid()), 0);
  const auto save = [this] {
    g_ItemData = SavedBlock();
    SaveItemData();
    std::string boxes;
    for (const std::string& box : Boxes()) boxes += box + ";";
    return boxes;
  };

  ::chmod("dat/itm.dat", 0444);
  EXPECT_EQ(player.run(save), Box("書き込み失敗") + ";");
  EXPECT_EQ(dir.read("dat/itm.dat"), old);

  ::chmod("dat/itm.dat", 0644);
  ::chmod("dat", 0555);
  EXPECT_EQ(player.run(save), "");
  EXPECT_EQ(dir.read("dat/itm.dat"), Bytes(SavedBlock()) + "tail");
}

TEST_F(ItemFile, SaveWithoutADataFolderReports) {
  SaveItemData();
  EXPECT_EQ(Boxes(), std::vector<std::string>{Box("書き込み失敗")});
  EXPECT_FALSE(dir.exists("dat"));
}

}  // namespace
