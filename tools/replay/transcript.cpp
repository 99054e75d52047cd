#include "tools/replay/transcript.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace replay {
namespace {

// Shortest text of 6 to 9 significant digits ("%g" style) that reads back as the same float,
// appended to `out`. No text with fewer digits than the float's shortest round-trip form reads
// back, so the search starts there. Where the float's neighbours lie at equal distances on both
// sides (any finite value but zero and powers of two), the nearest text of that many digits is
// the shortest form itself (a float's half step is below half a step of the sixth digit, and the
// shortest form is the nearest of its length), so its digits are laid out "%g" style directly.
void appendNumber(std::string& out, float v) {
  char buf[32];
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const uint32_t exponentBits = bits & 0x7F800000u;
  const bool stepsEven = (bits & 0x7FFFFFu) != 0 && exponentBits != 0x7F800000u;
  if (stepsEven && exponentBits != 0) {
    // buf holds [-]d[.ddd]e(+|-)XX: its digits have no trailing zero.
    const char* c = buf;
    if (*c == '-') out += *c++;
    char digits[12];
    int n = 0;
    for (; *c != 'e'; ++c)
      if (*c != '.') digits[n++] = *c;
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+'), end, exponent);
    if (exponent < -4 || exponent >= std::max(n, 6)) {
      out.append(buf + (buf[0] == '-'), end);  // the scientific form is already "%g" style
    } else if (exponent < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out.append(digits, n);
    } else if (n <= exponent + 1) {
      out.append(digits, n);
      out.append(static_cast<size_t>(exponent + 1 - n), '0');
    } else {
      out.append(digits, exponent + 1);
      out += '.';
      out.append(digits + exponent + 1, n - exponent - 1);
    }
    return;
  }
  int digits = 0;
  for (const char* c = buf; c < end && *c != 'e'; ++c) digits += *c >= '0' && *c <= '9';
  const int first = std::clamp(digits, 6, 9);
  if (stepsEven) {
    // A subnormal float has fewer digits of its own than a step of the sixth digit: the nearest
    // text of that many digits is worked out from its exact value.
    out.append(buf, std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, first).ptr);
    return;
  }
  for (int precision = first; precision <= 9; ++precision) {
    end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, precision).ptr;
    float back = 0;
    const auto read = std::from_chars(buf, end, back);
    if (read.ec == std::errc() && read.ptr == end && back == v) break;
  }
  out.append(buf, end);
}

void appendInt(std::string& out, int64_t v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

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

void appendStateLine(std::string& out, uint32_t ms, const char* kind, int64_t tick, const GameState& s) {
  out += "{\"ms\":";
  appendInt(out, ms);
  out += ",\"kind\":\"";
  out += kind;
  out += "\",\"scene\":";
  appendInt(out, s.scene);
  out += ",\"tick\":";
  appendInt(out, tick);
  out += ",\"mode\":";
  appendInt(out, s.mode);
  out += ",\"room\":";
  appendInt(out, s.room);
  out += ",\"event\":";
  appendInt(out, s.event);
  out += ",\"kills\":";
  appendInt(out, s.kills);
  out += ",\"fov\":";
  appendNumber(out, s.fov);
  out += ",\"caption\":";
  appendInt(out, s.caption);
  out += ",\"fighters\":[";
  for (int i = 0; i < 4; ++i) {
    const FighterState& f = s.fighters[i];
    out += i ? ",{\"active\":" : "{\"active\":";
    appendInt(out, f.active);
    out += ",\"state\":";
    appendInt(out, f.state);
    out += ",\"motion\":";
    appendInt(out, f.motion);
    out += ",\"t\":";
    appendNumber(out, f.t);
    out += ",\"hp\":";
    appendInt(out, f.hp);
    out += ",\"x\":";
    appendNumber(out, f.x);
    out += ",\"y\":";
    appendNumber(out, f.y);
    out += ",\"z\":";
    appendNumber(out, f.z);
    out += '}';
  }
  out += "]}";
}

std::string stateLine(uint32_t ms, const char* kind, int64_t tick, const GameState& s) {
  std::string out;
  appendStateLine(out, ms, kind, tick, s);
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
