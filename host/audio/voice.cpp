/*
 * Mixes one PCM buffer into a stereo sum, resampling to kOutputRate. mix advances a 32.32
 * fixed-point source position and clears playing_ at the end; with no output buffer it moves just
 * the same.
 */
#include "host/audio/voice.hpp"

#include "host/audio/song.hpp"

namespace host::audio {

size_t Voice::position() const { return static_cast<size_t>(pos_ >> 32) * format_.blockAlign(); }

void Voice::setPosition(size_t bytes) {
  size_t frame = bytes / format_.blockAlign();
  if (frame > frames()) frame = frames();
  pos_ = uint64_t{frame} << 32;
}

// Does not rewind: after the end, setPosition must move back first, or the next mix stops at once.
void Voice::play() {
  if (playing_) return;
  playing_ = true;
  ++playCount_;
}

int32_t Voice::sample(size_t frame, int channel) const {
  const uint8_t* p = data_.data() + frame * format_.blockAlign() + channel * format_.bytesPerSample;
  if (format_.bytesPerSample == 1) return (int32_t{p[0]} - 128) << 8;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void Voice::mix(int32_t* out, size_t count) {
  if (!playing_ || locked) return;
  // Source frames per output frame: 22050 Hz gives 0.5, stored as 0x80000000.
  const uint64_t step = (uint64_t{format_.rate} << 32) / kOutputRate;
  const size_t total = frames();
  const int right = format_.channels == 2 ? 1 : 0;
  for (size_t i = 0; i < count; ++i) {
    size_t f = static_cast<size_t>(pos_ >> 32);
    if (f >= total) {
      playing_ = false;
      pos_ = uint64_t{total} << 32;
      return;
    }
    if (out) {
      // Linear interpolation towards the next source frame (the last frame holds).
      int64_t frac = static_cast<int64_t>(pos_ & 0xFFFFFFFFu);
      size_t g = f + 1 < total ? f + 1 : f;
      for (int c = 0; c < 2; ++c) {
        int ch = c == 0 ? 0 : right;
        int64_t a = sample(f, ch), b = sample(g, ch);
        out[i * 2 + c] += static_cast<int32_t>(a + (((b - a) * frac) >> 32));
      }
    }
    pos_ += step;
  }
  // Stops in the call that consumes the last frame, not at the start of the next.
  if ((pos_ >> 32) >= total) {
    playing_ = false;
    pos_ = uint64_t{total} << 32;
  }
}

}  // namespace host::audio
