/*
 * Produces the bytes of the option, combo and item files. addDataFiles puts one option file and
 * three combos into the tree, while fixtures returns named variants for tests, some of them cut
 * short, too long or oddly filled. Item files come from ItemBlock::bytes and most combos from
 * comboRecord; a variant either changes the fields before that step or edits the finished bytes.
 * Sizes and cut points used in the variants therefore depend on the write order in those two
 * functions.
 */
#include "tools/make-data-tree/data_files.hpp"

#include <array>

#include "tools/make-data-tree/bytes.hpp"

namespace datatree {

namespace {

// The item file's 28 words.
struct ItemBlock {
  std::array<std::int32_t, 8> swordOwned{};
  std::array<std::int32_t, 6> skillLearned{};
  std::array<std::int32_t, 8> items{};
  // The first word is 30 in every block built below except `itm-badmark`, which has 29.
  std::array<std::int32_t, 2> handSword{};
  std::int32_t selectedSkill = 0, pendingItem = 0, selectedCombo = 0, totalPoints = 0;

  // The write order is the file layout: 32 bytes of swords, 24 of skills, 32 of items, 8 for
  // handSword and 16 for the last four words, 112 in all. Reordering fields shifts everything
  // after them.
  std::string bytes() const {
    Bytes out;
    for (auto v : swordOwned) out.i32(v);
    for (auto v : skillLearned) out.i32(v);
    for (auto v : items) out.i32(v);
    for (auto v : handSword) out.i32(v);
    out.i32(selectedSkill);
    out.i32(pendingItem);
    out.i32(selectedCombo);
    out.i32(totalPoints);
    return out.take();
  }
};

ItemBlock defaultBlock() {
  ItemBlock b;
  b.skillLearned = {1, 0, 0, 0, 0, 0};
  b.items = {5, 0, 0, 0, 0, 0, 0, 0};
  b.handSword = {30, 1};
  return b;
}

ItemBlock progressBlock() {
  ItemBlock b;
  b.skillLearned = {1, 1, 1, 1, 0, 0};
  b.items = {1, 2, 3, 4, 5, 8, 9, 10};
  b.handSword = {30, 0};
  b.selectedSkill = 2;
  b.selectedCombo = 1;
  b.totalPoints = 1001;
  return b;
}

constexpr int kComboWords = 600;
// Stands in word 0 and again after the last input of a recording.
constexpr std::uint32_t kEndMark = 0x800;

// A combo record: a 20-byte CP932 name (zero-filled), then 600 input words.
std::string comboRecord(const std::string& name, const std::array<std::uint32_t, kComboWords>& words) {
  Bytes out;
  std::string field = name;
  // Pads a short name and cuts a long one, so the words start at byte 20 and a record is always 20
  // + 600 × 4 = 2420 bytes.
  field.resize(20, '\0');
  out.text(field);
  for (std::uint32_t w : words) out.u32(w);
  return out.take();
}

// Presses of one button: held for three ticks, released for six, starting at word 1.
std::array<std::uint32_t, kComboWords> presses(std::uint32_t button, int count) {
  // Starts all zero, which is what makes the gaps between presses releases.
  std::array<std::uint32_t, kComboWords> w{};
  w[0] = kEndMark;
  for (int p = 0; p < count; ++p)
    for (int i = 1; i <= 3; ++i) w[static_cast<std::size_t>(i + 9 * p)] = button;
  // Five presses fill words 1–3, 10–12, 19–21, 28–30 and 37–39 and put the mark at 46. `count` may
  // be at most 66, which puts it at 595; 67 would write past the array.
  w[static_cast<std::size_t>(1 + 9 * count)] = kEndMark;
  return w;
}

// "コンボ" followed by a full-width digit, in CP932.
std::string comboName(int digit) { return "\x83\x52\x83\x93\x83\x7B\x82" + std::string(1, static_cast<char>(0x4F + digit)); }

std::string combo1() { return comboRecord(comboName(1), presses(0x20, 5)); }

std::string crlf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

}  // namespace

void addDataFiles(Tree& tree) {
  tree.add("dat/opt.dat", crlf({"[option]", "difficulty=1", "screen=2", "shadowtype=1", "texturetype=1",
                                "lightmap=1", "sound=1"}));
  tree.add("combo/combo1.dat", combo1());
  tree.add("combo/combo2.dat", comboRecord(comboName(2), presses(0x10, 4)));
  std::array<std::uint32_t, kComboWords> held{};
  held[0] = kEndMark;
  // One long press: words 1 to 50 hold the button, 51 to 60 stay zero, and the mark follows at 61.
  for (int i = 1; i <= 50; ++i) held[static_cast<std::size_t>(i)] = 0x20;
  held[61] = kEndMark;
  tree.add("combo/combo3.dat", comboRecord(comboName(3), held));
}

std::vector<Fixture> fixtures() {
  std::vector<Fixture> out;
  const std::string progress = progressBlock().bytes();
  out.push_back({"itm-default", defaultBlock().bytes()});
  out.push_back({"itm-progress", progress});
  ItemBlock bad = progressBlock();
  bad.handSword[0] = 29;
  out.push_back({"itm-badmark", bad.bytes()});
  // 40 bytes are ten whole words: all the swords and the first two skills.
  out.push_back({"itm-short", progress.substr(0, 40)});
  out.push_back({"itm-empty", ""});
  ItemBlock range;
  range.handSword = {30, 0};
  // Words are written as 32 bits, so 255 becomes FF 00 00 00 and −1 becomes FF FF FF FF, and the
  // two stay distinct.
  range.items = {11, 0, 255, -1, 7, 0, 0, 0};
  range.selectedSkill = 6;
  range.pendingItem = 12;
  range.selectedCombo = 3;
  out.push_back({"itm-range", range.bytes()});
  out.push_back({"itm-long", defaultBlock().bytes() + std::string(8, '\xAA')});
  ItemBlock none;
  none.handSword = {30, 0};
  out.push_back({"itm-norings", none.bytes()});
  ItemBlock max = defaultBlock();
  max.skillLearned = {1, 1, 1, 1, 1, 1};
  max.totalPoints = 50000;
  out.push_back({"itm-max", max.bytes()});

  std::array<std::uint32_t, kComboWords> timeout{};
  // The second mark comes straight after the first, so the recording holds no input.
  timeout[0] = timeout[1] = kEndMark;
  out.push_back({"combo-timeout", comboRecord(comboName(1), timeout)});
  std::array<std::uint32_t, kComboWords> full{};
  full[0] = kEndMark;
  // Cycles through 2, 4, 8, 1 up to the last word, leaving no room for a closing mark.
  for (int i = 1; i < kComboWords; ++i) full[static_cast<std::size_t>(i)] = 1u << (i % 4);
  out.push_back({"combo-full", comboRecord(comboName(1), full)});
  // As long as a real record, but without even the mark in word 0.
  out.push_back({"combo-allzero", std::string(2420, '\0')});
  // "アカサタナハマヤ": eight two-byte characters fill 16 of the 20 bytes.
  out.push_back({"combo-8chars",
                 comboRecord("\x83\x41\x83\x4A\x83\x54\x83\x5E\x83\x69\x83\x6E\x83\x7D\x83\x84", presses(0x20, 5))});
  std::string noterm;
  // Ten two-byte characters take all 20 bytes, so no zero ends the name and the first input word
  // follows directly.
  for (int c = 0x60; c <= 0x69; ++c) noterm += std::string("\x82") + static_cast<char>(c);
  std::string unterminated = comboRecord("", presses(0x20, 5));
  unterminated.replace(0, 20, noterm);
  out.push_back({"combo-noterm", unterminated});
  // The name and words 0 to 19, which breaks off at the first word of the third press.
  out.push_back({"combo-short", combo1().substr(0, 100)});
  out.push_back({"combo-empty", ""});
  out.push_back({"combo-long", combo1() + std::string(80, '\xFF')});
  std::array<std::uint32_t, kComboWords> stray = presses(0x20, 5);
  // The extra bits join the pressed button: words 1, 2 and 10 become 0x60, 0xA0 and 0xE0, the last
  // being the start of the second press.
  stray[1] |= 0x40;
  stray[2] |= 0x80;
  stray[10] |= 0xC0;
  out.push_back({"combo-straybits", comboRecord(comboName(1), stray)});

  out.push_back({"opt-screen3", crlf({"[option]", "screen=3"})});
  out.push_back({"opt-badscreen", crlf({"[option]", "screen=7"})});
  out.push_back({"opt-silent0", crlf({"[option]", "screen=0", "sound=0"})});
  out.push_back({"opt-silent2", crlf({"[option]", "screen=0", "sound=2"})});
  out.push_back({"opt-lightmap2", crlf({"[option]", "lightmap=2"})});
  out.push_back({"opt-shadow2", crlf({"[option]", "shadowtype=2"})});
  for (const char* d : {"0", "2", "5", "-1"})
    out.push_back({std::string("opt-difficulty") + d, "[option]\r\ndifficulty=" + std::string(d) + "\r\n"});
  out.push_back({"opt-case", crlf({"[OPTION]", "SCREEN=1"})});
  // Uses bare line feeds, unlike the other option files, along with trailing letters, a space
  // before a value and an empty value.
  out.push_back({"opt-junk", "[option]\n; a comment line\nscreen=2abc\ndifficulty= 2\nsound=\n"});
  // The same six settings as the shipped option file, without the section line.
  out.push_back({"opt-nosection", crlf({"difficulty=1", "screen=2", "shadowtype=1", "texturetype=1",
                                        "lightmap=1", "sound=1"})});
  return out;
}

}  // namespace datatree
