// The real mix rendered to a file on the fake clock: a transition between two generated pieces
// sounds from the bar line on, and an effect is heard where it plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>

#include "host/audio/music.hpp"
#include "host/audio/testing.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace host;
using support::Track;

// Peak of each 512-frame block of a rendered 16-bit stereo file.
std::vector<int> blockPeaks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int> peaks;
  const size_t header = 44, block = 512 * 4;
  for (size_t at = header; at + block <= bytes.size(); at += block) {
    int peak = 0;
    for (size_t i = at; i < at + block; i += 2)
      peak = std::max(peak, std::abs(int(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8))));
    peaks.push_back(peak);
  }
  return peaks;
}

TEST(RenderedMix, TransitionSoundsFromTheBarLine) {
  support::TempDir dir;
  test::useRealSynth(true);
  sfx::SoundDevice dev = sfx::createDevice();
  music::Performance perf = music::createPerformance();
  music::Composer composer = music::createComposer();
  music::Loader loader = music::createLoader();
  ASSERT_EQ(music::init(perf, dev), Status::Ok);
  ASSERT_EQ(music::addDefaultPort(perf), Status::Ok);

  // A: 4/4 at 240 bpm (1 s a bar), one short staccato note at its start, then rests.
  // B: a loud piano chord held from its first tick.
  dir.write("a.mid", support::smf(0, 480, {Track().tempo(0, 250000).program(0, 0, 115)
                                                 .on(0, 0, 72).off(60, 0, 72).end(5700)}));
  dir.write("b.mid", support::smf(0, 480, {Track().program(0, 0, 0).on(0, 0, 60, 127).on(0, 0, 64, 127).on(0, 0, 67, 127)
                                                 .off(7680, 0, 60).off(0, 0, 64).off(0, 0, 67).end()}));
  music::Segment a = music::loadSegment(loader, "a.mid");
  music::Segment b = music::loadSegment(loader, "b.mid");
  ASSERT_TRUE(a && b);
  music::setRepeats(a, 60000);
  music::playPrimary(perf, a);
  ASSERT_TRUE(test::renderToWav("lead.wav", 1200));  // into the second bar: its bar line is 2 s in
  std::vector<int> lead = blockPeaks("lead.wav");
  EXPECT_GT(*std::max_element(lead.begin(), lead.begin() + 10), 1000);  // A's note
  music::transition(composer, perf, b, music::TransitionCommand::End, music::TransitionFlags::AtMeasure);
  uint64_t renderStart = test::audioFrames();
  uint64_t barLine = test::musicState(perf)->pendingStartFrame;
  ASSERT_EQ(barLine, 88200u);
  ASSERT_TRUE(test::renderToWav("mix.wav", 2000));

  std::vector<int> peaks = blockPeaks("mix.wav");
  size_t barBlock = (barLine - renderStart) / 512;
  ASSERT_LT(barBlock + 20, peaks.size());
  // Quiet before the bar line (A rests), loud from it on.
  for (size_t i = 0; i < barBlock; ++i) EXPECT_LT(peaks[i], 100) << "block " << i;
  size_t onset = barBlock;
  while (onset < peaks.size() && peaks[onset] < 100) ++onset;
  EXPECT_LE(onset, barBlock + 1) << "the new piece starts within one block of the bar line";
  int loud = 0;
  for (size_t i = barBlock; i < barBlock + 20; ++i) loud = std::max(loud, peaks[i]);
  EXPECT_GT(loud, 2000);
}

TEST(RenderedMix, AnEffectIsHeardWhereItPlays) {
  support::TempDir dir;
  sfx::SoundDevice dev = sfx::createDevice();
  sfx::WaveFormat f;
  f.formatTag = sfx::kFormatPcm;
  f.channels = 1;
  f.samplesPerSec = 22050;
  f.bitsPerSample = 16;
  f.blockAlign = 2;
  f.avgBytesPerSec = 44100;
  std::string tone = support::sine16(22050, 2205, 440);  // 100 ms
  sfx::SoundBuffer b = sfx::createBuffer(dev, f, tone.size(), sfx::kBufferFlags);
  sfx::LockedParts parts;
  ASSERT_EQ(sfx::lock(b, 0, tone.size(), parts), Status::Ok);
  std::memcpy(parts.part1, tone.data(), tone.size());
  sfx::unlock(b, parts);
  ASSERT_TRUE(test::renderToWav("silence.wav", 100));
  sfx::play(b);
  ASSERT_TRUE(test::renderToWav("tone.wav", 200));
  for (int p : blockPeaks("silence.wav")) EXPECT_EQ(p, 0);
  std::vector<int> peaks = blockPeaks("tone.wav");
  // About 8.6 blocks of tone, then silence again.
  EXPECT_GT(peaks[0], 10000);
  EXPECT_GT(peaks[7], 10000);
  EXPECT_EQ(peaks[10], 0);
}

}  // namespace
