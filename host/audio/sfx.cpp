/*
 * Checks calls on sound handles and passes them to the voice behind each buffer. A buffer made by
 * createBuffer has a voice registered with the device's engine, which mixes it; one made by
 * createPrimary has none. Calls that touch a voice hold the engine's mutex, since process mixes
 * the same voices under it. A buffer shares ownership of its engine, so that mutex outlives the
 * device handle.
 */
#include "host/audio/sfx.hpp"

#include <cstring>
#include <memory>

#include "host/audio/engine.hpp"
#include "host/audio/objects.hpp"
#include "host/system/backend.hpp"
#include "host/system/testing.hpp"

namespace host::sfx {
namespace {

using audio::DeviceObj;
using audio::BufferObj;

constexpr size_t kMaxBufferBytes = size_t{64} << 20;

// The PCM sub-format identifier of the extensible format.
constexpr std::array<uint8_t, 16> kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Checks that the fields agree with each other, not just that each is in range: 16-bit stereo must
// have a block alignment of 2 * 16 / 8 = 4. Since bits and channels are checked first, the
// alignment is at least 1 by the last line, so a size of 0 is refused there too.
bool acceptable(const WaveFormat& f, size_t bytes) {
  // The extensible tag alone does not say how samples are coded, so the sub-format must match as
  // well.
  bool pcm = f.formatTag == kFormatPcm || (f.formatTag == kFormatExtensible && f.subFormat == kPcmSubFormat);
  if (!pcm) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.samplesPerSec < 100 || f.samplesPerSec > 100000) return false;
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return bytes >= f.blockAlign && bytes <= kMaxBufferBytes;
}

void trace(const char* what, uint32_t id) {
  if (detail::tracing("sfx")) detail::traceCall("sfx", std::string(what) + " " + detail::labelOf("sfx.buffer", id));
}

}  // namespace

SoundDevice createDevice() {
  if (detail::shouldFail("sfx.create")) return {};
  auto engine = audio::Engine::open(!headless());
  if (!engine) return {};
  return audio::devices().create(std::make_unique<DeviceObj>(std::move(engine)));
}

Status setCooperation(SoundDevice device, Cooperation) {
  if (!audio::devices().get(device)) return Status::InvalidObject;
  if (detail::shouldFail("sfx.cooperation")) return Status::Failed;
  return Status::Ok;
}

SoundBuffer createPrimary(SoundDevice device) {
  DeviceObj* d = audio::devices().get(device);
  if (!d || detail::shouldFail("sfx.primary")) return {};
  // The null voice marks the placeholder. Lock, unlock, setPosition and play answer Unsupported
  // for it, while stop and restore answer Ok.
  return audio::buffers().create(std::make_unique<BufferObj>(d->engine, nullptr));
}

SoundBuffer createBuffer(SoundDevice device, const WaveFormat& format, size_t bytes, uint32_t) {
  DeviceObj* d = audio::devices().get(device);
  if (!d || detail::shouldFail("sfx.buffer.create") || !acceptable(format, bytes)) return {};
  audio::PcmFormat pcm{format.channels, format.samplesPerSec, static_cast<uint16_t>(format.bitsPerSample / 8)};
  // The size is kept whole; a trailing partial block is never played.
  auto voice = std::make_shared<audio::Voice>(pcm, bytes);
  {
    // Held only while the list grows. It must be free again before the buffer object exists,
    // because the destructor of BufferObj takes the same mutex.
    std::lock_guard<std::mutex> g(d->engine->mutex());
    d->engine->addVoice(voice);
  }
  return audio::buffers().create(std::make_unique<BufferObj>(d->engine, std::move(voice)));
}

Status lock(SoundBuffer buffer, size_t offset, size_t bytes, LockedParts& out) {
  BufferObj* b = audio::buffers().get(buffer);
  if (!b) return Status::InvalidObject;
  if (!b->voice) return Status::Unsupported;
  if (detail::shouldFail("sfx.buffer.lock")) return Status::Failed;
  std::lock_guard<std::mutex> g(b->engine->mutex());
  auto& data = b->voice->data();
  // The length is compared with the room left after offset, because offset + bytes could overflow.
  // In a buffer of 1000 bytes, offset 600 leaves 400, so a request for 500 is refused. The offset
  // test comes first and keeps the subtraction from wrapping.
  if (b->voice->locked || bytes == 0 || offset > data.size() || bytes > data.size() - offset)
    return Status::InvalidArgument;
  b->voice->locked = true;
  // The pointer leads straight into the voice's own data, so bytes written through it need no
  // copying back, and unlock only clears the flag.
  out = LockedParts{data.data() + offset, bytes, nullptr, 0};
  return Status::Ok;
}

Status unlock(SoundBuffer buffer, const LockedParts&) {
  BufferObj* b = audio::buffers().get(buffer);
  if (!b) return Status::InvalidObject;
  if (!b->voice) return Status::Unsupported;
  std::lock_guard<std::mutex> g(b->engine->mutex());
  // An unlock without a lock before it is an error. The parts passed in are ignored, so they need
  // not match what lock gave out.
  if (!b->voice->locked) return Status::InvalidArgument;
  b->voice->locked = false;
  return Status::Ok;
}

Status setPosition(SoundBuffer buffer, size_t bytes) {
  BufferObj* b = audio::buffers().get(buffer);
  if (!b) return Status::InvalidObject;
  if (!b->voice) return Status::Unsupported;
  std::lock_guard<std::mutex> g(b->engine->mutex());
  b->voice->setPosition(bytes);
  return Status::Ok;
}

Status play(SoundBuffer buffer) {
  BufferObj* b = audio::buffers().get(buffer);
  if (!b) return Status::InvalidObject;
  if (!b->voice) return Status::Unsupported;
  std::lock_guard<std::mutex> g(b->engine->mutex());
  if (b->engine->closed()) return Status::Failed;  // its device is gone: silent
  trace("play", buffer.id);
  b->voice->play();
  return Status::Ok;
}

Status stop(SoundBuffer buffer) {
  BufferObj* b = audio::buffers().get(buffer);
  if (!b) return Status::InvalidObject;
  // Nothing can be playing on the placeholder, so stopping it counts as done.
  if (!b->voice) return Status::Ok;
  std::lock_guard<std::mutex> g(b->engine->mutex());
  b->voice->stop();
  return Status::Ok;
}

Status restore(SoundBuffer buffer) { return audio::buffers().get(buffer) ? Status::Ok : Status::InvalidObject; }

SoundDevice addRef(SoundDevice device) { return audio::devices().addRef(device); }
SoundBuffer addRef(SoundBuffer buffer) { return audio::buffers().addRef(buffer); }

void release(SoundDevice& device) {
  // The handle is looked up first, so a null or stale one leaves no trace line. The line appears
  // on each release of a live handle, not only on the one that destroys the device.
  if (audio::devices().get(device) && detail::tracing("sfx")) detail::traceCall("sfx", "release device");
  audio::devices().release(device);
}

void release(SoundBuffer& buffer) {
  // Traced before the release, while the buffer still exists and the handle still holds the id
  // that the label is made from.
  if (audio::buffers().get(buffer)) trace("release", buffer.id);
  audio::buffers().release(buffer);
}

}  // namespace host::sfx
