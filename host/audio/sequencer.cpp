/*
 * Moves a piece through its events, passes and switches to the next piece, sending MIDI events to
 * a port at their frames. The public calls only set the playing or pending piece, or clear them;
 * settle then carries out what is due at a given frame, and run alternates settle with rendering
 * up to the next happening. Times are absolute audio frames, found by adding a frame within the
 * song to the start of the current pass.
 */
#include "host/audio/sequencer.hpp"

#include <algorithm>
#include <limits>

namespace host::audio {
namespace {

// Sticks at the largest value on overflow, so a far-off time stays in the future instead of
// wrapping round to the past.
uint64_t add(uint64_t a, uint64_t b) {
  uint64_t s = a + b;
  return s < a ? std::numeric_limits<uint64_t>::max() : s;
}

}  // namespace

void Sequencer::playPrimary(Port& port, SegmentPlay seg, uint64_t now) {
  pending_.reset();
  if (primary_) port.allNotesOff(now);
  primary_ = Playing{std::move(seg), 0, now, 0};
  settle(port, now);
}

void Sequencer::transition(Port& port, SegmentPlay seg, uint64_t now) {
  uint64_t start = now;
  if (primary_) {
    const Song& song = *primary_->seg.song;
    uint64_t inPass = now - primary_->passStart;
    // With a pass begun at 1000 and a request at 1500, the bar line is looked up from frame 500 of
    // the song. If that gives 800 the start is 1800, but a song only 700 frames long brings it
    // forward to 1700.
    start = add(primary_->passStart, std::min(song.nextBarFrame(inPass), song.lengthFrames));
  }
  pending_ = Pending{std::move(seg), start};
  settle(port, now);
}

void Sequencer::stop(Port& port, uint64_t key, uint64_t now) {
  if (pending_ && pending_->seg.key == key) pending_.reset();
  if (primary_ && primary_->seg.key == key) {
    port.allNotesOff(now);
    primary_.reset();
    if (pending_) pending_->start = now;  // nothing plays now: a pending start is due at once
    settle(port, now);
  }
}

void Sequencer::stopAll(Port& port, uint64_t now) {
  pending_.reset();
  if (primary_) port.allNotesOff(now);
  primary_.reset();
}

// Does everything due by frame t and loops, since one step can make another due. A pending start
// is handled before the end of a pass, so a transition due exactly at that end takes over instead
// of another repeat. On return, whatever is left lies after t, which is what lets run move forward
// each time.
void Sequencer::settle(Port& port, uint64_t t) {
  while (true) {
    if (pending_ && pending_->start <= t) {
      if (primary_) port.allNotesOff(t);
      primary_ = Playing{std::move(pending_->seg), 0, t, 0};
      pending_.reset();
    }
    if (!primary_) return;
    Playing& p = *primary_;
    const Song& song = *p.seg.song;
    while (p.next < song.events.size() && add(p.passStart, song.events[p.next].frame) <= t) {
      const MidiEvent& e = song.events[p.next++];
      port.event(t, e.status, e.data1, e.data2);
    }
    if (add(p.passStart, song.lengthFrames) > t) return;
    // End of a pass: loop, or end the piece (a piece of no length ends at once).
    port.allNotesOff(t);
    // Without the length check, a song of no length would go through its repeats at one and the
    // same frame.
    if (p.pass < p.seg.repeats && song.lengthFrames > 0) {
      ++p.pass;
      p.passStart = t;
      p.next = 0;
      continue;
    }
    primary_.reset();
    if (pending_) pending_->start = t;
  }
}

uint64_t Sequencer::nextHappening() const {
  uint64_t next = std::numeric_limits<uint64_t>::max();
  if (pending_) next = pending_->start;
  if (primary_) {
    const Playing& p = *primary_;
    const Song& song = *p.seg.song;
    next = std::min(next, add(p.passStart, song.lengthFrames));
    if (p.next < song.events.size()) next = std::min(next, add(p.passStart, song.events[p.next].frame));
  }
  return next;
}

void Sequencer::run(Port& port, uint64_t now, size_t frames, int32_t* mix) {
  uint64_t end = now + frames;
  uint64_t t = now;
  while (true) {
    settle(port, t);
    uint64_t upto = std::min(nextHappening(), end);
    // For a block of 512 frames from 1000 with an event at 1200, this renders 200 frames, then 312
    // at mix + 400, as each frame takes two samples.
    if (mix && upto > t) port.render(mix + (t - now) * 2, upto - t);
    t = upto;
    if (t >= end) break;
  }
  settle(port, end);  // what is due at the new clock has happened when the block returns
}

SequencerState Sequencer::state() const {
  SequencerState s;
  if (primary_) {
    s.primary = primary_->seg.key;
    s.pass = primary_->pass;
    s.passStart = primary_->passStart;
  }
  if (pending_) {
    s.pending = pending_->seg.key;
    s.pendingStart = pending_->start;
  }
  return s;
}

}  // namespace host::audio
