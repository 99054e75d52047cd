#include "host/audio/objects.hpp"

#include "host/system/testing.hpp"

namespace host::audio {
namespace {

bool realSynth = false;
uint32_t msCarry = 0;

}  // namespace

ObjectPool<DeviceObj, sfx::SoundDeviceTag>& devices() {
  static ObjectPool<DeviceObj, sfx::SoundDeviceTag> p("sfx.device");
  return p;
}
ObjectPool<BufferObj, sfx::SoundBufferTag>& buffers() {
  static ObjectPool<BufferObj, sfx::SoundBufferTag> p("sfx.buffer");
  return p;
}
ObjectPool<PerformanceObj, music::PerformanceTag>& performances() {
  static ObjectPool<PerformanceObj, music::PerformanceTag> p("music.performance");
  return p;
}
ObjectPool<ComposerObj, music::ComposerTag>& composers() {
  static ObjectPool<ComposerObj, music::ComposerTag> p("music.composer");
  return p;
}
ObjectPool<LoaderObj, music::LoaderTag>& loaders() {
  static ObjectPool<LoaderObj, music::LoaderTag> p("music.loader");
  return p;
}
ObjectPool<SegmentObj, music::SegmentTag>& segments() {
  static ObjectPool<SegmentObj, music::SegmentTag> p("music.segment");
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
