// libFuzzer target of the model reader: any bytes must parse or fail without reading past
// the input, and a parsed document must survive a write and a second read.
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
