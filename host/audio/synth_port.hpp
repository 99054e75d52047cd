// The music port: FluidSynth with the General MIDI sound font, or (headless) a recorder of the
// events alone. A port may do both, so that tests can render real music on the fake clock.
#pragma once

#include <memory>
#include <vector>

#include "host/audio/port.hpp"

namespace host::audio {

// The sound font used for music, named explicitly so that other installed fonts never change it.
inline constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct RecordedEvent {
  uint64_t frame;
  uint8_t status, data1, data2;
};

class SynthPort : public Port {
 public:
  // withSynth: load FluidSynth and the sound font (null when that fails); record: keep every
  // event for tests.
  static std::unique_ptr<SynthPort> create(bool withSynth, bool record);
  // The same, taking the port the real backend's start began to make on another thread when it
  // is the one asked for (with the synthesizer, not recording).
  static std::unique_ptr<SynthPort> take(bool withSynth, bool record);
  ~SynthPort() override;

  void event(uint64_t frame, uint8_t status, uint8_t data1, uint8_t data2) override;
  void render(int32_t* mix, size_t frames) override;
  const std::vector<RecordedEvent>& recorded() const { return recorded_; }

 private:
  SynthPort() = default;
  struct Fluid;
  std::unique_ptr<Fluid> fluid_;
  bool record_ = false;
  std::vector<RecordedEvent> recorded_;
  std::vector<float> scratch_;
};

}  // namespace host::audio
