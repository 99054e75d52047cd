// Sound effects (square-wave tones, one pitch and length per file) and pieces of music (one note per
// beat with a known tempo, meter, program and volume per piece).
#pragma once

#include <string>

#include "tools/make-data-tree/tree.hpp"

namespace datatree {

// PCM 16-bit mono 22,050 Hz: a square wave of half-period `halfPeriod` samples, starting high, with
// integer fades over the first and last 441 samples.
std::string makeWave(int samples, int halfPeriod);

struct Piece {
  const char* path;
  int numerator;          // 0: no time signature and no tempo event
  int microsPerQuarter;
  int bars;
  int program;
  int firstNote;
  int volume;             // channel volume (controller 7), chosen so that every piece sounds about as loud
};

// Each beat sounds a chord of root, fifth and octave at full velocity, the root rising through the
// steps 0, 4, 7, 12 from `firstNote`.
inline constexpr int kChordSize = 3;
inline constexpr int kChord[kChordSize] = {0, 7, 12};
inline constexpr int kVelocity = 127;

// Standard MIDI file, format 0, 480 ticks per quarter, one chord per beat on channel 0 after the
// program and the channel volume.
std::string makeMidi(const Piece& piece);

void addSounds(Tree& tree);
void addMusic(Tree& tree);

}  // namespace datatree
