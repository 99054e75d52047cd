#include "tools/replay/transcript.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace replay {
namespace {

// Shortest text of 6 to 9 significant digits ("%g" style) that reads back as the same float.
// No text with fewer digits than the float's shortest round-trip form reads back, so the search
// starts there. Where the float's neighbours lie at equal distances on both sides (any finite
// value but zero and powers of two), the nearest text of that many digits is no farther from it
// than the shortest form, so it reads back too and needs no check.
std::string number(float v) {
  char buf[32];
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  int digits = 0;
  for (const char* c = buf; c < end && *c != 'e'; ++c) digits += *c >= '0' && *c <= '9';
  const int first = std::clamp(digits, 6, 9);
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  if ((bits & 0x7FFFFFu) != 0 && (bits & 0x7F800000u) != 0x7F800000u)
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, first).ptr);
  for (int precision = first; precision <= 9; ++precision) {
    end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, precision).ptr;
    float back = 0;
    const auto read = std::from_chars(buf, end, back);
    if (read.ec == std::errc() && read.ptr == end && back == v) break;
  }
  return std::string(buf, end);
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

std::string stateLine(uint32_t ms, const char* kind, int64_t tick, const GameState& s) {
  std::string out = "{\"ms\":" + std::to_string(ms) + ",\"kind\":\"" + kind + "\",\"scene\":" +
                    std::to_string(s.scene) + ",\"tick\":" + std::to_string(tick) + ",\"mode\":" +
                    std::to_string(s.mode) + ",\"room\":" + std::to_string(s.room) + ",\"event\":" +
                    std::to_string(s.event) + ",\"kills\":" + std::to_string(s.kills) + ",\"fov\":" + number(s.fov) +
                    ",\"caption\":" + std::to_string(s.caption) + ",\"fighters\":[";
  for (int i = 0; i < 4; ++i) {
    const FighterState& f = s.fighters[i];
    if (i) out += ',';
    out += "{\"active\":" + std::to_string(f.active) + ",\"state\":" + std::to_string(f.state) +
           ",\"motion\":" + std::to_string(f.motion) + ",\"t\":" + number(f.t) + ",\"hp\":" + std::to_string(f.hp) +
           ",\"x\":" + number(f.x) + ",\"y\":" + number(f.y) + ",\"z\":" + number(f.z) + "}";
  }
  return out + "]}";
}

std::string soundLine(uint32_t ms, int64_t tick, const std::string& call, int number) {
  return "{\"ms\":" + std::to_string(ms) + ",\"kind\":\"sound\",\"tick\":" + std::to_string(tick) +
         ",\"call\":" + jsonString(call) + ",\"number\":" + std::to_string(number) + "}";
}

std::string boxLine(const std::string& text, const std::string& caption) {
  return "{\"box\":" + jsonString(text) + ",\"caption\":" + jsonString(caption) + "}";
}

}  // namespace replay
