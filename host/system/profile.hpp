// The private-profile (INI) reader shared by the game's option file and the updater.
//
// Syntax, byte by byte (ASCII and UTF-8 alike): "[name]" starts a section (text after ']' is
// ignored); "key=value" with blanks trimmed around both and one pair of matching surrounding
// quotes removed from the value; a non-blank line without '=' is a key with an empty value;
// lines starting with ';' are comments; no inline comments; lines before the first section
// are ignored; lines end with LF or CRLF; a leading UTF-8 byte-order mark is skipped.
// Section and key names match with ASCII letters folded; the first occurrence wins.
//
// Paths are resolved with resolvePath. A missing or unreadable file reads as one without
// sections. Injection: "fs.profile.read" (the file is unreadable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

// The key's value as an optional sign and decimal digits, read up to the first other byte
// ("2abc" is 2, "abc" 0) and saturated to the int32 range; `defaultValue` when the file,
// section or key is missing.
int32_t profileInt(std::string_view path, std::string_view section, std::string_view key, int32_t defaultValue);

// Name lists are written as each name followed by NUL, then one more NUL; the result is the
// bytes written without that final NUL. A list that needs more than size - 2 bytes is cut:
// its first size - 2 bytes, two NULs, and the result size - 2.

// Every section name in file order, duplicates included; 0 for a missing or unreadable file
// or one without sections.
size_t profileSectionNames(std::string_view path, char* buffer, size_t size);

// The section's key names in file order, duplicates included (0 when it has none). When the
// section is missing, `defaultValue` is copied as profileString copies it.
size_t profileKeyNames(std::string_view path, std::string_view section, std::string_view defaultValue,
                       char* buffer, size_t size);

// The key's value (or `defaultValue` when the key is missing), cut to size - 1 bytes and
// always NUL-terminated; the result is the bytes copied, so size - 1 also for a value of
// exactly size - 1 bytes.
size_t profileString(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue, char* buffer, size_t size);

}  // namespace host
