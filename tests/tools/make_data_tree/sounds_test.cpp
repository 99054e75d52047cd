// Sound files parse as plain PCM with one distinct length and pitch each; pieces carry the tempo,
// meter, program, volume and first note a test identifies them by, sound chords of root, fifth and
// octave, and end on a bar line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/tools/make_data_tree/generated.hpp"

namespace {

using namespace testing_datatree;

// Only the first 44 bytes are read at fixed offsets, so a file with an extra chunk before its data
// would fail here.
TEST(GeneratedSounds, PlainPcmSquareWavesOfDistinctLengthAndPitch) {
  struct Case {
    const char* path;
    int halfPeriod;
  };
  // The order of the rows matters: row k must hold 2205 + 441k samples, from 2205 for Lattack to
  // 9261 for step2. Inserting or moving a row shifts the length expected of each row after it.
  const Case cases[] = {{"wave/Lattack.wav", 50}, {"wave/Rattack.wav", 45}, {"wave/swing.wav", 40},
                        {"wave/down.wav", 36},    {"wave/churge.wav", 32},  {"wave/fire.wav", 28},
                        {"wave/thunder.wav", 25}, {"wave/sword.wav", 22},   {"wave/cursor.wav", 20},
                        {"wave/select.wav", 18},  {"wave/shout.wav", 16},   {"wave/shout2.wav", 14},
                        {"wave/item.wav", 12},    {"wave/door.wav", 11},    {"wave/heal.wav", 10},
                        {"wave/step.wav", 9},     {"wave/step2.wav", 8}};
  std::set<std::uint32_t> lengths;
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string& s = bytesOf(c.path);
    ASSERT_GE(s.size(), 44u);
    EXPECT_EQ(s.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(s, 4), s.size() - 8);
    EXPECT_EQ(s.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(s, 16), 16u);
    EXPECT_EQ(le16(s, 20), 1u);      // PCM
    EXPECT_EQ(le16(s, 22), 1u);      // mono
    EXPECT_EQ(le32(s, 24), 22050u);
    EXPECT_EQ(le32(s, 28), 44100u);
    EXPECT_EQ(le16(s, 32), 2u);
    EXPECT_EQ(le16(s, 34), 16u);
    EXPECT_EQ(s.substr(36, 4), "data");
    const std::uint32_t bytes = le32(s, 40);
    // This has to stop the test on failure, because the sample reads below index the string by the
    // length the data chunk claims.
    ASSERT_EQ(s.size(), 44u + bytes);
    const std::uint32_t samples = bytes / 2;
    EXPECT_EQ(samples, 2205u + 441u * static_cast<std::uint32_t>(k++));
    lengths.insert(samples);
    // The run between sign changes (away from the fades) is the half-period; the wave starts high.
    auto sample = [&](std::uint32_t i) { return static_cast<std::int16_t>(le16(s, 44 + 2 * i)); };
    EXPECT_GE(sample(1), 0);
    // Sample 1000 may fall anywhere in a run, so the first scan only finds that run's last sample
    // and the second measures the whole next run. With runs of 50 counted from sample 0, i stops
    // at 1049 and j at 1099, which gives 50. Even the longest half-period ends well inside the
    // shortest file of 2205 samples.
    std::uint32_t i = 1000;
    while ((sample(i) > 0) == (sample(i + 1) > 0)) ++i;
    std::uint32_t j = i + 1;
    while ((sample(j) > 0) == (sample(j + 1) > 0)) ++j;
    EXPECT_EQ(static_cast<int>(j - i), c.halfPeriod);
    // The middle lies outside the fades, so it shows the full amplitude with either sign, while
    // the fades bring the first and last samples to zero.
    EXPECT_EQ(std::abs(sample(samples / 2)), 8000);
    EXPECT_EQ(sample(0), 0);
    EXPECT_EQ(sample(samples - 1), 0);
  }
  EXPECT_EQ(lengths.size(), 17u);
}

