// The music sequencer: one primary piece playing its passes, at most one pending start, all
// timed in frames of the audio clock. Called with the audio lock held.
//
// A transition starts at the first bar line of the playing pass at or after the request (or at
// the end of the pass when that comes first); any later request replaces a pending one; a stop
// is immediate. Every stop, switch and loop boundary sends all notes off.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/audio/port.hpp"
#include "host/audio/song.hpp"

namespace host::audio {

struct SegmentPlay {
  uint64_t key = 0;  // identifies the segment object
  std::shared_ptr<const Song> song;
  uint32_t repeats = 0;  // passes after the first
};

struct SequencerState {
  std::optional<uint64_t> primary;  // key of the playing piece
  uint32_t pass = 0;
  uint64_t passStart = 0;  // audio frame where the current pass began
  std::optional<uint64_t> pending;
  uint64_t pendingStart = 0;
};

class Sequencer {
 public:
  void playPrimary(Port& port, SegmentPlay seg, uint64_t now);
  void transition(Port& port, SegmentPlay seg, uint64_t now);
  void stop(Port& port, uint64_t key, uint64_t now);
  void stopAll(Port& port, uint64_t now);

  // Plays frames [now, now + frames): events go to the port at their frames and, when mix is
  // given, the port's sound is rendered between them.
  void run(Port& port, uint64_t now, size_t frames, int32_t* mix);

  SequencerState state() const;
  const Song* primarySong() const { return primary_ ? primary_->seg.song.get() : nullptr; }

 private:
  struct Playing {
    SegmentPlay seg;
    uint32_t pass = 0;
    uint64_t passStart = 0;
    size_t next = 0;
  };
  struct Pending {
    SegmentPlay seg;
    uint64_t start = 0;
  };

  void settle(Port& port, uint64_t t);
  uint64_t nextHappening() const;

  std::optional<Playing> primary_;
  std::optional<Pending> pending_;
};

}  // namespace host::audio
