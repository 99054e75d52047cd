// One sound buffer's voice: its PCM data, its play position and whether it plays. Mixed by the
// engine with the audio lock held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host::audio {

struct PcmFormat {
  uint16_t channels = 0;       // 1 or 2
  uint32_t rate = 0;           // frames per second
  uint16_t bytesPerSample = 0; // 1 (unsigned) or 2 (signed little-endian)
  uint32_t blockAlign() const { return uint32_t{channels} * bytesPerSample; }
};

class Voice {
 public:
  Voice(PcmFormat format, size_t bytes) : format_(format), data_(bytes, 0) {}

  PcmFormat format() const { return format_; }
  std::vector<uint8_t>& data() { return data_; }
  size_t frames() const { return data_.size() / format_.blockAlign(); }

  // Position in bytes (whole blocks).
  size_t position() const;
  void setPosition(size_t bytes);
  bool playing() const { return playing_; }
  int playCount() const { return playCount_; }
  void play();
  void stop() { playing_ = false; }
  // While locked its data is being written: it is not mixed.
  bool locked = false;

  // Advances by `frames` output frames, adding the sound to mix when given; stops at the end.
  void mix(int32_t* mix, size_t frames);

 private:
  int32_t sample(size_t frame, int channel) const;

  PcmFormat format_;
  std::vector<uint8_t> data_;
  uint64_t pos_ = 0;  // source frames, 32.32 fixed point
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace host::audio
