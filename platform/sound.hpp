// Sound effects and music devices.
#pragma once

#include "host/window/window.hpp"

bool InitDirectSound(host::Window window);
bool InitDirectMusic();
