// What the picture code takes from the platform layer: the bitmap reader and the display's pixel
// format, the graphics device's surfaces, the game window and the input reader.
#pragma once

#include "host/display/display.hpp"
#include "host/window/window.hpp"
#include "platform/bitmap.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "platform/win_main.hpp"
#include "world/options.hpp"
