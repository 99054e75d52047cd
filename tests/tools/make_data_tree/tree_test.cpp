// The program writes every file the game opens, under its exact name, and the same bytes every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Pads to two digits, so 3 becomes 03 and 11 stays 11. Rooms, endings and the event2 models use
// this form, while event_s and door numbers are written without padding.
std::string two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Every path of the inventory, written out from its tables.
std::set<std::string> expectedPaths() {
  // These names are spelled out here and not taken from the generator, so a name changed there by
  // mistake shows up as one missing and one unexpected path. A new file must be added to both.
  std::set<std::string> p = {"dat/opt.dat", "combo/combo1.dat", "combo/combo2.dat", "combo/combo3.dat"};
  for (const char* w : {"Lattack", "Rattack", "swing", "down", "churge", "fire", "thunder", "sword", "cursor",
                        "select", "shout", "shout2", "item", "door", "heal", "step", "step2"})
    p.insert(std::string("wave/") + w + ".wav");
  for (const char* m : {"openning", "practice", "gameover", "staff", "tower", "garden", "castle", "church", "boss1",
                        "boss2", "boss3", "boss3_c", "boss3_cb", "event1", "event1_2", "event2", "event3", "event4",
                        "event5", "event6", "event_i"})
    p.insert(std::string("midi/") + m + ".mid");
  for (const char* t :
       {"shadow", "attack", "light", "impact", "smoke", "power", "flash", "figure", "sword", "ice", "shine",
        "gauge_pow", "gauge_hp", "gauge_pow2", "word", "ring", "fire", "thunder", "wind", "bomb", "complete",
        "heroine_face", "zomb_face", "dura_face", "deth_face", "deth3_face", "vice2_face", "z_knight_face",
        "mino_face", "vice_face", "red", "window", "thunderball", "fire2", "holy", "ice2", "gauge", "words", "title",
        "logo_orvo", "logo_prul", "load", "load_p", "title_word", "gameover", "continue"})
    p.insert(std::string("pic/") + t);
  for (int i = 0; i <= 13; ++i) p.insert("pic/ending" + two(i));
  // Each room has a bare name and six suffixed ones, which makes 55 * 7 = 385 paths. Room 3 gives
  // 03, 03_v and so on; the last pass, 55, stands for the room named p.
  for (int room = 1; room <= 55; ++room)
    for (const char* s : {"", "_v", "_j", "_c", "_m", "_a", "_n"})
      p.insert("obj/map/" + (room == 55 ? std::string("p") : two(room)) + s);
  p.insert("obj/map/compass");
  for (const char* c : {"heroine", "Icon_hero", "Icon_enemy", "Zombie", "Dullahan", "Death", "Death3", "dark2",
                        "z_knight", "minotaur", "dark"})
    p.insert(std::string("obj/chr/") + c);
  for (const char* s : {"heroine", "Zombie", "Dullahan", "Death", "Death3", "dark2", "knight2", "minotaur", "dark"})
    p.insert(std::string("obj/shadow/") + s);
  for (int m : {6, 2, 3, 4, 5, 7}) p.insert("obj/magic/Magic_" + std::to_string(m));
  for (const char* i : {"leaf", "leaf2", "book", "book2", "dia", "key_a", "key_b", "crystal", "pemi", "se"})
    p.insert(std::string("obj/item/") + i);
  for (const char* e : {"Star", "star_R", "star_L"}) p.insert(std::string("obj/etc/") + e);
  for (int n = 1; n <= 10; ++n) p.insert("obj/event/event_s_" + std::to_string(n));
  for (int n = 1; n <= 11; ++n) p.insert("obj/event/event2_" + two(n));
  for (int d = 1; d <= 5; ++d) p.insert("obj/event/door_" + std::to_string(d));
  for (const char* t : {"Magic_6", "Magic_2", "Magic_3", "Magic_4", "Magic_5", "Magic_7", "leaf", "leaf2", "book",
                        "book2", "dia", "key_a", "key_b", "crystal", "pemi", "se", "seal"})
    p.insert(std::string("obj/tex/") + t + ".bmp");
  return p;
}

// Maps each file's path, relative to the root and with forward slashes, to its bytes. Binary mode
// keeps line-end bytes unchanged for the comparison of two runs. Folders are left out, so an empty
// one has to be checked for separately.
std::map<std::string, std::string> readTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[fs::relative(e.path(), root).generic_string()] = s.str();
  }
  return files;
}

