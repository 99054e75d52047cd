/*
 * Works as a small state machine stepped once per frame: key down starts a measurement, later
 * calls count frames in windows of at least 1000 ms, and key up ends it with a text and a box. The
 * state lives in function statics, so the calls must come from one thread.
 */
#include "platform/fps_meter.hpp"

#include <cstdint>
#include <cstdio>

#include "host/system/clock.hpp"
#include "host/system/message_box.hpp"
#include "host/text/text.hpp"
#include "host/window/window.hpp"
#include "platform/graphics_device.hpp"

namespace {

constexpr int kMeterKey = 'F';

}  // namespace

void UpdateFpsMeter() {
  static bool measuring = false;
  static uint32_t start = 0;
  static int32_t frames = 0;
  static int32_t maxRate = 0;
  static int32_t minRate = 100;

  uint8_t state[256];
  host::keyboardState(state);
  const bool held = (state[kMeterKey] & 0x80) != 0;

  if (held && !measuring) {
    measuring = true;
    start = host::nowMs();
    frames = 1;
    maxRate = 0;
    minRate = 100;
    // This frame is already counted as 1, so the increment below must not run.
    return;
  }
  if (measuring) {
    // Only whole seconds count; minRate therefore never rises above its starting 100.
    if (host::nowMs() - start >= 1000) {
      if (frames > maxRate) maxRate = frames;
      if (frames < minRate) minRate = frames;
      start = host::nowMs();
      // The increment below makes the current frame the first of the new window.
      frames = 0;
    }
    ++frames;
  }
  // A release within 500 ms of the window's start is held back until that time has passed. A short
  // tap therefore reports Max = 0 and Min = 100, as no whole second was completed.
  if (!held && measuring && host::nowMs() - start >= 500) {
    char text[64];
    int length = std::snprintf(text, sizeof text, "Max = %d/sec  Min = %d/sec fps", maxRate, minRate);
    DrawFpsMeterText(text, length);
    host::messageBox(text, "RESULT", host::BoxStyle::Topmost);
    start = 0;
    frames = 0;
    maxRate = 0;
    minRate = 100;
    measuring = false;
  }
}

void DrawFpsMeterText(const char* text, int length) {
  // Straight onto the primary with the context's defaults: default font, black on white.
  auto dc = host::text::openText(g_PrimarySurface);
  if (!dc) return;
  dc->textOut(0, 0, text, length);
  dc->close();
}
