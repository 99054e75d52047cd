// The generated tree, built once per test program, and small readers for its binary files.
#pragma once

#include <cstdint>
#include <string>

#include "tools/make-data-tree/generate.hpp"

namespace testing_datatree {

inline const datatree::Tree& tree() {
  static const datatree::Tree t = datatree::buildTree();
  return t;
}

// The bytes of a file of the tree ("" when missing, which the tests report).
inline const std::string& bytesOf(const std::string& path) {
  static const std::string none;
  const datatree::File* f = tree().find(path);
  return f ? f->bytes : none;
}

inline std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
  return v;
}
inline std::uint32_t le16(const std::string& s, std::size_t at) {
  return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 8;
}

}  // namespace testing_datatree
