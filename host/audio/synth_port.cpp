#include "host/audio/synth_port.hpp"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>

#include "host/audio/song.hpp"
#include "host/system/backend.hpp"

namespace host::audio {

struct SynthPort::Fluid {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  ~Fluid() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

namespace {

void quietLog(int, const char*, void*) {}

// Loading the sound font takes a good part of the time before the first frame: the real game
// starts it at once beside the window and GL context; the music port takes the result. Never
// destroyed: a program that ends before taking it does not wait for the load at exit.
std::future<std::unique_ptr<SynthPort>>& prepared() {
  static auto& port = *new std::future<std::unique_ptr<SynthPort>>;
  return port;
}

const struct Prepare {
  Prepare() {
    host::detail::onRealStart([] {
      try {
        prepared() = std::async(std::launch::async, [] { return SynthPort::create(true, false); });
      } catch (const std::system_error&) {
        // No thread: the port is made when asked for.
      }
    });
  }
} prepare;

}  // namespace

std::unique_ptr<SynthPort> SynthPort::take(bool withSynth, bool record) {
  if (withSynth && !record && prepared().valid()) return prepared().get();
  return create(withSynth, record);
}

std::unique_ptr<SynthPort> SynthPort::create(bool withSynth, bool record) {
  std::unique_ptr<SynthPort> port(new SynthPort);
  port->record_ = record;
  if (!withSynth) return port;
  // FluidSynth's informational chatter is not the game's business; errors still count below.
  fluid_set_log_function(FLUID_INFO, quietLog, nullptr);
  fluid_set_log_function(FLUID_DBG, quietLog, nullptr);
  auto f = std::make_unique<Fluid>();
  f->settings = new_fluid_settings();
  if (!f->settings) return nullptr;
  fluid_settings_setnum(f->settings, "synth.sample-rate", kOutputRate);
  fluid_settings_setint(f->settings, "synth.threadsafe-api", 0);  // the audio lock guards it
  fluid_settings_setint(f->settings, "synth.cpu-cores", 1);
  // Samples are read when a preset is first chosen, not all at start-up: loading the whole sound
  // font took most of the time before the first title frame.
  fluid_settings_setint(f->settings, "synth.dynamic-sample-loading", 1);
  f->synth = new_fluid_synth(f->settings);
  if (!f->synth) return nullptr;
  if (fluid_synth_sfload(f->synth, kSoundFontPath, 1) == FLUID_FAILED) return nullptr;
  port->fluid_ = std::move(f);
  return port;
}

SynthPort::~SynthPort() = default;

void SynthPort::event(uint64_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
  if (record_) recorded_.push_back({frame, status, data1, data2});
  if (!fluid_) return;
  fluid_synth_t* s = fluid_->synth;
  int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, ch, data1); break;
    case 0x90:
      if (data2 == 0)
        fluid_synth_noteoff(s, ch, data1);
      else
        fluid_synth_noteon(s, ch, data1, data2);
      break;
    case 0xA0: fluid_synth_key_pressure(s, ch, data1, data2); break;
    case 0xB0: fluid_synth_cc(s, ch, data1, data2); break;
    case 0xC0: fluid_synth_program_change(s, ch, data1); break;
    case 0xD0: fluid_synth_channel_pressure(s, ch, data1); break;
    case 0xE0: fluid_synth_pitch_bend(s, ch, data1 | (data2 << 7)); break;
    default: break;
  }
}

void SynthPort::render(int32_t* mix, size_t frames) {
  if (!fluid_ || frames == 0) return;
  scratch_.assign(frames * 2, 0.0f);
  fluid_synth_write_float(fluid_->synth, static_cast<int>(frames), scratch_.data(), 0, 2, scratch_.data(), 1, 2);
  for (size_t i = 0; i < frames * 2; ++i) {
    float v = std::clamp(scratch_[i], -1.0f, 1.0f);
    mix[i] += static_cast<int32_t>(std::lrint(v * 32767.0f));
  }
}

}  // namespace host::audio
