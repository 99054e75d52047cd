// Sound buffers on the fake audio clock: which formats are accepted, one voice per buffer that
// restarts on request, locking, and what releasing the device does.
#include <gtest/gtest.h>

#include <cstring>

#include "host/audio/sfx.hpp"
#include "host/audio/testing.hpp"
#include "host/system/testing.hpp"

namespace {

using namespace host;

// Block alignment and byte rate are derived from the other fields: two channels of 16 bits give 4
// bytes a block, and 176,400 bytes a second at 44,100 Hz. Formats built here therefore agree with
// themselves until a test changes a field.
sfx::WaveFormat pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  sfx::WaveFormat f;
  f.formatTag = sfx::kFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

TEST(SoundBuffer, AcceptsOnlyPlayablePcm) {
  sfx::SoundDevice dev = sfx::createDevice();
  ASSERT_TRUE(dev);
  sfx::WaveFormat extensible = pcm(2, 44100, 16);
  extensible.formatTag = sfx::kFormatExtensible;
  extensible.subFormat = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  sfx::WaveFormat adpcm = pcm(1, 22050, 16);
  adpcm.formatTag = 2;
  // Two channels of 16 bits need 4 bytes a block, so 2 contradicts the other fields.
  sfx::WaveFormat badAlign = pcm(2, 22050, 16);
  badAlign.blockAlign = 2;
  sfx::WaveFormat extensibleFloat = extensible;
  // The refused format differs from the accepted extensible one in this single byte.
  extensibleFloat.subFormat[0] = 3;
  struct Case {
    const char* name;
    sfx::WaveFormat format;
    size_t bytes;
    bool ok;
  } cases[] = {
      {"16-bit mono", pcm(1, 22050, 16), 100, true},
      {"8-bit stereo", pcm(2, 11025, 8), 100, true},
      {"extensible PCM", extensible, 400, true},
      {"extensible float", extensibleFloat, 400, false},
      {"not PCM", adpcm, 100, false},
      {"24-bit", pcm(1, 22050, 24), 99, false},
      {"three channels", pcm(3, 22050, 16), 96, false},
      {"rate too low", pcm(1, 99, 16), 100, false},
      {"rate too high", pcm(1, 100001, 16), 100, false},
      {"block alignment wrong", badAlign, 100, false},
      {"less than a block", pcm(2, 22050, 16), 3, false},
      {"over 64 MiB", pcm(1, 22050, 16), (size_t{64} << 20) + 2, false},
  };
  for (const Case& c : cases) {
    sfx::SoundBuffer b = sfx::createBuffer(dev, c.format, c.bytes, sfx::kBufferFlags);
    EXPECT_EQ(bool(b), c.ok) << c.name;
    // This also runs for the refused rows, where the handle is empty.
    sfx::release(b);
  }
  test::injectFailure("sfx.buffer.create");
  EXPECT_FALSE(sfx::createBuffer(dev, pcm(1, 22050, 16), 100, sfx::kBufferFlags));
}

TEST(SoundBuffer, PlaysOnceAndRestartsWhenRewound) {
  sfx::SoundDevice dev = sfx::createDevice();
  // 0.5 s of 16-bit mono at 22,050 Hz.
  sfx::SoundBuffer b = sfx::createBuffer(dev, pcm(1, 22050, 16), 22050, sfx::kBufferFlags);
  // At 2 bytes a frame the 22050 bytes hold 11025 frames.
  ASSERT_EQ(sfx::play(b), Status::Ok);
  test::advanceAudio(100);
  auto s = test::soundBufferState(b);
  EXPECT_TRUE(s->playing);
  // Positions are in bytes: 100 ms are 2205 frames of 2 bytes each.
  EXPECT_EQ(s->position, 2205u * 2);
  EXPECT_EQ(test::playingVoices(), 1);

  // A play while playing changes nothing; stop, rewind, play starts it again from the start.
  sfx::play(b);
  // playCount rises only when a voice really starts, so a second play during playback leaves it at
  // 1.
  EXPECT_EQ(test::soundBufferState(b)->playCount, 1);
  sfx::stop(b);
  EXPECT_EQ(test::soundBufferState(b)->position, 2205u * 2);  // stop keeps the position
  // Because stop keeps the position, the rewind is what makes the next play begin at the start.
  sfx::setPosition(b, 0);
  sfx::play(b);
  EXPECT_EQ(test::soundBufferState(b)->playCount, 2);
  test::advanceAudio(50);
  // 50 ms from the start is about half of the old position. Without the rewind the position would
  // already lie beyond it.
  EXPECT_LT(test::soundBufferState(b)->position, 2205u * 2);

  // It ends by itself at the end of the data, the position at the end.
  test::advanceAudio(1000);
  s = test::soundBufferState(b);
  EXPECT_FALSE(s->playing);
  // The position stays at the buffer's size in bytes and does not return to 0.
  EXPECT_EQ(s->position, 22050u);
  EXPECT_EQ(test::playingVoices(), 0);
}

TEST(SoundBuffer, LockGivesTheWholeBufferInOnePart) {
  sfx::SoundDevice dev = sfx::createDevice();
  sfx::SoundBuffer b = sfx::createBuffer(dev, pcm(1, 22050, 16), 1000, sfx::kBufferFlags);
  sfx::LockedParts parts;
  ASSERT_EQ(sfx::lock(b, 0, 1000, parts), Status::Ok);
  EXPECT_EQ(parts.len1, 1000u);
  // A lock can be described in two parts, but one that starts at 0 and covers the buffer needs
  // only the first, so the second must be null with length 0.
  EXPECT_EQ(parts.part2, nullptr);
  EXPECT_EQ(parts.len2, 0u);
  std::memset(parts.part1, 0x11, parts.len1);
  sfx::LockedParts again;
  EXPECT_NE(sfx::lock(b, 0, 10, again), Status::Ok);  // already locked
  EXPECT_EQ(sfx::unlock(b, parts), Status::Ok);
  // 500 + 501 is 1001, one byte more than the buffer holds. The lock has been given back by now,
  // so the range alone causes the refusal.
  EXPECT_NE(sfx::lock(b, 500, 501, again), Status::Ok);  // past the end
  test::injectFailure("sfx.buffer.lock");
  // The range is valid and nothing is locked, so Failed can only come from the injected failure.
  EXPECT_EQ(sfx::lock(b, 0, 1000, again), Status::Failed);
}

TEST(SoundDevice, ReleaseSilencesItsBuffersWhichStayValid) {
  sfx::SoundDevice dev = sfx::createDevice();
  sfx::SoundBuffer primary = sfx::createPrimary(dev);
  EXPECT_TRUE(primary);
  EXPECT_NE(sfx::play(primary), Status::Ok);  // never played
  sfx::SoundBuffer b = sfx::createBuffer(dev, pcm(1, 22050, 16), 22050, sfx::kBufferFlags);
  sfx::play(b);
  EXPECT_EQ(test::playingVoices(), 1);
  // Releasing the device empties its handle and ends the voice, but the buffers remain usable for
  // stop and rewind until they are released themselves.
  sfx::release(dev);
  EXPECT_FALSE(dev);
  EXPECT_EQ(test::playingVoices(), 0);
  EXPECT_EQ(sfx::stop(b), Status::Ok);
  EXPECT_EQ(sfx::setPosition(b, 0), Status::Ok);
  sfx::release(b);
  sfx::release(primary);
  // Both the primary and the ordinary buffer must be gone for the count to reach 0.
  EXPECT_EQ(test::liveCount("sfx.buffer"), 0);
  EXPECT_EQ(sfx::play(b), Status::InvalidObject);
  EXPECT_EQ(sfx::setCooperation(dev, sfx::Cooperation::Normal), Status::InvalidObject);
}

TEST(SoundDevice, InjectedFailures) {
  test::injectFailure("sfx.create");
  EXPECT_FALSE(sfx::createDevice());
  sfx::SoundDevice dev = sfx::createDevice();
  // Each injection hits one call only, as the same request succeeds when it is repeated.
  test::injectFailure("sfx.cooperation");
  EXPECT_EQ(sfx::setCooperation(dev, sfx::Cooperation::Normal), Status::Failed);
  EXPECT_EQ(sfx::setCooperation(dev, sfx::Cooperation::Normal), Status::Ok);
  test::injectFailure("sfx.primary");
  EXPECT_FALSE(sfx::createPrimary(dev));
}

}  // namespace
