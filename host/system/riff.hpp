// Reading RIFF files (sound files): find the RIFF form, descend into chunks, read and ascend.
//
// The file is read whole when opened. Every search and read stays inside the chunk it works
// in and inside the file: a chunk that declares more than the file holds gives short reads,
// never an over-read. Injection: "fs.riff.open" (and "fs.open", "fs.read" of the file below).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/system/status.hpp"

namespace host {

struct RiffChunk {
  std::array<char, 4> id{};
  uint32_t size = 0;                // declared size of the data (a RIFF form's includes its type)
  std::array<char, 4> formType{};   // RIFF forms only
  uint64_t dataStart = 0;           // file offset of the data
  uint64_t end() const { return dataStart + size; }
};

class Riff {
 public:
  // Opens an existing file for reading, as File::openExisting.
  static Riff open(std::string_view path);

  bool isOpen() const { return open_; }
  explicit operator bool() const { return open_; }

  // From the current position, the next top-level "RIFF" chunk of this form type; the
  // position is then just after the form type. NotFound when there is none.
  Status findRiff(std::string_view formType, RiffChunk& out);
  // From the current position, the next subchunk of `parent` with this id; the position is
  // then at its data. Never looks past the parent's declared end or the file's end.
  Status findChunk(std::string_view id, const RiffChunk& parent, RiffChunk& out);
  // Up to n bytes from the position, never past the innermost chunk entered or the file.
  size_t read(void* buffer, size_t n);
  // Bytes a read could still return from the position.
  size_t readable() const;
  // Moves to the end of the chunk plus its pad byte (sizes are padded to even).
  Status ascend(const RiffChunk& chunk);
  void close();

 private:
  bool open_ = false;
  std::vector<uint8_t> bytes_;
  uint64_t pos_ = 0;
  std::vector<uint64_t> limits_;  // ends of the chunks entered, innermost last
  uint64_t limit() const;
};

}  // namespace host
