/*
 * Turns the text of an input file into two time-ordered lists, one of key events and one of
 * joystick states. Each line is split into words and put in capitals, checked, then sent to the
 * key table or to the stick. A key event stands alone, while the stick is one running state that
 * every joystick line alters and copies out. The first bad line ends the parse.
 */
#include "tools/replay/input_file.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace replay {
namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

int keyCode(const std::string& key) {
  struct Named {
    const char* name;
    int vk;
  };
  static const Named keys[] = {{"UP", host::vk::Up},   {"DOWN", host::vk::Down}, {"LEFT", host::vk::Left},
                               {"RIGHT", host::vk::Right}, {"ESC", host::vk::Escape}, {"F1", host::vk::F1},
                               {"F2", host::vk::F2}};
  for (const Named& k : keys)
    if (key == k.name) return k.vk;
  // A letter's virtual-key code is the character code of its capital, so X gives 88. The caller
  // has already put the word in capitals.
  if (key.size() == 1 && std::string("XZSCADVF").find(key[0]) != std::string::npos) return key[0];
  return -1;
}

// Applies a joystick word to the stick's state; false for an unknown word.
bool applyJoy(const std::string& word, bool down, host::test::ScriptedJoystick& j) {
  // A push writes one end of the axis and a release writes the centre, whichever end was held.
  constexpr uint32_t kCentre = 32768, kLow = 0, kHigh = 65535;
  if (word == "UP" || word == "DOWN") {
    j.y = down ? (word == "UP" ? kLow : kHigh) : kCentre;
    return true;
  }
  if (word == "LEFT" || word == "RIGHT") {
    j.x = down ? (word == "LEFT" ? kLow : kHigh) : kCentre;
    return true;
  }
  if (word.size() >= 2 && word[0] == 'B' && std::all_of(word.begin() + 1, word.end(), ::isdigit)) {
    const int n = std::stoi(word.substr(1));
    if (n < 1 || n > 32) return false;
    // B1 is bit 0, so B3 gives 1 << 2 = 4; the limit of 32 keeps the shift inside the word.
    const uint32_t bit = 1u << (n - 1);
    j.buttons = down ? (j.buttons | bit) : (j.buttons & ~bit);
    return true;
  }
  return false;
}

}  // namespace

bool parseInput(const std::string& text, InputScript& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  host::test::ScriptedJoystick stick;  // present, centred, no buttons
  int number = 0;
  uint32_t last = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(upper(w));
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& time = words[0];
    // Nine digits reach 999999999 at most, which fits 32 bits, so the conversion below cannot
    // overflow.
    bool good = words.size() >= 3 && time.size() <= 9 && std::all_of(time.begin(), time.end(), ::isdigit) &&
                (words[1] == "DOWN" || words[1] == "UP");
    const uint32_t ms = good ? static_cast<uint32_t>(std::stoul(time)) : 0;
    const bool down = good && words[1] == "DOWN";
    // Equal times pass, so several events can share one millisecond.
    good = good && ms >= last;  // events in time order
    if (good && words[2] == "JOY") {
      good = words.size() == 4 && applyJoy(words[3], down, stick);
      if (good) {
        // The whole stick is stored, not just the change: LEFT down at 100 and B1 down at 200 give
        // a second entry with x still 0 and buttons 1.
        stick.timeMs = ms;
        out.joystick.push_back(stick);
      }
    } else if (good) {
      const int code = keyCode(words[2]);
      good = words.size() == 3 && code >= 0;
      if (good) out.keys.push_back({ms, down ? host::MessageType::KeyDown : host::MessageType::KeyUp, code});
    }
    if (!good) {
      // Events from earlier lines stay in the output, so the caller must drop the script on
      // failure.
      error = "line " + std::to_string(number) + ": " + line;
      return false;
    }
    last = ms;
  }
  // A scripted stick is attached from the start, so the game's start-up finds it.
  if (!out.joystick.empty() && out.joystick.front().timeMs != 0)
    out.joystick.insert(out.joystick.begin(), host::test::ScriptedJoystick{});
  return true;
}

}  // namespace replay
