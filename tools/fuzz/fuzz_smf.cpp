// libFuzzer target of the MIDI file reader and the sequencer that plays what it reads.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/audio/port.hpp"
#include "host/audio/sequencer.hpp"
#include "host/audio/song.hpp"

namespace {

// Swallows events and leaves the render buffer untouched, so the target runs the parser and
// sequencer without a synthesizer.
struct NullPort : host::audio::Port {
  void event(uint64_t, uint8_t, uint8_t, uint8_t) override {}
  void render(int32_t*, size_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto song = host::audio::parseSmf(data, size);
  if (!song) return 0;
  // The results of both lookups are dropped; they must come before the move below empties song.
  song->tickAtFrame(song->lengthFrames);
  song->nextBarFrame(song->lengthFrames / 3);
  auto shared = std::make_shared<const host::audio::Song>(std::move(*song));
  host::audio::Sequencer seq;
  NullPort port;
  seq.playPrimary(port, {1, shared, 3}, 0);
  seq.run(port, 0, 44100, nullptr);
  // The song follows itself here, so one parsed input also covers the change between songs.
  seq.transition(port, {2, shared, 60000}, 44100);
  seq.run(port, 44100, 441000, nullptr);
  return 0;
}