// What parseMidi found in a piece. The defaults are values no present event is expected to give,
// so a missing event shows up as a mismatch; boss2 relies on this, expecting tempo 0, numerator 0
// and denominatorPower -1.
struct Midi {
  int format = -1, tracks = 0, division = 0;
  int tempo = 0;              // 0: no tempo event
  int numerator = 0, denominatorPower = -1;
  int program = -1, volume = -1, firstNote = -1, notes = 0;
  std::vector<std::vector<int>> chords;  // the notes started at each tick that starts notes
  int velocity = -1;
  long endTick = -1, lastNoteOff = -1;
};

// Walks the single track event by event, adding up delta times. It reports trouble through the
// result instead of failing a test itself: a bad header or track length returns what was filled so
// far, and an unexpected status byte returns a blank Midi, so the caller's comparisons fail. Each
// event must carry its own status byte, since running status is not handled, and channel events
// must be on channel 0.
Midi parseMidi(const std::string& s) {
  Midi m;
  // MIDI numbers are big-endian, unlike the little-endian WAV fields above: bytes 01 E0 give 1 *
  // 256 + 224 = 480.
  auto be = [&](std::size_t at, int n) {
    long v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
  };
  if (s.substr(0, 4) != "MThd" || be(4, 4) != 6) return m;
  m.format = static_cast<int>(be(8, 2));
  m.tracks = static_cast<int>(be(10, 2));
  m.division = static_cast<int>(be(12, 2));
  if (s.substr(14, 4) != "MTrk") return m;
  // Track data starts at 22, after the 14-byte header chunk and the 8-byte track chunk head. The
  // track must end exactly where the file does, which also rules out a second track.
  const std::size_t end = 22 + static_cast<std::size_t>(be(18, 4));
  if (end != s.size()) return m;
  std::size_t p = 22;
  // chordTick starts at -1 so that a first note at tick 0 still opens a chord.
  long tick = 0, chordTick = -1;
  while (p < end) {
    long delta = 0;
    int b;
    // Delta times hold seven bits per byte, with the high bit set on each byte but the last: 83 60
    // gives 3 * 128 + 96 = 480.
    do {
      b = static_cast<std::uint8_t>(s[p++]);
      delta = (delta << 7) | (b & 0x7F);
    } while (b & 0x80);
    tick += delta;
    const int status = static_cast<std::uint8_t>(s[p++]);
    if (status == 0xFF) {
      const int type = static_cast<std::uint8_t>(s[p++]);
      const int len = static_cast<std::uint8_t>(s[p++]);
      // Tempo is three bytes of microseconds per quarter note: 07 A1 20 is 500000, or 120 beats a
      // minute.
      if (type == 0x51) m.tempo = static_cast<int>(be(p, 3));
      if (type == 0x58) {
        m.numerator = static_cast<std::uint8_t>(s[p]);
        // The denominator is stored as a power of two, so 2 means quarter notes.
        m.denominatorPower = static_cast<std::uint8_t>(s[p + 1]);
      }
      if (type == 0x2F) m.endTick = tick;
      p += static_cast<std::size_t>(len);
    } else if (status == 0xC0) {
      m.program = static_cast<std::uint8_t>(s[p++]);
    } else if (status == 0xB0) {
      // Controller 7 is the channel volume; other controllers are skipped.
      if (s[p] == 7) m.volume = static_cast<std::uint8_t>(s[p + 1]);
      p += 2;
    } else if (status == 0x90) {
      const int note = static_cast<std::uint8_t>(s[p]);
      if (m.firstNote < 0) m.firstNote = note;
      const int velocity = static_cast<std::uint8_t>(s[p + 1]);
      // Once set, -2 sticks, because no later velocity byte can equal it.
      m.velocity = m.velocity == -1 || m.velocity == velocity ? velocity : -2;  // -2: mixed velocities
      // Notes started at the same tick join one chord, in file order.
      if (chordTick != tick) m.chords.emplace_back();
      chordTick = tick;
      m.chords.back().push_back(note);
      ++m.notes;
      p += 2;
    } else if (status == 0x80) {
      m.lastNoteOff = tick;
      p += 2;
    } else {
      return Midi{};
    }
  }
  return m;
}

