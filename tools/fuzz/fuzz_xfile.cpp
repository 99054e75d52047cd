// libFuzzer target of the model reader: any bytes must parse or fail without reading past
// the input, and a parsed document must survive a write and a second read.
//
// The time per input is the parse of the input, linear in its size; the write and second read
// of an accepted document cost less. Seeded with the generated tree's character models (up to
// 110 KB of text) it ran at a few dozen inputs per second: keep the seeds small (corpus/xfile, at
// most 1.7 KB, in every form the reader knows) and the inputs at most 4 KB (-max_len=4096, as
// run-all.sh does); it then runs some ten thousand inputs per CPU second.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/xfile/reader.hpp"
#include "host/xfile/writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> exact(data, data + size);  // heap copy: overreads are caught
  host::xfile::ReadResult r = host::xfile::parse(std::span<const uint8_t>(exact));
  if (r.status == host::Status::Ok) {
    // The writer must produce something the reader accepts again.
    const std::string again = host::xfile::writeBinary(r.document);
    if (host::xfile::parse(again).status != host::Status::Ok) __builtin_trap();
  }
  return 0;
}
