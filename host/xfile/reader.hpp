// Reader of DirectX-format model files: text ("txt "), binary ("bin ", 32- or 64-bit floats)
// and their zlib-compressed forms ("tzip", "bzip"), all read through one token layer.
//
// Never reads past its input; counts are checked against the data left before anything is
// stored; any malformed object fails the whole read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/system/status.hpp"
#include "host/xfile/document.hpp"

namespace host::xfile {

struct ReadResult {
  Status status = Status::Failed;
  std::string error;  // what was wrong, for logs and tests
  Document document;
};

ReadResult parse(std::span<const uint8_t> bytes);
ReadResult parse(std::string_view bytes);

// Opens the path as given (exact name first, then letter case folded per component; no
// extension added) and parses it. Injection "xfile.open".
ReadResult load(std::string_view path);

// The decompressed body of a "tzip"/"bzip" file (everything after the 16-byte header), or
// none when a block is malformed or does not inflate to its stated size.
std::optional<std::string> inflateBody(std::span<const uint8_t> afterHeader);

}  // namespace host::xfile