TEST(GeneratedMusic, EveryPieceHasItsTempoMeterProgramVolumeAndFirstNote) {
  struct Case {
    const char* path;
    int numerator;  // 0: no meta events (defaults apply)
    int tempo, bars, program, firstNote, volume;
  };
  const Case cases[] = {
      {"midi/openning.mid", 4, 600000, 4, 48, 48, 52},   {"midi/practice.mid", 4, 400000, 4, 80, 49, 91},
      {"midi/gameover.mid", 3, 1000000, 2, 19, 50, 123}, {"midi/staff.mid", 4, 500000, 8, 4, 51, 104},
      {"midi/tower.mid", 4, 500000, 2, 24, 52, 116},     {"midi/garden.mid", 3, 500000, 2, 73, 53, 112},
      {"midi/castle.mid", 4, 625000, 2, 60, 54, 81},     {"midi/church.mid", 4, 750000, 2, 20, 55, 108},
      {"midi/boss1.mid", 4, 400000, 2, 30, 56, 105},     {"midi/boss2.mid", 0, 0, 2, 29, 57, 118},
      {"midi/boss3.mid", 4, 375000, 2, 38, 58, 122},     {"midi/boss3_c.mid", 2, 375000, 4, 39, 59, 126},
      {"midi/boss3_cb.mid", 4, 468750, 2, 62, 60, 113},  {"midi/event1.mid", 4, 800000, 4, 46, 61, 103},
      {"midi/event1_2.mid", 4, 600000, 4, 11, 62, 100},  {"midi/event2.mid", 3, 600000, 4, 68, 63, 94},
      {"midi/event3.mid", 4, 500000, 4, 42, 64, 93},     {"midi/event4.mid", 4, 750000, 4, 52, 65, 101},
      {"midi/event5.mid", 3, 800000, 4, 89, 66, 124},    {"midi/event6.mid", 4, 1000000, 4, 49, 67, 127},
      {"midi/event_i.mid", 4, 625000, 4, 14, 68, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Midi m = parseMidi(bytesOf(c.path));
    EXPECT_EQ(m.format, 0);
    EXPECT_EQ(m.tracks, 1);
    EXPECT_EQ(m.division, 480);
    EXPECT_EQ(m.tempo, c.tempo);
    EXPECT_EQ(m.numerator, c.numerator);
    EXPECT_EQ(m.denominatorPower, c.numerator ? 2 : -1);
    EXPECT_EQ(m.program, c.program);
    EXPECT_EQ(m.volume, c.volume);
    EXPECT_EQ(m.velocity, 127);
    EXPECT_EQ(m.firstNote, c.firstNote);
    // A piece without a time signature counts as 4/4, the MIDI default.
    const int beatsPerBar = c.numerator ? c.numerator : 4;
    // One chord per beat: root, fifth and octave over a root rising 0, 4, 7, 12 from the first note.
    ASSERT_EQ(m.chords.size(), static_cast<std::size_t>(c.bars * beatsPerBar));
    EXPECT_EQ(m.notes, 3 * c.bars * beatsPerBar);
    const int steps[4] = {0, 4, 7, 12};
    // The root pattern runs on by beat and does not restart at a bar line. Garden, in 3/4 from
    // note 53, has the roots 53, 57, 60, 65, 53, 57, and its first chord is 53, 60, 65. The order
    // inside a chord counts too.
    for (std::size_t b = 0; b < m.chords.size(); ++b) {
      const int root = c.firstNote + steps[b % 4];
      EXPECT_EQ(m.chords[b], (std::vector<int>{root, root + 7, root + 12})) << "beat " << b;
    }
    // The end sits on the last bar line and no note sounds past it.
    EXPECT_EQ(m.endTick, 480L * beatsPerBar * c.bars);
    EXPECT_EQ(m.lastNoteOff, m.endTick);
  }
}

}  // namespace
