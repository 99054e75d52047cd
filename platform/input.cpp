#include "platform/input.hpp"

#include "fighters/character.hpp"

host::JoyState g_JoyInfo;
bool g_JoystickPresent;

namespace {

struct KeyBit {
  int vk;
  uint32_t bit;
};

// The fixed key map, in bit order.
constexpr KeyBit kKeyMap[] = {
    {host::vk::Up, kInputUp}, {host::vk::Down, kInputDown}, {host::vk::Left, kInputLeft},
    {host::vk::Right, kInputRight}, {'X', kInputX}, {'Z', kInputZ}, {'S', kInputS}, {'C', kInputC},
    {'A', kInputA}, {'D', kInputD}, {'V', kInputV},
};

struct ButtonBit {
  uint32_t mask;  // bit n-1 for button n
  uint32_t bit;
};

// Buttons 3, 6 and above 9 are not used.
constexpr ButtonBit kButtonMap[] = {
    {0x002, kInputX}, {0x001, kInputZ}, {0x008, kInputS}, {0x010, kInputC},
    {0x040, kInputA}, {0x080, kInputD}, {0x100, kInputV},
};

// Strict thresholds: 10000 and 50000 themselves count as centred.
constexpr uint32_t kStickLow = 10000;
constexpr uint32_t kStickHigh = 50000;

}  // namespace

bool InitJoystick() {
  g_JoyInfo = host::JoyState{};
  g_JoystickPresent = host::pollJoystick(g_JoyInfo) == host::Status::Ok;
  return true;
}

bool ReadInput() {
  uint32_t* keys = g_Characters[0].keys;
  for (int i = 4; i > 0; --i) keys[i] = keys[i - 1];
  keys[0] = 0;

  uint8_t state[256];
  host::keyboardState(state);
  for (const KeyBit& k : kKeyMap)
    if (state[k.vk] & 0x80) keys[0] |= k.bit;

  if (g_JoystickPresent) {
    host::pollJoystick(g_JoyInfo);  // its outcome is not tested: a failed poll leaves the stick centred
    if (g_JoyInfo.y < kStickLow) keys[0] |= kInputUp;
    if (g_JoyInfo.y > kStickHigh) keys[0] |= kInputDown;
    if (g_JoyInfo.x < kStickLow) keys[0] |= kInputLeft;
    if (g_JoyInfo.x > kStickHigh) keys[0] |= kInputRight;
    for (const ButtonBit& b : kButtonMap)
      if (g_JoyInfo.buttons & b.mask) keys[0] |= b.bit;
  }
  return true;
}
