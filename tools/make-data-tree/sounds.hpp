// Sound effects (square-wave tones, one pitch and length per file) and pieces of music (one note per
// beat with a known tempo, meter and program per piece).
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
};

// Standard MIDI file, format 0, 480 ticks per quarter, one note per beat on channel 0.
std::string makeMidi(const Piece& piece);

void addSounds(Tree& tree);
void addMusic(Tree& tree);

}  // namespace datatree
