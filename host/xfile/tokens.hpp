// Internal: the token layer shared by the text and binary forms. Binary integer and float
// lists come out one number at a time, so the template reader sees one stream either way.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host::xfile::detail {

enum class Tok {
  End,
  Error,
  Name,
  String,
  Int,
  Float,
  OpenBrace,
  CloseBrace,
  Separator,  // ',' or ';'
  Guid,
  Template,
  Other,  // brackets, parentheses, dots and binary type keywords
};

struct Token {
  Tok kind = Tok::End;
  std::string text;  // Name, String
  uint32_t integer = 0;
  double number = 0;  // Int and Float
};

class Tokenizer {
 public:
  // binary: the body is in the binary form; doubles: its floats are 64-bit.
  Tokenizer(std::span<const uint8_t> body, bool binary, bool doubles);

  const Token& peek();
  Token next();
  // Bytes not yet read: every value needs at least one, so a count larger than this is a lie.
  uint64_t remaining() const { return body_.size() - pos_; }
  const std::string& error() const { return error_; }

 private:
  Token readText();
  Token readBinary();
  Token fail(std::string what);
  bool take(size_t n, const uint8_t*& out);
  bool takeU32(uint32_t& v);

  std::span<const uint8_t> body_;
  size_t pos_ = 0;
  bool binary_, doubles_;
  // A binary list being handed out one number at a time.
  uint32_t listLeft_ = 0;
  bool listFloats_ = false;
  bool havePeek_ = false;
  Token peeked_;
  std::string error_;
};

}  // namespace host::xfile::detail
