/*
 * Pins down how INI-style profile files are read: as integers, as strings, and as lists of section
 * or key names. The fixture writes its sample files anew for each test, and each test runs a table
 * of lookups against them. Section and key names match without regard to case, and the first match
 * wins. Text results go to a caller's buffer of a given size, so the tables cover the returned
 * count, the closing NULs and the cut at the buffer's end. A file that cannot be read behaves like
 * an absent one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/system/profile.hpp"
#include "host/system/testing.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace std::string_literals;

// Comments, a key before any section, CRLF and LF, blanks, quotes, a key without '=', a
// duplicated section and key, a section without keys, trailing text after ']', no final newline.
const std::string kMain =
    "; comment\r\nstray=before\r\n[Option]\r\ndifficulty=2\r\nscreen = 3 \r\nname=\"  quoted  \"\r\n"
    "single='x'\r\nmixed=\"x'\r\n  flag  \r\nempty=\r\n; note=1\r\n"
    "[second] trailing text\nkey=a=b\nKEY=dup\n[option]\ndifficulty=9\n[ empty ]\n"
    "[\xE3\x82\xBD]\nk=v\n[last]\nbig=99999999999\nneg=-99999999999\nword=2abc\nnone=abc\nplus=+7\nminus=-12";

class Profile : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("dat/opt.dat", kMain);
    dir.write("nosections", "a=1\n; only\n");
    // A UTF-8 byte order mark sits before the first bracket. It has to be skipped, or section a
    // would not be found.
    dir.write("bom", "\xEF\xBB\xBF[a]\nk=1\n");
    // The lengths lie on either side of 1023, the longest text that fits a 1024-byte buffer with
    // its NUL.
    dir.write("long", "[s]\nv1022=" + std::string(1022, 'a') + "\nv1023=" + std::string(1023, 'b') +
                          "\nv1024=" + std::string(1024, 'c') + "\n");
  }
  support::TempDir dir;
};

// The default is used only when the file, section or key is absent. A key that is present but has
// no leading number gives 0, so none=abc returns 0 and not 5. Digits are read up to the first
// other character, as in 2abc giving 2, and values beyond 32 bits stop at the nearest limit.
TEST_F(Profile, IntegerValues) {
  struct Case {
    const char* path;
    const char* section;
    const char* key;
    int32_t def;
    int32_t expected;
  };
  const Case cases[] = {
      {"dat/opt.dat", "option", "difficulty", -1, 2},  // the first [option] wins
      {"DAT/OPT.DAT", "OPTION", "SCREEN", -1, 3},
      {"dat/opt.dat", "option", "missing", -5, -5},
      {"dat/opt.dat", "nosuch", "difficulty", 4, 4},
      {"dat/opt.dat", "option", "stray", 8, 8},  // before the first section
      {"dat/opt.dat", "option", "; note", 8, 8},  // a comment is no key
      {"dat/opt.dat", "option", "empty", 7, 0},
      {"dat/opt.dat", "option", "flag", 7, 0},
      {"dat/opt.dat", "last", "big", 0, INT32_MAX},
      {"dat/opt.dat", "last", "neg", 0, INT32_MIN},
      {"dat/opt.dat", "last", "word", 0, 2},
      {"dat/opt.dat", "last", "none", 5, 0},
      {"dat/opt.dat", "last", "plus", 0, 7},
      {"dat/opt.dat", "last", "minus", 0, -12},  // last line without a newline
      {"bom", "a", "k", 0, 1},
      {"missing.dat", "option", "difficulty", 6, 6},
      {"dat", "option", "difficulty", 6, 6},  // a folder reads as a missing file
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::profileInt(c.path, c.section, c.key, c.def), c.expected) << c.path << " " << c.key;
}

// The size includes the closing NUL but the result does not, so size 5 keeps four characters. A
// default is cut by the same rule: "failed" in size 4 becomes "fai". One matching pair of quotes
// is removed and the blanks inside it stay, while an unmatched pair is kept.
TEST_F(Profile, StringValuesAndTheirTruncation) {
  struct Case {
    const char* path;
    const char* section;
    const char* key;
    size_t size;
    size_t result;
    std::string text;
  };
  const Case cases[] = {
      {"dat/opt.dat", "option", "name", 64, 10, "  quoted  "},
      {"dat/opt.dat", "option", "single", 64, 1, "x"},
      {"dat/opt.dat", "option", "mixed", 64, 3, "\"x'"},
      {"dat/opt.dat", "option", "flag", 64, 0, ""},
      {"dat/opt.dat", "Second", "key", 64, 3, "a=b"},
      {"dat/opt.dat", "second", "KEY", 64, 3, "a=b"},  // the first of the case variants
      {"dat/opt.dat", "\xE3\x82\xBD", "K", 64, 1, "v"},
      {"dat/opt.dat", "option", "missing", 64, 6, "failed"},
      {"dat/opt.dat", "option", "missing", 4, 3, "fai"},
      {"dat/opt.dat", "option", "name", 5, 4, "  qu"},
      {"dat/opt.dat", "option", "single", 1, 0, ""},
      {"missing.dat", "option", "name", 64, 6, "failed"},
      {"long", "s", "v1022", 1024, 1022, std::string(1022, 'a')},
      {"long", "s", "v1023", 1024, 1023, std::string(1023, 'b')},  // exactly size - 1: reported full
      {"long", "s", "v1024", 1024, 1023, std::string(1023, 'c')},
  };
  for (const Case& c : cases) {
    // One extra byte beyond the stated size holds a marker, which shows a write past the end
    // without touching foreign memory.
    std::vector<char> buf(c.size + 1, '#');
    size_t n = host::profileString(c.path, c.section, c.key, "failed", buf.data(), c.size);
    EXPECT_EQ(n, c.result) << c.key << " size " << c.size;
    EXPECT_EQ(std::string(buf.data(), n), c.text) << c.key;
    EXPECT_EQ(buf[n], '\0') << c.key;
    EXPECT_EQ(buf[c.size], '#') << "wrote past the buffer for " << c.key;
  }
}

// The bytes a list call wrote: its result plus the two NULs after it.
std::string listBytes(const std::vector<char>& buf, size_t n) { return std::string(buf.data(), n + 2); }

TEST_F(Profile, SectionNameListsAndTheirTruncation) {
  // The s suffix keeps the embedded NULs, which a plain C string would end at. The list is 36
  // bytes long, so size 38 fits exactly and size 37 returns 35. Both option sections are listed,
  // since repeated names are not merged.
  const std::string all = "Option\0second\0option\0empty\0\xE3\x82\xBD\0last\0"s;
  struct Case {
    const char* path;
    size_t size;
    size_t result;
    std::string bytes;  // result + 2 bytes
  };
  const Case cases[] = {
      {"dat/opt.dat", 100, all.size(), all + "\0\0"s},
      {"dat/opt.dat", all.size() + 2, all.size(), all + "\0\0"s},  // an exact fit returns size - 2 too
      {"dat/opt.dat", all.size() + 1, all.size() - 1, all.substr(0, all.size() - 1) + "\0\0"s},
      {"dat/opt.dat", 10, 8, "Option\0s\0\0"s},
      {"nosections", 100, 0, "\0\0"s},
      {"missing.dat", 100, 0, "\0\0"s},
  };
  for (const Case& c : cases) {
    std::vector<char> buf(c.size + 1, '#');
    size_t n = host::profileSectionNames(c.path, buf.data(), c.size);
    EXPECT_EQ(n, c.result) << c.path << " size " << c.size;
    EXPECT_EQ(listBytes(buf, n), c.bytes) << c.path << " size " << c.size;
    EXPECT_EQ(buf[c.size], '#');
  }
}

TEST_F(Profile, KeyNameListsAndTheirTruncation) {
  struct Case {
    const char* section;
    size_t size;
    size_t result;
    std::string bytes;
  };
  // The 47 bytes are seven names with one NUL each. Comments and the key before the first section
  // are not listed, while a key without '=' is. Size 7 leaves five bytes, which cuts the second
  // name to "K".
  const Case cases[] = {
      {"OPTION", 100, 47, "difficulty\0screen\0name\0single\0mixed\0flag\0empty\0\0\0"s},
      {"second", 100, 8, "key\0KEY\0\0\0"s},  // duplicates kept, file order
      {"second", 6, 4, "key\0\0\0"s},
      {"second", 7, 5, "key\0K\0\0"s},
      {"empty", 100, 0, "\0\0"s},
      {"nosuch", 100, 6, "failed\0\0"s},  // the default, copied as a string
  };
  for (const Case& c : cases) {
    // The fill is NUL here instead of '#', so the second byte after a default matches whether or
    // not the call writes it.
    std::vector<char> buf(c.size + 1, '\0');
    size_t n = host::profileKeyNames("dat/opt.dat", c.section, "failed", buf.data(), c.size);
    EXPECT_EQ(n, c.result) << c.section << " size " << c.size;
    EXPECT_EQ(listBytes(buf, n), c.bytes) << c.section << " size " << c.size;
  }
}

TEST_F(Profile, InjectedReadFailureLooksLikeAMissingFile) {
  char buf[64];
  // Always is needed because several lookups follow, and a single failure would be used up by the
  // first. Each then returns its default, or an empty list for section names, which take no
  // default.
  host::test::injectFailure("fs.profile.read", host::test::When::Always);
  EXPECT_EQ(host::profileInt("dat/opt.dat", "option", "difficulty", -3), -3);
  EXPECT_EQ(host::profileSectionNames("dat/opt.dat", buf, sizeof buf), 0u);
  EXPECT_EQ(host::profileKeyNames("dat/opt.dat", "option", "failed", buf, sizeof buf), 6u);
  EXPECT_EQ(host::profileString("dat/opt.dat", "option", "name", "dflt", buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "dflt");
}

}  // namespace
