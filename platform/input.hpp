// The controls: keyboard and joystick 1 folded into one eleven-bit input word per tick, pushed
// into the heroine's five-word input history g_Characters[0].keys.
#pragma once

#include <cstdint>

#include "host/window/window.hpp"

// Input word bits.
constexpr uint32_t kInputUp = 0x001;
constexpr uint32_t kInputDown = 0x002;
constexpr uint32_t kInputLeft = 0x004;
constexpr uint32_t kInputRight = 0x008;
constexpr uint32_t kInputX = 0x010;
constexpr uint32_t kInputZ = 0x020;
constexpr uint32_t kInputS = 0x040;
constexpr uint32_t kInputC = 0x080;
constexpr uint32_t kInputA = 0x100;
constexpr uint32_t kInputD = 0x200;
constexpr uint32_t kInputV = 0x400;

// The joystick record as the last poll left it.
extern host::JoyState g_JoyInfo;
// Decided once at start-up: only a joystick present then is polled.
extern bool g_JoystickPresent;

// Polls joystick 1 once to decide whether it takes part. Always true.
bool InitJoystick();
// Shifts the history and fills keys[0] from the key table and the joystick. Always true.
bool ReadInput();