// The arguments go through the shell as they are, which is what lets callers add redirections; it
// also means that a space in a path would split it. The result is what std::system returns, so
// callers compare it only with zero.
int run(const std::string& args) { return std::system((std::string(MAKE_DATA_TREE_PROGRAM) + " " + args).c_str()); }

TEST(MakeDataTree, WritesEveryInventoryFileUnderItsExactNameAndNothingElse) {
  support::TempDir dir;
  // The manifest goes beside the tree, not into it, or it would count as an unexpected file.
  ASSERT_EQ(run(dir.path() + "/tree > " + dir.path() + "/manifest.txt"), 0);
  const auto files = readTree(dir.path() + "/tree");
  const std::set<std::string> expected = expectedPaths();
  // The set folds duplicate names together, so a name entered twice above would not raise this
  // total.
  EXPECT_EQ(expected.size(), 570u);
  std::set<std::string> written;
  for (const auto& [path, bytes] : files) written.insert(path);
  // The comparison runs both ways so that a failure names the exact path that is missing or extra.
  for (const std::string& p : expected) EXPECT_TRUE(written.count(p)) << "missing " << p;
  for (const std::string& p : written) EXPECT_TRUE(expected.count(p)) << "unexpected " << p;
  // The game creates neither folder, and opens its item and combo files inside them.
  EXPECT_TRUE(fs::is_directory(dir.path() + "/tree/dat"));
  EXPECT_TRUE(fs::is_directory(dir.path() + "/tree/combo"));
  EXPECT_FALSE(dir.exists("tree/dat/itm.dat"));
  EXPECT_EQ(dir.read("manifest.txt"), "") << "the manifest is printed only on request";
}

TEST(MakeDataTree, TwoRunsWriteIdenticalTreesAndTheManifestListsThem) {
  support::TempDir dir;
  // Only the first run asks for a manifest, so the comparison also shows that the option leaves
  // the tree unchanged.
  ASSERT_EQ(run(dir.path() + "/a --manifest > " + dir.path() + "/manifest.txt"), 0);
  ASSERT_EQ(run(dir.path() + "/b"), 0);
  const auto a = readTree(dir.path() + "/a");
  const auto b = readTree(dir.path() + "/b");
  // With equal counts, finding each path of a in b is enough to prove that both trees hold the
  // same paths.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [path, bytes] : a) {
    auto it = b.find(path);
    ASSERT_NE(it, b.end()) << path;
    EXPECT_TRUE(it->second == bytes) << path << " differs between runs";
  }
  std::istringstream manifest(dir.read("manifest.txt"));
  std::string path, hash;
  std::size_t size = 0, lines = 0;
  // Each entry is a path, a size and a hash separated by white space, so paths must not contain
  // spaces. Reading stops at the first entry that does not fit this form, and the line count below
  // then comes out short. The hash is checked for its length of 64 characters, not against the
  // file's contents.
  while (manifest >> path >> size >> hash) {
    ++lines;
    ASSERT_TRUE(a.count(path)) << path;
    EXPECT_EQ(size, a.at(path).size()) << path;
    EXPECT_EQ(hash.size(), 64u);
  }
  EXPECT_EQ(lines, a.size());
}

TEST(MakeDataTree, WritesTheFixtureVariantsOnRequest) {
  support::TempDir dir;
  ASSERT_EQ(run("--fixtures " + dir.path() + "/fx"), 0);
  for (const char* name : {"itm-default", "itm-progress", "itm-badmark", "itm-short", "itm-empty", "itm-range",
                           "itm-long", "itm-norings", "itm-max", "combo-timeout", "combo-full", "combo-allzero",
                           "combo-8chars", "combo-noterm", "combo-short", "combo-empty", "combo-long",
                           "combo-straybits", "opt-screen3", "opt-badscreen", "opt-case", "opt-junk", "opt-nosection"})
    EXPECT_TRUE(dir.exists(std::string("fx/") + name)) << name;
  // Asking for fixtures must not also write the normal tree into that folder.
  EXPECT_FALSE(dir.exists("fx/dat"));
}

// The redirection is handled by the shell, so the program itself receives no argument; it only
// keeps the error text out of the test output.
TEST(MakeDataTree, RefusesAMissingTarget) { EXPECT_NE(run("2>/dev/null"), 0); }

}  // namespace
