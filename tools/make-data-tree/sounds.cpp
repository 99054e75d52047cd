#include "tools/make-data-tree/sounds.hpp"

#include <cstring>

#include "tools/make-data-tree/bytes.hpp"

namespace datatree {

std::string makeWave(int samples, int halfPeriod) {
  constexpr int kAmplitude = 8000, kFade = 441;
  Bytes out;
  out.text("RIFF");
  out.u32(static_cast<std::uint32_t>(4 + 8 + 16 + 8 + 2 * samples));
  out.text("WAVEfmt ");
  out.u32(16);
  out.u16(1);
  out.u16(1);
  out.u32(22050);
  out.u32(44100);
  out.u16(2);
  out.u16(16);
  out.text("data");
  out.u32(static_cast<std::uint32_t>(2 * samples));
  for (int i = 0; i < samples; ++i) {
    int level = kAmplitude;
    if (i < kFade) level = kAmplitude * i / kFade;
    if (samples - 1 - i < kFade) level = kAmplitude * (samples - 1 - i) / kFade;
    const bool high = (i / halfPeriod) % 2 == 0;
    out.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(high ? level : -level)));
  }
  return out.take();
}

std::string makeMidi(const Piece& piece) {
  constexpr int kQuarter = 480;
  Bytes track;
  auto meta = [&](int type, const std::string& data) {
    track.u8(0);
    track.u8(0xFF);
    track.u8(type);
    track.u8(static_cast<int>(data.size()));
    track.text(data);
  };
  std::string stem = piece.path;
  stem = stem.substr(stem.find('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  meta(0x03, stem);
  if (piece.numerator != 0) {
    meta(0x58, std::string{static_cast<char>(piece.numerator), 2, 24, 8});
    const std::uint32_t t = static_cast<std::uint32_t>(piece.microsPerQuarter);
    meta(0x51, std::string{static_cast<char>(t >> 16), static_cast<char>((t >> 8) & 0xFF),
                           static_cast<char>(t & 0xFF)});
  }
  track.u8(0);
  track.u8(0xC0);
  track.u8(piece.program);
  // Channel volume: the piece's own balance (the sound font's programs differ widely in loudness).
  track.u8(0);
  track.u8(0xB0);
  track.u8(7);
  track.u8(piece.volume);
  static const int kSteps[4] = {0, 4, 7, 12};
  const int beats = piece.bars * (piece.numerator != 0 ? piece.numerator : 4);
  for (int b = 0; b < beats; ++b) {
    const int root = piece.firstNote + kSteps[b % 4];
    for (int i = 0; i < kChordSize; ++i) {
      track.u8(0);
      track.u8(0x90);
      track.u8(root + kChord[i]);
      track.u8(kVelocity);
    }
    for (int i = 0; i < kChordSize; ++i) {
      // The first note off comes a quarter later: 480 as a variable-length quantity is 0x83 0x60.
      if (i == 0) {
        track.u8(0x80 | (kQuarter >> 7));
        track.u8(kQuarter & 0x7F);
      } else {
        track.u8(0);
      }
      track.u8(0x80);
      track.u8(root + kChord[i]);
      track.u8(0);
    }
  }
  // End of track on the last bar line: the last note off already sits there.
  track.u8(0);
  track.u8(0xFF);
  track.u8(0x2F);
  track.u8(0);

  Bytes out;
  out.text("MThd");
  out.be32(6);
  out.be16(0);
  out.be16(1);
  out.be16(kQuarter);
  out.text("MTrk");
  out.be32(static_cast<std::uint32_t>(track.size()));
  out.text(track.str());
  return out.take();
}

void addSounds(Tree& tree) {
  // Sound number 5 reuses number 2's file, so 17 files for 18 numbers; k counts distinct files.
  struct Tone {
    const char* path;
    int halfPeriod;
  };
  static const Tone kTones[17] = {
      {"wave/Lattack.wav", 50}, {"wave/Rattack.wav", 45}, {"wave/swing.wav", 40}, {"wave/down.wav", 36},
      {"wave/churge.wav", 32},  {"wave/fire.wav", 28},    {"wave/thunder.wav", 25}, {"wave/sword.wav", 22},
      {"wave/cursor.wav", 20},  {"wave/select.wav", 18},  {"wave/shout.wav", 16}, {"wave/shout2.wav", 14},
      {"wave/item.wav", 12},    {"wave/door.wav", 11},    {"wave/heal.wav", 10},  {"wave/step.wav", 9},
      {"wave/step2.wav", 8}};
  for (int k = 0; k < 17; ++k) tree.add(kTones[k].path, makeWave(2205 + 441 * k, kTones[k].halfPeriod));
}

void addMusic(Tree& tree) {
  // Volumes balance the programs of the General MIDI sound font the host plays them with, so that
  // every piece sounds at about the same level (near -26 dBFS RMS); the credits use the electric
  // piano and the castle the horn because the grand piano and the brass section stay too quiet.
  static const Piece kPieces[21] = {
      {"midi/openning.mid", 4, 600000, 4, 48, 48, 52},   {"midi/practice.mid", 4, 400000, 4, 80, 49, 91},
      {"midi/gameover.mid", 3, 1000000, 2, 19, 50, 123}, {"midi/staff.mid", 4, 500000, 8, 4, 51, 104},
      {"midi/tower.mid", 4, 500000, 2, 24, 52, 116},     {"midi/garden.mid", 3, 500000, 2, 73, 53, 112},
      {"midi/castle.mid", 4, 625000, 2, 60, 54, 81},     {"midi/church.mid", 4, 750000, 2, 20, 55, 108},
      {"midi/boss1.mid", 4, 400000, 2, 30, 56, 105},     {"midi/boss2.mid", 0, 500000, 2, 29, 57, 118},
      {"midi/boss3.mid", 4, 375000, 2, 38, 58, 122},     {"midi/boss3_c.mid", 2, 375000, 4, 39, 59, 126},
      {"midi/boss3_cb.mid", 4, 468750, 2, 62, 60, 113},  {"midi/event1.mid", 4, 800000, 4, 46, 61, 103},
      {"midi/event1_2.mid", 4, 600000, 4, 11, 62, 100},  {"midi/event2.mid", 3, 600000, 4, 68, 63, 94},
      {"midi/event3.mid", 4, 500000, 4, 42, 64, 93},     {"midi/event4.mid", 4, 750000, 4, 52, 65, 101},
      {"midi/event5.mid", 3, 800000, 4, 89, 66, 124},    {"midi/event6.mid", 4, 1000000, 4, 49, 67, 127},
      {"midi/event_i.mid", 4, 625000, 4, 14, 68, 127}};
  for (const Piece& p : kPieces) tree.add(p.path, makeMidi(p));
}

}  // namespace datatree
