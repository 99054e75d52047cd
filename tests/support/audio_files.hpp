// Builders of small sound and music files for tests: RIFF/WAV chunks and Standard MIDI Files,
// assembled byte by byte so that tests can also make them malformed.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace support {

inline std::string le16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string le32(uint32_t v) { return le16(v) + le16(v >> 16); }
inline std::string be16(uint32_t v) { return {char((v >> 8) & 0xFF), char(v & 0xFF)}; }
inline std::string be32(uint32_t v) { return be16(v >> 16) + be16(v); }

// A chunk: id, declared size (the body's length unless given), body, pad byte when odd.
inline std::string chunk(const std::string& id, const std::string& body, int64_t declared = -1) {
  std::string c = id + le32(declared < 0 ? uint32_t(body.size()) : uint32_t(declared)) + body;
  if (body.size() % 2) c += '\0';
  return c;
}

// The 16-byte PCM "fmt " body (tag, channels, rate, bits; the derived fields computed).
inline std::string pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1) {
  uint16_t align = uint16_t(channels * bits / 8);
  return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// The 40-byte extensible "fmt " body: the PCM fields, extra size 22, valid bits, channel mask
// and the 16-byte sub-format identifier.
inline const std::string kPcmSubFormat("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
inline const std::string kFloatSubFormat("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
inline std::string extensible(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& subFormat) {
  return pcmFormat(channels, rate, bits, 0xFFFE) + le16(22) + le16(bits) + le32(channels == 1 ? 4 : 3) + subFormat;
}

inline std::string riffWave(const std::string& chunks) { return chunk("RIFF", "WAVE" + chunks); }

inline std::string wavFile(const std::string& format, const std::string& data) {
  return riffWave(chunk("fmt ", format) + chunk("data", data));
}

// 16-bit mono samples of a sine tone.
inline std::string sine16(uint32_t rate, uint32_t frames, double hz, double amplitude = 12000) {
  std::string s;
  for (uint32_t i = 0; i < frames; ++i)
    s += le16(uint16_t(int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)))));
  return s;
}

// One MIDI track, event by event.
class Track {
 public:
  Track& raw(uint32_t delta, const std::string& bytes) {
    body_ += vlq(delta) + bytes;
    return *this;
  }
  Track& tempo(uint32_t delta, uint32_t usPerQuarter) {
    return raw(delta, std::string("\xFF\x51\x03", 3) + be32(usPerQuarter).substr(1));
  }
  Track& meter(uint32_t delta, uint8_t num, uint8_t denPow) {
    return raw(delta, std::string("\xFF\x58\x04", 3) + char(num) + char(denPow) + char(24) + char(8));
  }
  Track& program(uint32_t delta, uint8_t ch, uint8_t prog) { return raw(delta, {char(0xC0 | ch), char(prog)}); }
  Track& on(uint32_t delta, uint8_t ch, uint8_t key, uint8_t vel = 100) {
    return raw(delta, {char(0x90 | ch), char(key), char(vel)});
  }
  Track& off(uint32_t delta, uint8_t ch, uint8_t key) { return raw(delta, {char(0x80 | ch), char(key), char(0)}); }
  Track& end(uint32_t delta = 0) { return raw(delta, std::string("\xFF\x2F\x00", 3)); }
  const std::string& body() const { return body_; }
  std::string chunk() const { return "MTrk" + be32(uint32_t(body_.size())) + body_; }

  static std::string vlq(uint32_t v) {
    std::string out(1, char(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), char(0x80 | (v & 0x7F)));
    return out;
  }

 private:
  std::string body_;
};

inline std::string smfHeader(uint16_t format, uint16_t tracks, uint16_t division) {
  return "MThd" + be32(6) + be16(format) + be16(tracks) + be16(division);
}

inline std::string smf(uint16_t format, uint16_t division, std::initializer_list<Track> tracks) {
  std::string s = smfHeader(format, uint16_t(tracks.size()), division);
  for (const Track& t : tracks) s += t.chunk();
  return s;
}

}  // namespace support

namespace support {

// Every sound and music file the game loads at start-up (short tones and one-bar pieces), as
// (path, bytes).
inline std::vector<std::pair<std::string, std::string>> gameSoundFiles() {
  const char* waves[] = {"Lattack", "Rattack", "swing", "down", "churge", "fire", "thunder", "sword", "cursor",
                         "select", "shout", "shout2", "item", "door", "heal", "step", "step2"};
  const char* midis[] = {"openning", "practice", "gameover", "staff", "tower", "garden", "castle",
                         "church", "boss1", "boss2", "boss3", "boss3_c", "boss3_cb", "event1",
                         "event1_2", "event2", "event3", "event4", "event5", "event6", "event_i"};
  std::vector<std::pair<std::string, std::string>> files;
  int i = 0;
  for (const char* w : waves)
    files.emplace_back(std::string("wave/") + w + ".wav",
                       wavFile(pcmFormat(1, 22050, 16), sine16(22050, 2205, 220.0 + 20 * i++)));
  i = 0;
  for (const char* m : midis) {
    Track t;
    t.program(0, 0, uint8_t(i)).on(0, 0, uint8_t(48 + i)).off(1920, 0, uint8_t(48 + i)).end();
    ++i;
    files.emplace_back(std::string("midi/") + m + ".mid", smf(0, 480, {t}));
  }
  return files;
}

}  // namespace support
