#include <gtest/gtest.h>

#include <string>

#include "host/system/codepage.hpp"

namespace {

TEST(Codepage, RoundTripsTextWithBackslashSecondBytes) {
  struct Case {
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"dat\\opt.dat ~", "dat\\opt.dat ~"},         // 0x5C is a backslash, 0x7E a tilde
      {"\x83\x5C", "ソ"},                            // second byte 0x5C
      {"\x95\x5C\x8E\xA6", "表示"},                  // 表 is 95 5C
      {"\x83\x5C\x5C", "ソ\\"},                       // a real backslash right after
      {"\xB1\xB2", "ｱｲ"},                            // half-width katakana
      {"\x82\xA0\x82\xA2 OK", "あい OK"},
      {"\x87\x40", "①"},                             // vendor extension row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::cp932ToUtf8(c.cp932), c.utf8);
    auto back = host::utf8ToCp932(c.utf8);
    ASSERT_TRUE(back.has_value()) << c.utf8;
    EXPECT_EQ(*back, c.cp932);
  }
}

TEST(Codepage, UndecodableBytesBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(host::cp932ToUtf8("a\x80" "b"), "a" + fffd + "b");
  EXPECT_EQ(host::cp932ToUtf8("\x83"), fffd);                   // lead byte cut off at the end
  EXPECT_EQ(host::cp932ToUtf8("\x83 \x83\x5C"), fffd + " ソ");  // bad pair: only the lead is lost
  // A long text keeps converting past the converter's buffer.
  std::string many;
  for (int i = 0; i < 500; ++i) many += "\x83\x5C";
  std::string expected;
  for (int i = 0; i < 500; ++i) expected += "ソ";
  EXPECT_EQ(host::cp932ToUtf8(many + "\xFF"), expected + fffd);
}

TEST(Codepage, Utf8WithoutACp932FormFails) {
  EXPECT_FALSE(host::utf8ToCp932("\xF0\x9F\x98\x80").has_value());  // emoji
  EXPECT_FALSE(host::utf8ToCp932("a\xC3").has_value());              // cut-off UTF-8
}

}  // namespace
