// Little-endian byte building for the binary files (BMP, WAV, data files) and big-endian for MIDI.
#pragma once

#include <cstdint>
#include <string>

namespace datatree {

class Bytes {
 public:
  void u8(int v) { s_.push_back(static_cast<char>(v & 0xFF)); }
  void u16(std::uint32_t v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
  void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void be16(std::uint32_t v) { u8((v >> 8) & 0xFF); u8(v & 0xFF); }
  void be32(std::uint32_t v) { be16(v >> 16); be16(v & 0xFFFF); }
  void text(const std::string& t) { s_ += t; }
  std::size_t size() const { return s_.size(); }
  const std::string& str() const { return s_; }
  std::string take() { return std::move(s_); }

 private:
  std::string s_;
};

}  // namespace datatree
