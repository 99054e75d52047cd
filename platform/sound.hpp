// Sound effects and music devices.
#pragma once

#include "host/window/window.hpp"

bool InitDirectSound(host::Window window);
bool InitDirectMusic();

// Plays sound `number` once from its start (restarting it if it is playing).
void PlaySoundEffect(int number);
// Changes the music to piece `number` at the next bar line.
void PlayMusicTransition(int number, int repeats);
