/*
 * Lets tests move the audio clock of the live engines, read what voices and music are doing, and
 * write the mix to a WAV file. Advancing passes a null output to process; rendering passes a
 * sample buffer to the newest engine. The state readers take the engine's mutex and return copies,
 * so a result does not change after the call.
 */
#include "host/audio/testing.hpp"

#include <cstdio>
#include <cstring>

#include "host/audio/objects.hpp"

namespace host::test {

void advanceAudioFrames(uint64_t frames) {
  for (auto& e : audio::liveEngines()) e->process(nullptr, frames);
}

// With no carry, 1 ms is 441 tenths: 44 frames now and 1 tenth kept. Ten such calls therefore
// advance exactly 441 frames.
void advanceAudio(uint32_t ms) {
  // 44.1 frames per millisecond: whole frames now, tenths carried to the next call.
  uint64_t tenths = uint64_t{ms} * 441 + audio::fakeClockCarry();
  audio::fakeClockCarry() = static_cast<uint32_t>(tenths % 10);
  advanceAudioFrames(tenths / 10);
}

uint64_t audioFrames() {
  auto engines = audio::liveEngines();
  if (engines.empty()) return 0;
  std::lock_guard<std::mutex> g(engines.back()->mutex());
  return engines.back()->now();
}

double framesToMs(uint64_t frames) { return static_cast<double>(frames) * 1000.0 / audio::kOutputRate; }

std::optional<SoundBufferState> soundBufferState(sfx::SoundBuffer buffer) {
  audio::BufferObj* b = audio::buffers().get(buffer);
  if (!b || !b->voice) return std::nullopt;
  // One lock covers the three reads, so they describe the same moment.
  std::lock_guard<std::mutex> g(b->engine->mutex());
  return SoundBufferState{b->voice->playing(), b->voice->position(), b->voice->playCount()};
}

// Locks per buffer, so the count is not one snapshot across engines; voices of a closed engine are
// left out.
int playingVoices() {
  int n = 0;
  audio::buffers().forEach([&](sfx::SoundBuffer, const audio::BufferObj& b) {
    if (!b.voice) return;
    std::lock_guard<std::mutex> g(b.engine->mutex());
    if (b.voice->playing() && !b.engine->closed()) ++n;
  });
  return n;
}

std::optional<MusicState> musicState(music::Performance performance) {
  audio::PerformanceObj* p = audio::performances().get(performance);
  if (!p || !p->unit || !p->engine) return std::nullopt;
  std::lock_guard<std::mutex> g(p->engine->mutex());
  audio::SequencerState s = p->unit->sequencer.state();
  MusicState m;
  if (s.primary) {
    m.primary = audio::segmentOfKey(*s.primary);
    m.pass = s.pass;
    // Frames since this pass began: now at 100000 with passStart at 88200 gives 11800, the
    // pass-relative value that tickAtFrame expects.
    m.positionFrames = p->engine->now() - s.passStart;
    m.positionTicks = p->unit->sequencer.primarySong()->tickAtFrame(m.positionFrames);
    m.positionMs = framesToMs(m.positionFrames);
  }
  if (s.pending) {
    m.pending = audio::segmentOfKey(*s.pending);
    m.pendingStartFrame = s.pendingStart;
  }
  return m;
}

std::vector<MusicEvent> musicEvents(music::Performance performance) {
  std::vector<MusicEvent> out;
  audio::PerformanceObj* p = audio::performances().get(performance);
  if (!p || !p->unit || !p->engine) return out;
  std::lock_guard<std::mutex> g(p->engine->mutex());
  for (const audio::RecordedEvent& e : p->unit->port->recorded())
    out.push_back({e.frame, e.status, e.data1, e.data2});
  return out;
}

void useRealSynth(bool on) { audio::setRealSynthWhenHeadless(on); }

namespace {

// WAV fields are little-endian; writing byte by byte gives 0x1234 as 34 12 whatever the host's
// byte order.
void put16(std::FILE* f, uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, uint32_t v) {
  put16(f, static_cast<uint16_t>(v));
  put16(f, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool renderToWav(const std::string& path, uint32_t ms) {
  auto engines = audio::liveEngines();
  if (engines.empty()) return false;
  // Rounds down and leaves the carry of advanceAudio alone: 1 ms renders 44 frames.
  uint64_t frames = uint64_t{ms} * audio::kOutputRate / 1000;
  std::vector<int16_t> pcm(frames * 2);
  engines.back()->process(pcm.data(), frames);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // 36 counts the header bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // start of the data chunk.
  put32(f, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, 2);
  put32(f, audio::kOutputRate);
  put32(f, audio::kOutputRate * 4);
  put16(f, 4);
  put16(f, 16);
  std::fwrite("data", 1, 4, f);
  put32(f, dataBytes);
  for (int16_t s : pcm) put16(f, static_cast<uint16_t>(s));
  return std::fclose(f) == 0;
}

}  // namespace host::test
