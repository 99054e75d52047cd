// Test hooks of host/audio (headless backend): the fake audio clock, what each buffer and the
// performance are doing, the recorded music events, and rendering the real mix to a WAV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/audio/music.hpp"
#include "host/audio/sfx.hpp"

namespace host::test {

// Moves the fake audio clock of every live sound device: voices and music advance without
// producing sound. Milliseconds are counted exactly (44.1 frames each, the fraction carried).
void advanceAudio(uint32_t ms);
void advanceAudioFrames(uint64_t frames);
// Frames of the newest live device's clock (0 without one).
uint64_t audioFrames();
double framesToMs(uint64_t frames);

struct SoundBufferState {
  bool playing = false;
  size_t position = 0;  // bytes
  int playCount = 0;    // plays that started
};
std::optional<SoundBufferState> soundBufferState(sfx::SoundBuffer buffer);
// Voices playing on every live device.
int playingVoices();

struct MusicState {
  music::Segment primary;  // null when nothing plays
  uint32_t pass = 0;
  uint64_t positionFrames = 0;
  uint64_t positionTicks = 0;
  double positionMs = 0;
  music::Segment pending;  // null when nothing waits
  uint64_t pendingStartFrame = 0;  // on the audio clock
};
std::optional<MusicState> musicState(music::Performance performance);

struct MusicEvent {
  uint64_t frame;  // audio clock
  uint8_t status, data1, data2;
};
// Every event the performance's port received, in order.
std::vector<MusicEvent> musicEvents(music::Performance performance);

// Ports created from now on load the real synthesiser even headless.
void useRealSynth(bool on);
// Renders the next `ms` of the newest device's real mix (effects and music) to a 16-bit stereo
// 44.1 kHz WAV file, advancing its clock. False when there is no device or the file fails.
bool renderToWav(const std::string& path, uint32_t ms);

}  // namespace host::test
