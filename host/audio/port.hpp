// Where the sequencer's MIDI events go: a synthesiser that also renders sound, or a recorder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::audio {

class Port {
 public:
  virtual ~Port() = default;
  // A channel message at a frame of the audio clock (the frame the next render starts at).
  virtual void event(uint64_t frame, uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // Adds `frames` stereo frames of the synthesiser's sound to mix (interleaved L, R).
  virtual void render(int32_t* mix, size_t frames) = 0;

  // Control change 123 on all sixteen channels.
  void allNotesOff(uint64_t frame) {
    for (uint8_t ch = 0; ch < 16; ++ch) event(frame, static_cast<uint8_t>(0xB0 | ch), 123, 0);
  }
};

}  // namespace host::audio
