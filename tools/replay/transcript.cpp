#include "tools/replay/transcript.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace replay {
namespace {

// Shortest text of 6 to 9 significant digits ("%g" style) that reads back as the same float,
// written at p (at most 16 characters; returns their end). No text with fewer digits than the
// float's shortest round-trip form reads back, so the search starts there. Where the float's
// neighbours lie at equal distances on both sides (any finite value but zero and powers of two),
// the nearest text of that many digits is the shortest form itself (a float's half step is below
// half a step of the sixth digit, and the shortest form is the nearest of its length), so its
// digits are laid out "%g" style directly. A whole number below a million (zero, the heights
// and most times) is its integer text, "-0" for negative zero.
char* writeNumber(char* p, float v) {
  if (v > -1e6f && v < 1e6f) {
    const auto whole = static_cast<int32_t>(v);
    if (static_cast<float>(whole) == v) {
      if (whole == 0 && std::signbit(v)) *p++ = '-';
      return std::to_chars(p, p + 16, whole).ptr;
    }
  }
  char buf[32];
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const uint32_t exponentBits = bits & 0x7F800000u;
  const bool stepsEven = (bits & 0x7FFFFFu) != 0 && exponentBits != 0x7F800000u;
  auto put = [&p](const char* from, size_t n) {
    std::memcpy(p, from, n);
    p += n;
  };
  if (stepsEven && exponentBits != 0) {
    // buf holds [-]d[.ddd]e(+|-)XX: its digits have no trailing zero.
    const char* c = buf;
    if (*c == '-') *p++ = *c++;
    char digits[12];
    int n = 0;
    for (; *c != 'e'; ++c)
      if (*c != '.') digits[n++] = *c;
    int exponent = 0;
    for (const char* e = c + 2; e < end; ++e) exponent = exponent * 10 + (*e - '0');
    if (c[1] == '-') exponent = -exponent;
    if (exponent < -4 || exponent >= std::max(n, 6)) {
      const char* from = buf + (buf[0] == '-');  // the scientific form is already "%g" style
      put(from, static_cast<size_t>(end - from));
    } else if (exponent < 0) {
      put("0.", 2);
      p = std::fill_n(p, -exponent - 1, '0');
      put(digits, n);
    } else if (n <= exponent + 1) {
      put(digits, n);
      p = std::fill_n(p, exponent + 1 - n, '0');
    } else {
      put(digits, exponent + 1);
      *p++ = '.';
      put(digits + exponent + 1, n - exponent - 1);
    }
    return p;
  }
  int digits = 0;
  for (const char* c = buf; c < end && *c != 'e'; ++c) digits += *c >= '0' && *c <= '9';
  const int first = std::clamp(digits, 6, 9);
  if (stepsEven) {
    // A subnormal float has fewer digits of its own than a step of the sixth digit: the nearest
    // text of that many digits is worked out from its exact value.
    end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, first).ptr;
  } else {
    for (int precision = first; precision <= 9; ++precision) {
      end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, precision).ptr;
      float back = 0;
      const auto read = std::from_chars(buf, end, back);
      if (read.ec == std::errc() && read.ptr == end && back == v) break;
    }
  }
  put(buf, static_cast<size_t>(end - buf));
  return p;
}

// A state line's text, written into a buffer long enough for all of it but the kind (about
// 1,000 characters at the most: 32 integers of up to 20 and 17 numbers of up to 16 characters).
struct LineWriter {
  char buf[2048];
  char* p = buf;
  template <size_t N>
  void text(const char (&literal)[N]) {
    std::memcpy(p, literal, N - 1);
    p += N - 1;
  }
  void integer(int64_t v) { p = std::to_chars(p, buf + sizeof buf, v).ptr; }
  void number(float v) { p = writeNumber(p, v); }
  void flushInto(std::string& out) {
    out.append(buf, p);
    p = buf;
  }
};

}  // namespace

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

namespace {

// Whether two states hold the same bits (so that 0 and -0 differ, as their texts do). The
// states are plain 4-byte fields with no padding between them.
static_assert(sizeof(FighterState) == 8 * 4 && sizeof(GameState) == 7 * 4 + 4 * sizeof(FighterState));
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void writeFighter(LineWriter& w, const FighterState& f) {
  w.text("{\"active\":");
  w.integer(f.active);
  w.text(",\"state\":");
  w.integer(f.state);
  w.text(",\"motion\":");
  w.integer(f.motion);
  w.text(",\"t\":");
  w.number(f.t);
  w.text(",\"hp\":");
  w.integer(f.hp);
  w.text(",\"x\":");
  w.number(f.x);
  w.text(",\"y\":");
  w.number(f.y);
  w.text(",\"z\":");
  w.number(f.z);
  w.text("}");
}

}  // namespace

void StateLineWriter::append(std::string& out, uint32_t ms, const char* kind, int64_t tick, const GameState& s) {
  LineWriter w;
  w.text("{\"ms\":");
  w.integer(ms);
  w.text(",\"kind\":\"");
  w.flushInto(out);
  out += kind;
  if (known_ && tick == tick_ && sameBits(s, state_)) {
    out += tail_;
    return;
  }
  tail_.clear();
  w.text("\",\"scene\":");
  w.integer(s.scene);
  w.text(",\"tick\":");
  w.integer(tick);
  w.text(",\"mode\":");
  w.integer(s.mode);
  w.text(",\"room\":");
  w.integer(s.room);
  w.text(",\"event\":");
  w.integer(s.event);
  w.text(",\"kills\":");
  w.integer(s.kills);
  w.text(",\"fov\":");
  w.number(s.fov);
  w.text(",\"caption\":");
  w.integer(s.caption);
  w.text(",\"fighters\":[");
  w.flushInto(tail_);
  for (int i = 0; i < 4; ++i) {
    Kept& k = fighters_[i];
    if (!k.known || !sameBits(s.fighters[i], k.state)) {
      writeFighter(w, s.fighters[i]);
      k.text.clear();
      w.flushInto(k.text);
      k.known = true;
      k.state = s.fighters[i];
    }
    if (i) tail_ += ',';
    tail_ += k.text;
  }
  tail_ += "]}";
  known_ = true;
  tick_ = tick;
  state_ = s;
  out += tail_;
}

std::string stateLine(uint32_t ms, const char* kind, int64_t tick, const GameState& s) {
  std::string out;
  StateLineWriter().append(out, ms, kind, tick, s);
  return out;
}

std::string soundLine(uint32_t ms, int64_t tick, const std::string& call, int number) {
  return "{\"ms\":" + std::to_string(ms) + ",\"kind\":\"sound\",\"tick\":" + std::to_string(tick) +
         ",\"call\":" + jsonString(call) + ",\"number\":" + std::to_string(number) + "}";
}

std::string boxLine(const std::string& text, const std::string& caption) {
  return "{\"box\":" + jsonString(text) + ",\"caption\":" + jsonString(caption) + "}";
}

}  // namespace replay
