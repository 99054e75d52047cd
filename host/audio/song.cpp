/*
 * Reads a Standard MIDI File from memory into a Song and converts between ticks and audio frames.
 * parseSmf checks the header, passes each track chunk to parseTrack, merges the results, sorts
 * them by tick and builds the tempo and metre maps; event frames come last because they need the
 * finished tempo map. The Song queries binary-search those maps and step back one entry, so they
 * need the entry at subtick 0 that parseSmf puts there.
 */
#include "host/audio/song.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace host::audio {
namespace {

constexpr uint32_t kDefaultTempo = 500000;  // 120 bpm
constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

// Bounds-checked cursor over the file.
struct Reader {
  const uint8_t* p;
  size_t left;
  // Failure is sticky: once a read overruns, ok stays false and later reads yield zero or false
  // without moving, so callers can check ok once after several reads.
  bool ok = true;

  bool take(size_t n) {
    if (!ok || n > left) return ok = false;
    return true;
  }
  uint8_t u8() {
    if (!take(1)) return 0;
    --left;
    return *p++;
  }
  uint32_t be(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | u8();
    return v;
  }
  // Consumes the four bytes even when they differ, so that an unknown chunk can still be skipped
  // by its length.
  bool tag(const char* id) {
    if (!take(4)) return false;
    bool same = std::memcmp(p, id, 4) == 0;
    p += 4;
    left -= 4;
    return same;
  }
  // Variable-length quantity: at most four bytes.
  uint32_t vlq(bool& malformed) {
    // Seven bits per byte, high bit set while more follow: 81 48 gives (1 << 7) | 0x48 = 200.
    // Running out of data reads as 0 and ends the loop, so it shows in ok, not in malformed.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = u8();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    malformed = true;
    return 0;
  }
  void skip(size_t n) {
    if (!take(n)) return;
    p += n;
    left -= n;
  }
};

uint64_t clampU64(U128 v) { return v > kMaxU64 ? kMaxU64 : static_cast<uint64_t>(v); }

struct RawTempo {
  uint64_t tick;
  uint32_t us;
};
struct RawMeter {
  uint64_t tick;
  uint8_t num;
  uint8_t denPow;
};

struct Track {
  std::vector<MidiEvent> events;
  std::vector<RawTempo> tempo;
  std::vector<RawMeter> meter;
  uint64_t endTick = 0;
};

// Data bytes of a channel message after its status.
int dataBytes(uint8_t status) {
  uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Returns None only at the end-of-track event; data that ends between events is Malformed, inside
// one Truncated. r is a copy limited to this chunk.
SmfError parseTrack(Reader r, Track& t) {
  uint64_t tick = 0;
  uint8_t running = 0;
  bool malformed = false;
  while (true) {
    if (r.left == 0) return SmfError::Malformed;  // no end-of-track
    uint32_t delta = r.vlq(malformed);
    if (!r.ok) return SmfError::Truncated;
    if (malformed) return SmfError::Malformed;
    tick += delta;
    uint8_t b = r.u8();
    if (!r.ok) return SmfError::Truncated;
    if (b == 0xFF) {
      uint8_t type = r.u8();
      uint32_t len = r.vlq(malformed);
      if (malformed) return SmfError::Malformed;
      if (!r.take(len)) return SmfError::Truncated;
      const uint8_t* d = r.p;
      r.skip(len);
      if (type == 0x2F) {
        t.endTick = tick;
        return SmfError::None;
      }
      if (type == 0x51) {
        if (len != 3) return SmfError::Malformed;
        uint32_t us = (uint32_t{d[0]} << 16) | (uint32_t{d[1]} << 8) | d[2];
        // The tempo becomes a divisor in tickAtFrame and nextBarFrame.
        if (us == 0) return SmfError::Malformed;
        t.tempo.push_back({tick, us});
      } else if (type == 0x58) {
        // Numerator and the denominator's power of two; a bar must have a length.
        if (len < 2 || d[0] == 0 || d[1] > 7) return SmfError::Malformed;
        t.meter.push_back({tick, d[0], d[1]});
      }
      // Running status survives meta events: some writers rely on it.
      continue;
    }
    if (b == 0xF0 || b == 0xF7) {  // system exclusive: skipped
      uint32_t len = r.vlq(malformed);
      if (malformed) return SmfError::Malformed;
      if (!r.take(len)) return SmfError::Truncated;
      r.skip(len);
      running = 0;
      continue;
    }
    if (b > 0xF0) return SmfError::Malformed;  // system common or real-time: not in files
    MidiEvent e;
    e.tick = tick;
    if (b & 0x80) {
      running = b;
      e.status = b;
      e.data1 = r.u8();
    } else {
      // Running status: after 90 3C 64, a delta of 00 and then 3E 64 is a second 0x90 message,
      // whose first data byte is already in b.
      if (!running) return SmfError::Malformed;
      e.status = running;
      e.data1 = b;
    }
    int n = dataBytes(e.status);
    if (n == 2) e.data2 = r.u8();
    if (!r.ok) return SmfError::Truncated;
    if ((e.data1 | e.data2) & 0x80) return SmfError::Malformed;
    e.size = static_cast<uint8_t>(n + 1);
    t.events.push_back(e);
  }
}

}  // namespace

uint64_t Song::frameAtSubtick(uint64_t subtick) const {
  auto it = std::upper_bound(tempo.begin(), tempo.end(), subtick,
                             [](uint64_t s, const TempoPoint& p) { return s < p.subtick; });
  const TempoPoint& seg = *(it - 1);
  // scaled is subticks times microseconds per quarter times rate, left undivided so that rounding
  // happens once, here. With 480 ticks per quarter at 120 bpm, a quarter is 61440 subticks: 61440
  // * 500000 * 44100 / (480 * 128 * 1000000) = 22050 frames.
  U128 scaled = seg.scaled + U128(subtick - seg.subtick) * seg.usPerQuarter * kOutputRate;
  U128 per = U128(ticksPerQuarter) * kSubticks * 1000000u;
  return clampU64(scaled / per);
}

uint64_t Song::tickAtFrame(uint64_t frame) const {
  U128 per = U128(ticksPerQuarter) * kSubticks * 1000000u;
  U128 target = U128(frame) * per;  // largest subtick whose scaled time <= target
  auto it = std::upper_bound(tempo.begin(), tempo.end(), target,
                             [](U128 t, const TempoPoint& p) { return t < p.scaled; });
  const TempoPoint& seg = *(it - 1);
  // The inverse of frameAtSubtick, rounded down: at 480 ticks per quarter and 120 bpm, frame 22050
  // gives tick 480 and frame 22049 gives 479.
  U128 sub = seg.subtick + (target - seg.scaled) / (U128(seg.usPerQuarter) * kOutputRate);
  return clampU64(sub / kSubticks);
}

uint64_t Song::nextBarFrame(uint64_t frame) const {
  // Smallest subtick whose time is at or after the frame, then the first bar line from there.
  U128 per = U128(ticksPerQuarter) * kSubticks * 1000000u;
  U128 target = U128(frame) * per;
  auto it = std::upper_bound(tempo.begin(), tempo.end(), target,
                             [](U128 t, const TempoPoint& p) { return t < p.scaled; });
  const TempoPoint& seg = *(it - 1);
  U128 step = U128(seg.usPerQuarter) * kOutputRate;
  U128 s = seg.subtick + (target - seg.scaled + step - 1) / step;
  uint64_t sub = clampU64(s);
  auto m = std::upper_bound(meter.begin(), meter.end(), sub,
                            [](uint64_t v, const MeterPoint& p) { return v < p.subtick; });
  const MeterPoint& ms = *(m - 1);
  U128 bars = (U128(sub - ms.subtick) + ms.barSubticks - 1) / ms.barSubticks;
  uint64_t bar = clampU64(U128(ms.subtick) + bars * ms.barSubticks);
  // A metre change starts a new bar, so it cuts the current one short.
  if (m != meter.end() && bar > m->subtick) bar = m->subtick;
  return frameAtSubtick(bar);
}

std::optional<Song> parseSmf(const uint8_t* data, size_t size, SmfError* error) {
  SmfError dummy;
  SmfError& err = error ? *error : dummy;
  err = SmfError::None;
  auto fail = [&](SmfError e) {
    err = e;
    return std::nullopt;
  };

  Reader r{data, size};
  bool isHeader = r.tag("MThd");
  uint32_t headerLen = r.be(4);
  if (!r.ok) return fail(SmfError::Truncated);
  if (!isHeader || headerLen < 6) return fail(SmfError::Malformed);
  uint32_t format = r.be(2);
  uint32_t tracks = r.be(2);
  uint32_t division = r.be(2);
  r.skip(headerLen - 6);
  if (!r.ok) return fail(SmfError::Truncated);
  if (format == 2) return fail(SmfError::Format2);
  if (format > 2 || tracks == 0 || (format == 0 && tracks != 1)) return fail(SmfError::Malformed);
  if (division & 0x8000) return fail(SmfError::Smpte);
  if (division == 0) return fail(SmfError::Malformed);

  Song song;
  song.ticksPerQuarter = static_cast<uint16_t>(division);
  std::vector<RawTempo> tempo;
  std::vector<RawMeter> meter;
  // i counts track chunks only. Other chunks leave it alone, and the loop still ends because each
  // pass consumes at least the 8 bytes of a chunk header or fails.
  for (uint32_t i = 0; i < tracks;) {
    bool isTrack = r.tag("MTrk");
    uint32_t len = r.be(4);
    if (!r.ok || !r.take(len)) return fail(SmfError::Truncated);
    Reader body{r.p, len};
    r.skip(len);
    if (!isTrack) continue;  // chunks of other kinds are skipped
    Track t;
    if (SmfError e = parseTrack(body, t); e != SmfError::None) return fail(e);
    song.events.insert(song.events.end(), t.events.begin(), t.events.end());
    tempo.insert(tempo.end(), t.tempo.begin(), t.tempo.end());
    meter.insert(meter.end(), t.meter.begin(), t.meter.end());
    song.lengthTicks = std::max(song.lengthTicks, t.endTick);
    ++i;
  }

  auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
  std::stable_sort(song.events.begin(), song.events.end(), byTick);
  // The maps below rely on stability: among changes at one tick, the last in track and file order
  // must come last.
  std::stable_sort(tempo.begin(), tempo.end(), byTick);
  std::stable_sort(meter.begin(), meter.end(), byTick);

  // Tempo map: 120 bpm until the first change; at one tick the last change wins.
  song.tempo.push_back({0, kDefaultTempo, 0});
  for (const RawTempo& t : tempo) {
    uint64_t sub = clampU64(U128(t.tick) * kSubticks);
    Song::TempoPoint& last = song.tempo.back();
    if (sub == last.subtick) {
      // scaled covers only the time before this point, so it stays right when the tempo is
      // replaced. This is also how a change at tick 0 replaces the default.
      last.usPerQuarter = t.us;
      continue;
    }
    // Adds the time spent at the previous tempo: with 480 ticks per quarter, 120 bpm up to tick
    // 480 and 60 bpm after it, tick 960 falls at 22050 + 44100 = 66150 frames.
    U128 scaled = last.scaled + U128(sub - last.subtick) * last.usPerQuarter * kOutputRate;
    song.tempo.push_back({sub, t.us, scaled});
  }
  // Metre map: 4/4 until the first change; each change starts a new bar.
  uint64_t quarter = uint64_t{song.ticksPerQuarter} * kSubticks;
  song.meter.push_back({0, 4 * quarter});
  for (const RawMeter& m : meter) {
    uint64_t sub = clampU64(U128(m.tick) * kSubticks);
    // Exact for powers up to 7, because quarter is a multiple of 128. For 3/4 at 480 ticks per
    // quarter: 3 * 4 * 61440 >> 2 = 184320 subticks.
    uint64_t bar = m.num * 4 * quarter >> m.denPow;
    if (sub == song.meter.back().subtick)
      song.meter.back().barSubticks = bar;
    else
      song.meter.push_back({sub, bar});
  }

  for (MidiEvent& e : song.events) e.frame = song.frameAtSubtick(clampU64(U128(e.tick) * kSubticks));
  song.lengthFrames = song.frameAtSubtick(clampU64(U128(song.lengthTicks) * kSubticks));
  return song;
}

}  // namespace host::audio
