// The audio objects behind the handles, shared by the sound and music facilities and their
// test observation.
#pragma once

#include <memory>

#include "host/audio/engine.hpp"
#include "host/audio/music.hpp"
#include "host/audio/sfx.hpp"

namespace host::audio {

struct DeviceObj {
  explicit DeviceObj(std::shared_ptr<Engine> e) : engine(std::move(e)) {}
  DeviceObj(const DeviceObj&) = delete;
  DeviceObj& operator=(const DeviceObj&) = delete;
  std::shared_ptr<Engine> engine;
  ~DeviceObj() {
    if (engine) engine->close();
  }
};

struct BufferObj {
  BufferObj(std::shared_ptr<Engine> e, std::shared_ptr<Voice> v) : engine(std::move(e)), voice(std::move(v)) {}
  BufferObj(const BufferObj&) = delete;
  BufferObj& operator=(const BufferObj&) = delete;
  ~BufferObj() {
    if (!voice) return;
    std::lock_guard<std::mutex> g(engine->mutex());
    voice->stop();
    engine->removeVoice(voice.get());
  }
  std::shared_ptr<Engine> engine;
  std::shared_ptr<Voice> voice;  // null for the primary placeholder
};

struct PerformanceObj {
  std::shared_ptr<Engine> engine;         // after init
  std::shared_ptr<MusicUnit> unit;        // after addDefaultPort
  bool closed = false;
  ~PerformanceObj();
};

struct ComposerObj {};
struct LoaderObj {};

struct SegmentObj {
  std::shared_ptr<const Song> song;
  uint32_t repeats = 0;
};

ObjectPool<DeviceObj, sfx::SoundDeviceTag>& devices();
ObjectPool<BufferObj, sfx::SoundBufferTag>& buffers();
ObjectPool<PerformanceObj, music::PerformanceTag>& performances();
ObjectPool<ComposerObj, music::ComposerTag>& composers();
ObjectPool<LoaderObj, music::LoaderTag>& loaders();
ObjectPool<SegmentObj, music::SegmentTag>& segments();

// A segment's key in the sequencer, and back.
inline uint64_t segmentKey(music::Segment s) { return uint64_t{s.id} << 32 | s.gen; }
inline music::Segment segmentOfKey(uint64_t key) {
  return music::Segment{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)};
}

}  // namespace host::audio

namespace host::audio {
// Tests may give the headless backend the real synthesiser (to render music to a file).
bool realSynthWhenHeadless();
void setRealSynthWhenHeadless(bool on);
// Tenths of a frame owed by the fake audio clock's millisecond steps.
uint32_t& fakeClockCarry();
}  // namespace host::audio
