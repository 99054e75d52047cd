// Every generated piece, played once through the host's music path (sequencer and synthesiser) on
// the fake audio clock, sounds about as loud as the title music: none is left nearly silent in its
// room. Prints each piece's RMS and peak level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/audio/music.hpp"
#include "host/audio/testing.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/tools/make_data_tree/generated.hpp"

namespace {

using namespace host;

struct Level {
  double rms = -200, peak = -200;  // dBFS
};

// RMS and peak of a rendered 16-bit stereo file, in dB against full scale.
Level levelOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  double sum = 0, peak = 0;
  size_t count = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2, ++count) {
    const double v = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8) / 32768.0;
    sum += v * v;
    peak = std::max(peak, std::fabs(v));
  }
  Level l;
  if (count > 0 && sum > 0) l.rms = 10 * std::log10(sum / static_cast<double>(count));
  if (peak > 0) l.peak = 20 * std::log10(peak);
  return l;
}

TEST(GeneratedMusicLevel, EveryPieceSoundsNearTheTitle) {
  struct Case {
    const char* path;
    uint32_t ms;  // one pass: bars x beats x quarter (120 bpm 4/4 for the piece without tempo)
  };
  const Case cases[] = {
      {"midi/openning.mid", 9600}, {"midi/practice.mid", 6400}, {"midi/gameover.mid", 6000},
      {"midi/staff.mid", 16000},   {"midi/tower.mid", 4000},    {"midi/garden.mid", 3000},
      {"midi/castle.mid", 5000},   {"midi/church.mid", 6000},   {"midi/boss1.mid", 3200},
      {"midi/boss2.mid", 4000},    {"midi/boss3.mid", 3000},    {"midi/boss3_c.mid", 3000},
      {"midi/boss3_cb.mid", 3750}, {"midi/event1.mid", 12800},  {"midi/event1_2.mid", 9600},
      {"midi/event2.mid", 7200},   {"midi/event3.mid", 8000},   {"midi/event4.mid", 12000},
      {"midi/event5.mid", 9600},   {"midi/event6.mid", 16000},  {"midi/event_i.mid", 10000}};
  support::TempDir dir;
  test::useRealSynth(true);
  sfx::SoundDevice dev = sfx::createDevice();
  music::Performance perf = music::createPerformance();
  music::Loader loader = music::createLoader();
  ASSERT_EQ(music::init(perf, dev), Status::Ok);
  ASSERT_EQ(music::addDefaultPort(perf), Status::Ok);

  std::vector<Level> levels;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    dir.write(c.path, testing_datatree::bytesOf(c.path));
    music::Segment s = music::loadSegment(loader, c.path);
    ASSERT_TRUE(s);
    music::playPrimary(perf, s);
    ASSERT_TRUE(test::renderToWav("piece.wav", c.ms));
    levels.push_back(levelOf("piece.wav"));
    std::printf("%-20s RMS %6.1f dBFS  peak %6.1f dBFS\n", c.path, levels.back().rms, levels.back().peak);
    music::stopAll(perf);
    ASSERT_TRUE(test::renderToWav("tail.wav", 2000));  // the last notes and the reverb die away
    music::release(s);
  }
  // The title sits at a sensible level of its own, below clipping.
  const Level title = levels[0];
  EXPECT_GT(title.rms, -32.0);
  EXPECT_LT(title.peak, -3.0);
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_NEAR(levels[i].rms, title.rms, 3.0);
    EXPECT_LT(levels[i].peak, -3.0);
  }
  music::release(loader);
  music::release(perf);
  sfx::release(dev);
  test::useRealSynth(false);
}

}  // namespace
