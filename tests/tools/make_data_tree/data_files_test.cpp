// The option file reads through the host's profile reader as shipped; the combo files and the
// fixture variants have the exact layouts the game's readers expect.
#include <gtest/gtest.h>

#include <string>

#include "host/system/codepage.hpp"
#include "host/system/profile.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/tools/make_data_tree/generated.hpp"
#include "tools/make-data-tree/data_files.hpp"

namespace {

using namespace testing_datatree;

// Returns a copy of the named fixture's bytes. An unknown name fails the test but does not stop
// it, and yields "", so for itm-empty and combo-empty that recorded failure is what tells a
// missing fixture from an empty one.
std::string fixture(const std::string& name) {
  for (const auto& f : datatree::fixtures())
    if (f.name == name) return f.bytes;
  ADD_FAILURE() << "no fixture " << name;
  return {};
}

struct Option {
  const char* key;
  int value;
};

// Writes the bytes as dat/opt.dat in a fresh folder. TempDir makes that folder the current
// directory, so the relative path given to profileInt finds this copy. The default passed is 0, so
// an expected 0 also passes when the key is absent.
void expectOptions(const std::string& bytes, std::initializer_list<Option> expected) {
  support::TempDir dir;
  dir.write("dat/opt.dat", bytes);
  for (const Option& o : expected) EXPECT_EQ(host::profileInt("dat/opt.dat", "option", o.key, 0), o.value) << o.key;
}

TEST(GeneratedDataFiles, OptionFileAndItsVariantsReadThroughTheProfileReader) {
  const std::string& shipped = bytesOf("dat/opt.dat");
  // Looks at the first line end only: a bare LF before the first CR LF gives a smaller index. With
  // no line end at all, npos + 1 wraps to 0 and differs from npos, so that fails too.
  EXPECT_EQ(shipped.find('\n'), shipped.find("\r\n") + 1) << "lines end with CR LF";
  expectOptions(shipped, {{"difficulty", 1}, {"screen", 2}, {"shadowtype", 1}, {"texturetype", 1}, {"lightmap", 1},
                          {"sound", 1}});
  expectOptions(fixture("opt-screen3"), {{"screen", 3}, {"sound", 0}, {"difficulty", 0}});
  expectOptions(fixture("opt-badscreen"), {{"screen", 7}});
  expectOptions(fixture("opt-silent0"), {{"sound", 0}});
  expectOptions(fixture("opt-silent2"), {{"sound", 2}});
  expectOptions(fixture("opt-lightmap2"), {{"lightmap", 2}});
  expectOptions(fixture("opt-shadow2"), {{"shadowtype", 2}});
  expectOptions(fixture("opt-difficulty-1"), {{"difficulty", -1}});
  expectOptions(fixture("opt-difficulty5"), {{"difficulty", 5}});
  expectOptions(fixture("opt-case"), {{"screen", 1}});
  expectOptions(fixture("opt-junk"), {{"screen", 2}, {"difficulty", 2}, {"sound", 0}});
  // These zeros can come from the default in expectOptions as well as from the file.
  expectOptions(fixture("opt-nosection"), {{"screen", 0}, {"difficulty", 0}, {"sound", 0}});
}

// Word i of a combo, after the 20-byte name: word 599 starts at 20 + 4 × 599 = 2416 and ends at
// 2420. Bounds are not checked, so the caller must be sure of the file size.
std::uint32_t word(const std::string& combo, int i) { return le32(combo, 20 + 4 * static_cast<std::size_t>(i)); }

// Cuts the name at its first NUL before decoding, so padding never reaches the result. Without a
// NUL, find gives npos and the whole 20-byte field is the name.
std::string nameOf(const std::string& combo) {
  const std::string field = combo.substr(0, 20);
  return host::cp932ToUtf8(field.substr(0, field.find('\0')));
}

TEST(GeneratedDataFiles, ShippedCombosAreValidRecordings) {
  const std::string& c1 = bytesOf("combo/combo1.dat");
  const std::string& c2 = bytesOf("combo/combo2.dat");
  const std::string& c3 = bytesOf("combo/combo3.dat");
  for (const std::string* c : {&c1, &c2, &c3}) {
    // 20 name bytes + 600 words × 4 = 2420. This has to stop the test, since the word reads below
    // would otherwise run past a short file.
    ASSERT_EQ(c->size(), 2420u);
    EXPECT_EQ(word(*c, 0), 0x800u);
    // The names are four double-byte characters, 8 bytes, which leaves 12 bytes of padding.
    EXPECT_EQ(c->substr(8, 12), std::string(12, '\0'));
  }
  EXPECT_EQ(nameOf(c1), "コンボ１");
  EXPECT_EQ(nameOf(c2), "コンボ２");
  EXPECT_EQ(nameOf(c3), "コンボ３");
  // Five presses of Z: three ticks held, six released; the mark after the last.
  for (int p = 0; p < 5; ++p) {
    // Each press spans nine words: p = 0 covers words 1 to 9, p = 4 covers 37 to 45, which puts
    // the closing mark at word 46.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(word(c1, i + 9 * p), 0x20u);
    for (int i = 4; i <= 9; ++i) EXPECT_EQ(word(c1, i + 9 * p), 0u);
  }
  EXPECT_EQ(word(c1, 46), 0x800u);
  EXPECT_EQ(word(c1, 599), 0u);
  EXPECT_EQ(word(c2, 1), 0x10u);
  EXPECT_EQ(word(c2, 36), 0u);
  EXPECT_EQ(word(c2, 37), 0x800u);
  EXPECT_EQ(word(c3, 50), 0x20u);
  EXPECT_EQ(word(c3, 51), 0u);
  EXPECT_EQ(word(c3, 61), 0x800u);
  // Recorded words use only the six input bits and the mark.
  for (const std::string* c : {&c1, &c2, &c3})
    for (int i = 0; i < 600; ++i) EXPECT_EQ(word(*c, i) & ~0x83Fu, 0u);
}

TEST(GeneratedDataFiles, ItemFixtures) {
  // Reads the item file as an array of little-endian 32-bit fields, 28 of them in 112 bytes. The
  // signed cast lets a stored −1 compare as −1.
  auto field = [](const std::string& s, int index) { return static_cast<std::int32_t>(le32(s, 4 * static_cast<std::size_t>(index))); };
  const std::string def = fixture("itm-default");
  ASSERT_EQ(def.size(), 112u);
  EXPECT_EQ(field(def, 8), 1);    // skill 0 learned
  EXPECT_EQ(field(def, 14), 5);   // item 5 in slot 0
  EXPECT_EQ(field(def, 22), 30);  // mark
  EXPECT_EQ(field(def, 23), 1);
  for (int i : {0, 7, 9, 13, 15, 21, 24, 25, 26, 27}) EXPECT_EQ(field(def, i), 0) << i;

  const std::string progress = fixture("itm-progress");
  ASSERT_EQ(progress.size(), 112u);
  EXPECT_EQ(field(progress, 11), 1);
  EXPECT_EQ(field(progress, 12), 0);
  EXPECT_EQ(field(progress, 19), 8);
  EXPECT_EQ(field(progress, 21), 10);
  EXPECT_EQ(field(progress, 24), 2);
  EXPECT_EQ(field(progress, 26), 1);
  EXPECT_EQ(field(progress, 27), 1001);
  std::string badmark = progress;
  // Byte 88 is the low byte of field 22 (22 × 4), the mark. The fixture must equal itm-progress in
  // all other bytes, so a reader that rejects it can only be reacting to the mark.
  badmark[88] = 29;
  EXPECT_EQ(fixture("itm-badmark"), badmark);
  // 40 bytes end cleanly after field 9, well before the mark.
  EXPECT_EQ(fixture("itm-short"), progress.substr(0, 40));
  EXPECT_EQ(fixture("itm-empty"), "");
  EXPECT_EQ(fixture("itm-long"), def + std::string(8, '\xAA'));

  const std::string range = fixture("itm-range");
  EXPECT_EQ(field(range, 22), 30);
  EXPECT_EQ(field(range, 14), 11);
  EXPECT_EQ(field(range, 16), 255);
  EXPECT_EQ(field(range, 17), -1);
  EXPECT_EQ(field(range, 18), 7);
  EXPECT_EQ(field(range, 24), 6);
  EXPECT_EQ(field(range, 25), 12);
  EXPECT_EQ(field(range, 26), 3);

  const std::string none = fixture("itm-norings");
  EXPECT_EQ(field(none, 22), 30);
  for (int i = 8; i < 22; ++i) EXPECT_EQ(field(none, i), 0) << i;
  const std::string max = fixture("itm-max");
  for (int i = 8; i < 14; ++i) EXPECT_EQ(field(max, i), 1) << i;
  EXPECT_EQ(field(max, 27), 50000);
}

TEST(GeneratedDataFiles, ComboFixtures) {
  const std::string& c1 = bytesOf("combo/combo1.dat");
  const std::string timeout = fixture("combo-timeout");
  EXPECT_EQ(word(timeout, 0), 0x800u);
  // The closing mark comes straight after the opening one, with no input between.
  EXPECT_EQ(word(timeout, 1), 0x800u);
  EXPECT_EQ(word(timeout, 2), 0u);
  const std::string full = fixture("combo-full");
  ASSERT_EQ(full.size(), 2420u);
  EXPECT_EQ(word(full, 0), 0x800u);
  // After word 0 there is neither a mark nor an empty word, so nothing inside the 600 words ends
  // this recording.
  for (int i = 1; i < 600; ++i) {
    EXPECT_EQ(word(full, i) & 0x800u, 0u) << i;
    EXPECT_NE(word(full, i), 0u) << i;
  }
  EXPECT_EQ(fixture("combo-allzero"), std::string(2420, '\0'));
  const std::string eight = fixture("combo-8chars");
  EXPECT_EQ(nameOf(eight), "アカサタナハマヤ");
  EXPECT_EQ(eight.substr(16, 4), std::string(4, '\0'));
  const std::string noterm = fixture("combo-noterm");
  // Ten double-byte characters fill all 20 bytes and leave no room for a NUL, so the field is
  // decoded whole.
  EXPECT_EQ(host::cp932ToUtf8(noterm.substr(0, 20)), "ＡＢＣＤＥＦＧＨＩＪ");
  EXPECT_EQ(noterm.size(), 2420u);
  EXPECT_EQ(fixture("combo-short"), c1.substr(0, 100));
  EXPECT_EQ(fixture("combo-empty"), "");
  EXPECT_EQ(fixture("combo-long"), c1 + std::string(80, '\xFF'));
  const std::string stray = fixture("combo-straybits");
  ASSERT_EQ(stray.size(), 2420u);
  // Bits 0xC0 lie outside the six input bits. The inputs must still match combo1, and the count
  // proves that at least one word really carries a stray bit.
  int strayWords = 0;
  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ(word(stray, i) & 0x3Fu, word(c1, i) & 0x3Fu) << i;
    if (word(stray, i) & 0xC0u) ++strayWords;
  }
  EXPECT_GT(strayWords, 0);
}

}  // namespace
