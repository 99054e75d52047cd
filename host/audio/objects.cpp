#include "host/audio/objects.hpp"

#include "host/system/testing.hpp"

namespace host::audio {
namespace {

bool realSynth = false;
uint32_t msCarry = 0;

}  // namespace

// The pools live until the process is gone and are never destroyed at exit: their objects'
// destructors take the engine's lock and wait for the audio thread, which at exit may be held or
// gone (a box's forked process has no other thread). SDL_Quit closes the device at exit.
ObjectPool<DeviceObj, sfx::SoundDeviceTag>& devices() {
  static auto& p = *new ObjectPool<DeviceObj, sfx::SoundDeviceTag>("sfx.device");
  return p;
}
ObjectPool<BufferObj, sfx::SoundBufferTag>& buffers() {
  static auto& p = *new ObjectPool<BufferObj, sfx::SoundBufferTag>("sfx.buffer");
  return p;
}
ObjectPool<PerformanceObj, music::PerformanceTag>& performances() {
  static auto& p = *new ObjectPool<PerformanceObj, music::PerformanceTag>("music.performance");
  return p;
}
ObjectPool<ComposerObj, music::ComposerTag>& composers() {
  static auto& p = *new ObjectPool<ComposerObj, music::ComposerTag>("music.composer");
  return p;
}
ObjectPool<LoaderObj, music::LoaderTag>& loaders() {
  static auto& p = *new ObjectPool<LoaderObj, music::LoaderTag>("music.loader");
  return p;
}
ObjectPool<SegmentObj, music::SegmentTag>& segments() {
  static auto& p = *new ObjectPool<SegmentObj, music::SegmentTag>("music.segment");
  return p;
}

bool realSynthWhenHeadless() { return realSynth; }
void setRealSynthWhenHeadless(bool on) { realSynth = on; }
uint32_t& fakeClockCarry() { return msCarry; }

namespace {

struct Reset {
  Reset() {
    detail::registerReset([] {
      performances().clear();
      segments().clear();
      loaders().clear();
      composers().clear();
      buffers().clear();
      devices().clear();
      realSynth = false;
      msCarry = 0;
    });
  }
} reset;

}  // namespace

}  // namespace host::audio
