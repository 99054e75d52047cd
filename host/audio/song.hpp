// A Standard MIDI File read into one time-ordered event list with its tempo and metre maps.
//
// Time is kept exactly: a tick is split into 128 subticks so that a bar of any metre up to a
// 1/128 denominator is a whole number of subticks, and positions on the audio clock come from
// integer arithmetic over the tempo map (no drift over long pieces).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace host::audio {

// Output rate of the whole audio path (effects and music).
inline constexpr uint32_t kOutputRate = 44100;
inline constexpr uint32_t kSubticks = 128;

__extension__ typedef unsigned __int128 U128;

struct MidiEvent {
  uint64_t tick = 0;
  uint64_t frame = 0;  // frames from the start of a pass at kOutputRate
  uint8_t status = 0;  // channel message only
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint8_t size = 0;    // 2 or 3 bytes
};

struct Song {
  uint16_t ticksPerQuarter = 0;
  std::vector<MidiEvent> events;  // sorted by tick; ties keep track, then file order
  uint64_t lengthTicks = 0;       // latest end-of-track of all tracks
  uint64_t lengthFrames = 0;

  struct TempoPoint {
    uint64_t subtick;
    uint32_t usPerQuarter;
    U128 scaled;    // scaled time at subtick (see frameAt)
  };
  struct MeterPoint {
    uint64_t subtick;
    uint64_t barSubticks;
  };
  std::vector<TempoPoint> tempo;  // first entry at subtick 0
  std::vector<MeterPoint> meter;  // first entry at subtick 0

  // Frames from the start of a pass to a subtick (rounded down).
  uint64_t frameAtSubtick(uint64_t subtick) const;
  // The tick sounding at a frame of a pass.
  uint64_t tickAtFrame(uint64_t frame) const;
  // The first bar line at or after a frame of a pass, in frames (may lie past the end).
  uint64_t nextBarFrame(uint64_t frame) const;
};

enum class SmfError { None, Truncated, Malformed, Format2, Smpte };

// Parses a whole file held in memory; never reads past `size`.
std::optional<Song> parseSmf(const uint8_t* data, size_t size, SmfError* error = nullptr);

}  // namespace host::audio
