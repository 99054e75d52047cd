/*
 * Cuts a model-file body into tokens of the same kinds for the text and the binary form. Callers
 * take them through next, which goes through peek; peek calls readText or readBinary when no token
 * is held. Both readers move pos_ forward through body_, and the binary one also keeps listLeft_
 * and listFloats_ to spread a list over several calls. Errors go through fail, after which the
 * stream reads as ended.
 */
#include "host/xfile/tokens.hpp"

#include <charconv>
#include <cstring>

namespace host::xfile::detail {

namespace {

// Binary token codes of the format.
enum : uint16_t {
  kName = 1,
  kString = 2,
  kInteger = 3,
  kGuid = 5,
  kIntegerList = 6,
  kFloatList = 7,
  kOpenBrace = 0x0a,
  kCloseBrace = 0x0b,
  kComma = 0x13,
  kSemicolon = 0x14,
  kTemplate = 0x1f,
};

// A name may hold '-' but not start with it, so a-5 is one name while -5 is a number.
bool nameStart(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool nameChar(uint8_t c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-'; }
bool numberChar(uint8_t c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

Tokenizer::Tokenizer(std::span<const uint8_t> body, bool binary, bool doubles)
    : body_(body), binary_(binary), doubles_(doubles) {}

// Reading ahead moves pos_, so remaining() no longer counts the bytes of a token that is held but
// not yet taken. The next read overwrites the token behind the returned reference.
const Token& Tokenizer::peek() {
  if (!havePeek_) {
    peeked_ = binary_ ? readBinary() : readText();
    havePeek_ = true;
  }
  return peeked_;
}

Token Tokenizer::next() {
  peek();
  havePeek_ = false;
  return std::move(peeked_);
}

// Keeps the first message, then jumps to the end of the body and drops a list in progress, so
// later reads return End instead of resuming inside broken data. The byte in the message counts
// from the start of the body and is where reading stopped, which can be past the token's start.
Token Tokenizer::fail(std::string what) {
  if (error_.empty()) error_ = std::move(what) + " at byte " + std::to_string(pos_);
  pos_ = body_.size();
  listLeft_ = 0;
  return Token{Tok::Error};
}

bool Tokenizer::take(size_t n, const uint8_t*& out) {
  // Compares n with the bytes left instead of adding it to pos_, so a huge n cannot wrap around.
  // On failure neither pos_ nor out changes.
  if (n > body_.size() - pos_) return false;
  out = body_.data() + pos_;
  pos_ += n;
  return true;
}

bool Tokenizer::takeU32(uint32_t& v) {
  const uint8_t* p;
  if (!take(4, p)) return false;
  v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return true;
}

Token Tokenizer::readText() {
  const size_t n = body_.size();
  for (;;) {
    while (pos_ < n && (body_[pos_] == ' ' || body_[pos_] == '\t' || body_[pos_] == '\r' ||
                        body_[pos_] == '\n'))
      ++pos_;
    if (pos_ >= n) return Token{Tok::End};
    const uint8_t c = body_[pos_];
    const bool slashes = c == '/' && pos_ + 1 < n && body_[pos_ + 1] == '/';
    if (c == '#' || slashes) {
      while (pos_ < n && body_[pos_] != '\n') ++pos_;
      continue;
    }
    break;
  }
  const uint8_t c = body_[pos_];
  const size_t start = pos_;
  switch (c) {
    case '{': ++pos_; return Token{Tok::OpenBrace};
    case '}': ++pos_; return Token{Tok::CloseBrace};
    case ',':
    case ';': ++pos_; return Token{Tok::Separator};
    case '<': {
      while (pos_ < n && body_[pos_] != '>') ++pos_;
      if (pos_ >= n) return fail("unterminated GUID");
      ++pos_;
      return Token{Tok::Guid};
    }
    case '"': {
      ++pos_;
      while (pos_ < n && body_[pos_] != '"') ++pos_;
      if (pos_ >= n) return fail("unterminated string");
      Token t{Tok::String};
      // Bytes are taken as they stand, with no escapes. With the opening quote at 10 and the
      // closing one at 13, the length is 13 - 10 - 1 = 2.
      t.text.assign(reinterpret_cast<const char*>(body_.data() + start + 1), pos_ - start - 1);
      ++pos_;
      return t;
    }
    case '(': case ')': case '[': case ']': case '.':
      // A dot with a digit after it falls through to the number branch, so .5 reads as a float.
      if (c != '.' || pos_ + 1 >= n || body_[pos_ + 1] < '0' || body_[pos_ + 1] > '9') {
        ++pos_;
        return Token{Tok::Other};
      }
      break;
    default: break;
  }
  // Tested before numberChar because 'e' and 'E' satisfy both: e5 is a name, not a number.
  if (nameStart(c)) {
    while (pos_ < n && nameChar(body_[pos_])) ++pos_;
    Token t{Tok::Name};
    t.text.assign(reinterpret_cast<const char*>(body_.data() + start), pos_ - start);
    if (t.text == "template") t.kind = Tok::Template;
    return t;
  }
  if (numberChar(c)) {
    bool isFloat = false;
    while (pos_ < n && numberChar(body_[pos_])) {
      const uint8_t d = body_[pos_];
      if (d == '.' || d == 'e' || d == 'E') isFloat = true;
      ++pos_;
    }
    const char* first = reinterpret_cast<const char*>(body_.data() + start);
    if (*first == '+' && pos_ - start > 1) ++first;  // from_chars takes no '+'
    const char* last = reinterpret_cast<const char*>(body_.data() + pos_);
    Token t{isFloat ? Tok::Float : Tok::Int};
    // from_chars reads '.' whatever the locale.
    auto r = std::from_chars(first, last, t.number);
    // The run was gathered by character class alone, so 1-2 arrives here whole; from_chars stops
    // at the '-' and the check on r.ptr rejects it.
    if (r.ec != std::errc() || r.ptr != last) return fail("bad number");
    if (!isFloat) {
      if (t.number < 0 || t.number > 4294967295.0) t.kind = Tok::Float;  // signed: only as a float
      else t.integer = static_cast<uint32_t>(t.number);
    }
    return t;
  }
  return fail("unexpected character");
}

Token Tokenizer::readBinary() {
  // List elements carry no token code of their own, so a list in progress must be served before
  // two bytes are read as a code.
  if (listLeft_ > 0) {
    --listLeft_;
    Token t{listFloats_ ? Tok::Float : Tok::Int};
    if (!listFloats_) {
      if (!takeU32(t.integer)) return fail("truncated integer list");
      t.number = t.integer;
    } else if (doubles_) {
      const uint8_t* p;
      if (!take(8, p)) return fail("truncated float list");
      std::memcpy(&t.number, p, 8);
    } else {
      const uint8_t* p;
      if (!take(4, p)) return fail("truncated float list");
      float f;
      std::memcpy(&f, p, 4);
      t.number = f;
    }
    return t;
  }
  if (pos_ >= body_.size()) return Token{Tok::End};
  const uint8_t* p;
  if (!take(2, p)) return fail("truncated token");
  const uint16_t code = uint16_t(p[0] | p[1] << 8);
  switch (code) {
    case kName:
    case kString: {
      uint32_t len;
      if (!takeU32(len)) return fail("truncated name");
      const uint8_t* s;
      if (!take(len, s)) return fail("truncated name");
      Token t{code == kName ? Tok::Name : Tok::String};
      t.text.assign(reinterpret_cast<const char*>(s), len);
      // A string's separator follows as an ordinary token; older writers store it as a 4-byte
      // value, taken here whole (no token has the code 0, so the two forms cannot be confused).
      if (code == kString && remaining() >= 4 && (body_[pos_] == kComma || body_[pos_] == kSemicolon) &&
          body_[pos_ + 1] == 0 && body_[pos_ + 2] == 0 && body_[pos_ + 3] == 0) {
        // The bytes 14 00 00 00 are swallowed and yield no Separator. In 14 00 0b 00 the third
        // byte belongs to the next token, so the separator stays for the next read.
        pos_ += 4;
      }
      return t;
    }
    case kInteger: {
      Token t{Tok::Int};
      if (!takeU32(t.integer)) return fail("truncated integer");
      t.number = t.integer;
      return t;
    }
    case kGuid:
      if (!take(16, p)) return fail("truncated GUID");
      return Token{Tok::Guid};
    case kIntegerList:
    case kFloatList: {
      uint32_t count;
      if (!takeU32(count)) return fail("truncated list");
      const uint64_t size = code == kIntegerList ? 4 : (doubles_ ? 8 : 4);
      // The product is 64-bit, so no 32-bit count can overflow it. Three doubles need 24 bytes
      // left.
      if (uint64_t(count) * size > remaining()) return fail("list longer than the file");
      if (count == 0) return Token{Tok::Separator};  // an empty list carries no value
      listLeft_ = count;
      listFloats_ = code == kFloatList;
      // Goes one level deep: listLeft_ is now above zero, so the call returns the first element.
      return readBinary();
    }
    case kOpenBrace: return Token{Tok::OpenBrace};
    case kCloseBrace: return Token{Tok::CloseBrace};
    case kComma:
    case kSemicolon: return Token{Tok::Separator};
    case kTemplate: return Token{Tok::Template};
    default:
      // Codes in this span with a case above, such as 0x13, do not get here.
      if (code >= 0x0c && code <= 0x34) return Token{Tok::Other};
      return fail("unknown binary token");
  }
}

}  // namespace host::xfile::detail
