// Headless input: scripted keys, close requests and joystick states on the fake clock, given by
// tests or read from the file named by HOST_INPUT_SCRIPT (one event per line):
//   <ms> down <key>      <ms> up <key>      <ms> close
//   <ms> joy <x> <y> <buttons>              <ms> nojoy
// <key> is a virtual-key code (decimal or 0x hex), a letter or digit, or one of esc, f1..f12,
// up, down, left, right, space, enter. Blank lines and lines starting with # are skipped.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/system/clock.hpp"
#include "host/window/window_detail.hpp"

namespace host {
namespace {

struct Script {
  std::vector<test::ScriptedInput> events;
  size_t next = 0;
  std::vector<test::ScriptedJoystick> joystick;
};

Script& script() {
  static Script s;
  return s;
}

// True when the clock has reached t (the 32-bit clock may wrap between the two).
bool due(uint32_t t, uint32_t now) { return static_cast<int32_t>(now - t) >= 0; }

int keyCode(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  struct Named {
    const char* name;
    int vk;
  };
  static const Named names[] = {{"esc", vk::Escape}, {"up", vk::Up},        {"down", vk::Down},
                                {"left", vk::Left},  {"right", vk::Right},  {"space", 0x20},
                                {"enter", 0x0D}};
  for (const Named& n : names)
    if (name == n.name) return n.vk;
  if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int f = std::atoi(name.c_str() + 1);
    if (f >= 1 && f <= 12) return vk::F1 + f - 1;
  }
  char* end = nullptr;
  long v = std::strtol(name.c_str(), &end, 0);
  if (end && *end == '\0' && !name.empty() && v > 0 && v < 256) return static_cast<int>(v);
  return -1;
}

bool parseLine(const std::string& line, Script& out) {
  std::istringstream in(line);
  uint32_t t = 0;
  std::string what;
  if (!(in >> t >> what)) return false;
  if (what == "down" || what == "up") {
    std::string key;
    if (!(in >> key)) return false;
    int code = keyCode(key);
    if (code < 0) return false;
    out.events.push_back({t, what == "down" ? MessageType::KeyDown : MessageType::KeyUp, code});
    return true;
  }
  if (what == "close") {
    out.events.push_back({t, MessageType::Close, 0});
    return true;
  }
  if (what == "joy") {
    test::ScriptedJoystick j{t, true};
    if (!(in >> j.x >> j.y >> j.buttons)) return false;
    out.joystick.push_back(j);
    return true;
  }
  if (what == "nojoy") {
    out.joystick.push_back({t, false});
    return true;
  }
  return false;
}

}  // namespace

namespace detail {

// The script's own clock reads never move the fake clock (a clock that advances per read stays
// driven by the game alone).
void feedScriptedInput() {
  Script& s = script();
  uint32_t now = test::peekClock();
  while (s.next < s.events.size() && due(s.events[s.next].timeMs, now)) {
    const test::ScriptedInput& e = s.events[s.next++];
    Message m;
    m.type = e.type;
    m.vk = e.vk;
    m.window = inputWindow();
    enqueueInput(m);
  }
}

Status scriptedJoystick(JoyState& out) {
  const test::ScriptedJoystick* current = nullptr;
  uint32_t now = test::peekClock();
  for (const auto& j : script().joystick)
    if (due(j.timeMs, now)) current = &j;
  if (!current || !current->present) return Status::NotFound;
  out.x = current->x;
  out.y = current->y;
  out.buttons = current->buttons;
  return Status::Ok;
}

void loadInputScriptFromEnvironment() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  const char* path = std::getenv("HOST_INPUT_SCRIPT");
  if (path && *path && !ok(test::loadInputScript(path)))
    std::fprintf(stderr, "host: cannot read the input script %s\n", path);
}

void resetInputScript() { script() = Script{}; }

}  // namespace detail

namespace test {

void scriptInput(std::vector<ScriptedInput> events) {
  script().events = std::move(events);
  script().next = 0;
}

void appendInput(ScriptedInput event) { script().events.push_back(event); }

void scriptJoystick(std::vector<ScriptedJoystick> states) { script().joystick = std::move(states); }

Status loadInputScript(std::string_view path) {
  std::ifstream file{std::string(path)};
  if (!file) return Status::NotFound;
  Script parsed;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!parseLine(line, parsed)) return Status::InvalidArgument;
  }
  scriptInput(std::move(parsed.events));
  scriptJoystick(std::move(parsed.joystick));
  return Status::Ok;
}

}  // namespace test

}  // namespace host
