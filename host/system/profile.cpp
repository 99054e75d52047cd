/*
 * Answers each query by loading and parsing the whole file afresh, so nothing is cached and an
 * edit to the file shows at the next call. load turns the file into sections with their entries in
 * file order, findSection and findEntry pick the first match, and copyString, copyList or parseInt
 * shapes the answer. The finders accept a missing profile or section, so a failed load flows
 * through to the default value or an empty list.
 */
#include "host/system/profile.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/system/file.hpp"
#include "host/system/testing.hpp"

namespace host {
namespace {

struct Entry {
  std::string key;
  std::string value;
};

struct Section {
  std::string name;
  std::vector<Entry> entries;
};

using Profile = std::vector<Section>;

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Needs two bytes, so a lone quote stays as it is; only the outermost pair goes.
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

Profile parse(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Profile profile;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The CR goes before the blanks, since trimBlanks would stop at it and leave the blanks in
    // front of it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trimBlanks(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      if (close != std::string_view::npos) {
        // "[ a ]" has its ']' at index 4, so the 3 bytes from index 1 are trimmed to "a".
        profile.push_back(Section{std::string(trimBlanks(line.substr(1, close - 1))), {}});
        continue;
      }
      // Without ']' the line is an ordinary key line.
    }
    if (profile.empty()) continue;
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      profile.back().entries.push_back(Entry{std::string(line), ""});
    } else {
      // The value is trimmed before it is unquoted, so quotes protect blanks: k = " x " keeps one
      // blank on each side of x.
      profile.back().entries.push_back(
          Entry{std::string(trimBlanks(line.substr(0, eq))), std::string(unquote(trimBlanks(line.substr(eq + 1))))});
    }
  }
  return profile;
}

// Empty when the file is missing or cannot be read.
std::optional<Profile> load(std::string_view path) {
  if (detail::shouldFail("fs.profile.read")) return std::nullopt;
  std::optional<std::string> resolved = resolvePath(path);
  if (!resolved) return std::nullopt;
  std::optional<std::string> content = detail::readWholeFile(*resolved);
  if (!content) return std::nullopt;
  return parse(*content);
}

// The result points into the profile, which the caller must keep alive while using it.
const Section* findSection(const std::optional<Profile>& profile, std::string_view name) {
  if (!profile) return nullptr;
  for (const Section& s : *profile)
    if (detail::equalsIgnoringAsciiCase(s.name, name)) return &s;
  return nullptr;
}

const Entry* findEntry(const Section* section, std::string_view key) {
  if (!section) return nullptr;
  for (const Entry& e : section->entries)
    if (detail::equalsIgnoringAsciiCase(e.key, key)) return &e;
  return nullptr;
}

size_t copyString(std::string_view s, char* buffer, size_t size) {
  if (size == 0) return 0;
  size_t n = std::min(s.size(), size - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return n;
}

// Empty names are left out: in a NUL-separated list they would read as its end.
size_t copyList(const std::vector<std::string_view>& names, char* buffer, size_t size) {
  std::string list;
  for (std::string_view n : names)
    if (!n.empty()) list.append(n).push_back('\0');
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  // Room is kept for two NULs. The names "a" and "b" make 4 bytes; with size 5 only 3 of them go
  // in, two NULs follow, and the result is 3.
  size_t n = std::min(list.size(), size - 2);
  std::memcpy(buffer, list.data(), n);
  buffer[n] = '\0';
  buffer[n + 1] = '\0';
  return n;
}

int32_t parseInt(std::string_view v) {
  bool negative = false;
  if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  int64_t magnitude = 0;
  // The negative limit is one larger, 2147483648, and is worked out in 64 bits because it does not
  // fit in int32.
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  for (char c : v) {
    if (c < '0' || c > '9') break;
    // Clamping at each digit keeps a long run of digits from overflowing int64, and a value at the
    // limit stays there.
    magnitude = std::min(limit, magnitude * 10 + (c - '0'));
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

int32_t profileInt(std::string_view path, std::string_view section, std::string_view key, int32_t defaultValue) {
  std::optional<Profile> profile = load(path);
  const Entry* e = findEntry(findSection(profile, section), key);
  // A key that exists with an empty value gives 0, not the default.
  return e ? parseInt(e->value) : defaultValue;
}

size_t profileSectionNames(std::string_view path, char* buffer, size_t size) {
  std::optional<Profile> profile = load(path);
  // These views point into profile, so it must live until copyList has copied them.
  std::vector<std::string_view> names;
  if (profile)
    for (const Section& s : *profile) names.push_back(s.name);
  return copyList(names, buffer, size);
}

size_t profileKeyNames(std::string_view path, std::string_view section, std::string_view defaultValue,
                       char* buffer, size_t size) {
  std::optional<Profile> profile = load(path);
  const Section* s = findSection(profile, section);
  if (!s) return copyString(defaultValue, buffer, size);
  std::vector<std::string_view> names;
  for (const Entry& e : s->entries) names.push_back(e.key);
  return copyList(names, buffer, size);
}

size_t profileString(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue, char* buffer, size_t size) {
  std::optional<Profile> profile = load(path);
  const Entry* e = findEntry(findSection(profile, section), key);
  return copyString(e ? std::string_view(e->value) : defaultValue, buffer, size);
}

}  // namespace host
