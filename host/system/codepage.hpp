// CP932 (the game's text bytes) to UTF-8 and back, through iconv's "CP932" converter: its
// 0x5C is a backslash and 0x7E a tilde, unlike glibc's SHIFT_JIS.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// Every byte sequence converts; a byte that does not decode becomes U+FFFD and conversion goes
// on with the next byte.
std::string cp932ToUtf8(std::string_view cp932);

// Empty when the input is not valid UTF-8 or holds a character CP932 cannot represent.
std::optional<std::string> utf8ToCp932(std::string_view utf8);

}  // namespace host
