// The one audio output shared by effects and music: voices and music units mixed into 44.1 kHz
// stereo 16-bit blocks. Real: an SDL audio device pulls blocks on its own thread. Headless: the
// fake audio clock moves only when a test advances it.
//
// Every state change is made under the engine's lock and heard from the next block on.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host/audio/sequencer.hpp"
#include "host/audio/synth_port.hpp"
#include "host/audio/voice.hpp"

namespace host::audio {

// The music side of one performance: its sequencer and its port.
struct MusicUnit {
  Sequencer sequencer;
  std::unique_ptr<SynthPort> port;
};

class Engine {
 public:
  // Opens the output: the SDL device when real, the fake clock when headless. Null on failure.
  static std::shared_ptr<Engine> open(bool real);
  ~Engine();

  std::mutex& mutex() { return mutex_; }
  // Frame of the audio clock at which the next block starts (lock held).
  uint64_t now() const { return frame_; }
  bool closed() const { return closed_; }

  // Lock held for all of these.
  void addVoice(std::shared_ptr<Voice> v);
  void removeVoice(const Voice* v);
  void attach(std::shared_ptr<MusicUnit> m);
  void detach(const MusicUnit* m);

  // Silences everything and closes the device; the engine accepts no more sound.
  void close();

  // Produces `frames` frames into out (interleaved stereo), or only advances every voice and
  // piece when out is null. Takes the lock.
  void process(int16_t* out, size_t frames);

 private:
  Engine() = default;

  std::mutex mutex_;
  uint64_t frame_ = 0;
  bool closed_ = false;
  uint32_t device_ = 0;  // SDL audio device, 0 when headless
  std::vector<std::shared_ptr<Voice>> voices_;
  std::vector<std::shared_ptr<MusicUnit>> music_;
  std::vector<int32_t> accum_;
};

// Live headless engines, newest last (the fake audio clock moves them all).
std::vector<std::shared_ptr<Engine>> liveEngines();

}  // namespace host::audio
