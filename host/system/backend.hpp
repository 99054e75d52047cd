// The backend of the whole run, chosen once at start: the real one (window, GL, audio device,
// dialogs) or the headless one (scripted input, fake clock, captured boxes).
#pragma once

#include <cstdint>
#include <functional>

#include "host/system/status.hpp"

namespace host {

enum class Backend { Real, Headless };

enum class PixelLayout { Rgb565, Rgb555 };

struct StartOptions {
  PixelLayout pixels = PixelLayout::Rgb565;
  int pitchPaddingBytes = 0;     // extra bytes per locked row (tests of pitch handling)
  bool headlessRenderer = false; // headless: render 3D offscreen rather than with the null renderer
  uint32_t fakeClockStartMs = 0; // headless: the fake clock's first value
};

// HOST_BACKEND=headless selects the headless backend; anything else the real one.
Backend backendFromEnvironment();

// Chooses the backend for the run. A second call fails with AlreadyExists.
Status start(Backend backend, const StartOptions& options = {});

bool started();
Backend backend();
bool headless();
const StartOptions& startOptions();

namespace detail {
// Runs `hook` when the real backend starts: work of a later facility that can begin at once on
// another thread (the music synthesizer while the window and GL context are made).
void onRealStart(std::function<void()> hook);
}  // namespace detail

namespace test {
// Lets a test process switch options between tests (the test main starts headless once).
void restart(Backend backend, const StartOptions& options = {});
}  // namespace test

}  // namespace host
