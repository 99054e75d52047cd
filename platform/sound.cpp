// Sound effects: the sound device, its placeholder primary buffer and one buffer per sound.
#include "platform/sound.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/system/riff.hpp"
#include "host/system/testing.hpp"
#include "platform/failure_box.hpp"
#include "platform/graphics_device.hpp"
#include "world/options.hpp"

host::sfx::SoundDevice g_DirectSound;
host::sfx::SoundBuffer g_PrimarySoundBuffer;
host::sfx::SoundBuffer g_SoundBuffers[kSoundBufferCount];

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | uint32_t{Le16(p + 2)} << 16; }

// Bytes of the "fmt " chunk kept: the 18-byte record, then the extensible form's valid bits,
// channel mask and sub-format.
constexpr size_t kExtensibleBytes = 40;

// The wave format record as it lies in the file, zero where the chunk is shorter.
host::sfx::WaveFormat DecodeFormat(const uint8_t* r) {
  host::sfx::WaveFormat f;
  f.formatTag = Le16(r);
  f.channels = Le16(r + 2);
  f.samplesPerSec = Le32(r + 4);
  f.avgBytesPerSec = Le32(r + 8);
  f.blockAlign = Le16(r + 12);
  f.bitsPerSample = Le16(r + 14);
  f.extraSize = Le16(r + 16);
  if (f.formatTag == host::sfx::kFormatExtensible) std::memcpy(f.subFormat.data(), r + 24, f.subFormat.size());
  return f;
}

}  // namespace

bool InitDirectSound(host::Window) {
  g_DirectSound = host::sfx::createDevice();
  if (!g_DirectSound) return false;
  if (host::sfx::setCooperation(g_DirectSound, host::sfx::Cooperation::Normal) != host::Status::Ok) return false;
  g_PrimarySoundBuffer = host::sfx::createPrimary(g_DirectSound);
  if (!g_PrimarySoundBuffer) return ShowFailure("プライマリサウンドバッファの作成に失敗しました");
  return true;
}

bool LoadWave(const char* path, host::sfx::SoundBuffer* out) {
  host::Riff riff = host::Riff::open(path);
  if (!riff) return ShowFailure("ファイルオープンに失敗");
  host::RiffChunk form, fmt, data;
  if (riff.findRiff("WAVE", form) != host::Status::Ok) return ShowFailure("WAVEファイルとして認識できません");
  if (riff.findChunk("fmt ", form, fmt) != host::Status::Ok) return ShowFailure("FMTチャンクが見つかりません");
  // The whole chunk is read, never more than the file holds; what lies past the extensible
  // form's 40 bytes is not needed. A format the host cannot play is refused when the buffer is made.
  std::vector<uint8_t> chunk(std::min<size_t>(fmt.size, riff.readable()), 0);
  if (riff.read(chunk.data(), chunk.size()) != fmt.size) return ShowFailure("FMTチャンクの読み込みに失敗しました");
  // A chunk shorter than the record (even an empty one) leaves the rest zero.
  uint8_t record[kExtensibleBytes] = {};
  std::copy_n(chunk.begin(), std::min(chunk.size(), sizeof record), record);
  riff.ascend(fmt);
  if (riff.findChunk("data", form, data) != host::Status::Ok) return ShowFailure("DATAチャンクがみつかりません");
  // The working buffer never exceeds what the file holds, whatever the chunk declares.
  std::vector<uint8_t> work(std::min<size_t>(data.size, riff.readable()), 0);
  if (riff.read(work.data(), work.size()) != data.size) return ShowFailure("DATAチャンクの読み込みに失敗しました");
  riff.close();

  *out = host::sfx::createBuffer(g_DirectSound, DecodeFormat(record), work.size(), host::sfx::kBufferFlags);
  if (!*out) {
    ShowFailure("DSOFFBUFFERの作成に失敗しました");
    ShutdownProgram();
    return false;
  }
  host::sfx::LockedParts parts;
  if (host::sfx::lock(*out, 0, work.size(), parts) != host::Status::Ok) {
    ShowFailure("DSOFFBUFFERのロックに失敗しました");
    ShutdownProgram();
    return false;
  }
  size_t first = std::min(parts.len1, work.size());
  std::copy_n(work.begin(), first, parts.part1);
  if (parts.part2) std::copy_n(work.begin() + first, std::min(parts.len2, work.size() - first), parts.part2);
  host::sfx::unlock(*out, parts);

  // A silent warm-up play leaves the buffer idle at its start.
  host::sfx::setPosition(*out, 0);
  host::sfx::play(*out);  // buffers are never lost, so there is nothing to restore
  host::sfx::stop(*out);
  host::sfx::setPosition(*out, 0);
  return true;
}

void TraceSoundCall(const char* name, int number) {
  if (host::detail::tracing("sound")) host::detail::traceCall("sound", std::string(name) + " " + std::to_string(number));
}

void PlaySoundEffect(int number) {
  TraceSoundCall("PlaySoundEffect", number);
  if (g_Options.sound != 1 || number < 0 || number >= kSoundBufferCount) return;
  host::sfx::SoundBuffer b = g_SoundBuffers[number];
  if (!b) return;
  host::sfx::stop(b);
  host::sfx::setPosition(b, 0);
  host::sfx::play(b);
}

void ShutdownDirectSound() {
  for (host::sfx::SoundBuffer& b : g_SoundBuffers) {
    if (!b) continue;
    host::sfx::stop(b);
    host::sfx::release(b);
  }
  host::sfx::release(g_PrimarySoundBuffer);
  host::sfx::release(g_DirectSound);
}
