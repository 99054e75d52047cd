// Sound effects: a sound device and its buffers, one voice each.
//
// A buffer holds one whole PCM sound and plays it once from its position; playing a buffer that
// already plays changes nothing, so a caller restarts a sound by stop, rewind, play. Every call
// through a null or released handle fails with InvalidObject.
// Injections: "sfx.create", "sfx.cooperation", "sfx.primary", "sfx.buffer.create",
// "sfx.buffer.lock".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/system/handle.hpp"
#include "host/system/status.hpp"

namespace host::sfx {

struct SoundDeviceTag {};
struct SoundBufferTag {};
using SoundDevice = Handle<SoundDeviceTag>;
using SoundBuffer = Handle<SoundBufferTag>;

enum class Cooperation { Normal };

// The wave format record of a sound file's "fmt " chunk (18 bytes on disk, little-endian).
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
  std::array<uint8_t, 16> subFormat{};  // extensible format only (tag 0xFFFE)
};

inline constexpr uint16_t kFormatPcm = 1;
inline constexpr uint16_t kFormatExtensible = 0xFFFE;
// Position notification, global focus, precise play position: accepted; sounds play without focus.
inline constexpr uint32_t kBufferFlags = 0x18100;

struct LockedParts {
  uint8_t* part1 = nullptr;
  size_t len1 = 0;
  uint8_t* part2 = nullptr;
  size_t len2 = 0;
};

// Real: opens the audio output (44.1 kHz stereo) shared with music; fails when no device opens.
// Headless: a mixer on the fake audio clock.
SoundDevice createDevice();
// The window the platform asked for plays no part here.
Status setCooperation(SoundDevice device, Cooperation level);
// A format-less placeholder that is never played.
SoundBuffer createPrimary(SoundDevice device);
// PCM 8-bit unsigned or 16-bit signed, 1 or 2 channels, 100 to 100,000 Hz, block alignment =
// channels x bytes per sample, at least one block and at most 64 MiB; null otherwise. Silent.
SoundBuffer createBuffer(SoundDevice device, const WaveFormat& format, size_t bytes, uint32_t flags);

// The whole buffer comes back as one part and an empty second; out of range or locked fails.
Status lock(SoundBuffer buffer, size_t offset, size_t bytes, LockedParts& out);
Status unlock(SoundBuffer buffer, const LockedParts& parts);
// The next play starts here (rounded down to a block).
Status setPosition(SoundBuffer buffer, size_t bytes);
// Plays from the position to the end once, then stops with the position at the end.
Status play(SoundBuffer buffer);
// Stops at once and keeps the position.
Status stop(SoundBuffer buffer);
// Buffers are never lost: success, no effect.
Status restore(SoundBuffer buffer);

SoundDevice addRef(SoundDevice device);
SoundBuffer addRef(SoundBuffer buffer);
// Releasing the device silences every buffer made from it; they stay valid until released.
void release(SoundDevice& device);
void release(SoundBuffer& buffer);

}  // namespace host::sfx
