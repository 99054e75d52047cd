// CINI over the host's profile reader: what loads, what fails, and what is a fault.
#include <gtest/gtest.h>

#include "pro_common/class/CINI/CINI.hpp"
#include "pro_common/class/my_error/my_error.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Fails is a plain false from Load. Throws is a my_error, expected below for a key or section that
// appears twice.
enum class Outcome { Loads, Fails, Throws };

struct Case {
  const char* what;
  std::string file;  // empty: no file at all
  Outcome outcome;
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

TEST(CINI, LoadResults) {
  // The value buffer is 1,024 bytes. A value of 1,022 loads; one of 1,023 fills the buffer up to
  // its terminator, looks the same as a longer value cut off there, and so fails. The Japanese
  // value is 340 characters of 3 bytes plus 2, again 1,022: bytes count, not characters. The 800
  // key names, with a terminator each, need 10*5 + 90*6 + 700*7 = 5,490 bytes, more than the 4,096
  // given.
  const Case cases[] = {
      {"one section", "[ApplicationInfo]\nname=Foo\n", Outcome::Loads},
      {"missing file", "", Outcome::Fails},
      {"no sections", "name=Foo\n", Outcome::Fails},
      {"a section without keys", "[A]\nx=1\n[Empty]\n", Outcome::Fails},
      {"value of 1,022 bytes", "[A]\nv=" + repeat('x', 1022) + "\n", Outcome::Loads},
      {"value of 1,023 bytes", "[A]\nv=" + repeat('x', 1023) + "\n", Outcome::Fails},
      {"value of 1,022 bytes in Japanese", "[A]\nv=" + [] { std::string s; for (int i = 0; i < 340; ++i) s += "あ"; return s + "xx"; }() + "\n", Outcome::Loads},
      {"key list cut off", "[A]\n" + [] { std::string s; for (int i = 0; i < 800; ++i) s += "key" + std::to_string(i) + "=1\n"; return s; }(), Outcome::Fails},
      {"key written twice", "[A]\nk=1\nk=2\n", Outcome::Throws},
      {"section written twice", "[A]\nk=1\n[A]\nj=2\n", Outcome::Throws},
      {"empty value", "[A]\nk=\n", Outcome::Loads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    if (!c.file.empty()) dir.write("update.ini", c.file);
    CINI ini("./update.ini", 4096, 4096, 1024);
    switch (c.outcome) {
      case Outcome::Loads: EXPECT_TRUE(ini.Load()); break;
      case Outcome::Fails: EXPECT_FALSE(ini.Load()); break;
      case Outcome::Throws: EXPECT_THROW(ini.Load(), my_error); break;
    }
  }
}

TEST(CINI, LookupsAreExactInLetterCase) {
  support::TempDir dir;
  dir.write("update.ini", "[ApplicationInfo]\nname = Foo \nempty=\n[Other]\nx=\"quoted\"\n");
  CINI ini("./update.ini", 4096, 4096, 1024);
  ASSERT_TRUE(ini.Load());
  std::string s = "untouched";
  // The blanks around the equals sign and after Foo are not part of the value.
  EXPECT_TRUE(ini.GetString("ApplicationInfo", "name", s));
  EXPECT_EQ(s, "Foo");
  EXPECT_TRUE(ini.GetString("ApplicationInfo", "empty", s));
  EXPECT_EQ(s, "");
  // The lookup before this emptied s, so it is set again to show that a failed lookup leaves its
  // output alone.
  s = "untouched";
  EXPECT_FALSE(ini.GetString("applicationinfo", "name", s));
  EXPECT_FALSE(ini.GetString("ApplicationInfo", "Name", s));
  EXPECT_EQ(s, "untouched");
  EXPECT_TRUE(ini.Exists("Other", "x"));
  EXPECT_TRUE(ini.GetString("Other", "x", s));
  EXPECT_EQ(s, "quoted");
}

TEST(CINI, DuplicateKeyReportNamesThisClass) {
  support::TempDir dir;
  dir.write("update.ini", "[A]\nk=1\nk=2\n");
  CINI ini("./update.ini", 4096, 4096, 1024);
  try {
    ini.Load();
    FAIL() << "no fault raised";
  } catch (const my_error& e) {
    std::string report = e.what();
    EXPECT_NE(report.find("file : CINI.cpp\n"), std::string::npos) << report;
    EXPECT_NE(report.find("error : エラーを詳細を添えて製作者へご一報を・・・\n"), std::string::npos) << report;
  }
}

TEST(CINI, SplitMultiStringResults) {
  struct Split {
    std::string buffer;
    int returned;
    int size;
    bool ok;
    std::vector<std::string> names;
  };
  // The returned count leaves out the final NUL: a, NUL, b, c, NUL is 5 of 6 bytes. The explicit
  // lengths keep the strings from ending at their first NUL. In the third case 8 equals 10 - 2,
  // the mark of a cut-off list, so it is refused although its bytes look complete.
  const Split cases[] = {
      {std::string("a\0bc\0\0", 6), 5, 16, true, {"a", "bc"}},
      {std::string("\0\0", 2), 0, 16, false, {}},
      {std::string("abcdefg\0\0", 9), 8, 10, false, {}},  // cut off: size - 2
      {std::string("a\0\0b\0\0", 6), 5, 16, true, {"a"}},  // stops at the first empty name
  };
  for (const Split& c : cases) {
    std::vector<std::string> out;
    EXPECT_EQ(CINI::SplitMultiString(c.buffer.data(), c.returned, c.size, out), c.ok);
    EXPECT_EQ(out, c.names);
  }
}

}  // namespace
