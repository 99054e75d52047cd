// libFuzzer target of the RIFF reader, walked as the game's WAV loading walks it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/system/riff.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_wav_" + std::to_string(getpid()) + ".wav";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  host::Riff riff = host::Riff::open(path);
  host::RiffChunk form, fmt, chunk;
  if (riff.findRiff("WAVE", form) != host::Status::Ok) return 0;
  if (riff.findChunk("fmt ", form, fmt) != host::Status::Ok) return 0;
  uint8_t record[18];
  riff.read(record, sizeof record);
  riff.ascend(fmt);
  if (riff.findChunk("data", form, chunk) != host::Status::Ok) return 0;
  std::vector<uint8_t> work(std::min<size_t>(chunk.size, riff.readable()));
  riff.read(work.data(), work.size());
  riff.ascend(chunk);
  riff.findChunk("LIST", form, chunk);
  return 0;
}
