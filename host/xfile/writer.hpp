// Writer of DirectX-format model files, for the data-tree generator, tests and benchmarks.
// Text numbers are written with '.' and 6 decimals whatever the locale; output is
// deterministic. Materials are written inline; meshes of a frame come before its child frames.
#pragma once

#include <string>

#include "host/xfile/document.hpp"

namespace host::xfile {

// "xof 0302txt 0032" and the document.
std::string writeText(const Document& doc);
// "xof 0302bin 0032" (or 0064 with 64-bit floats).
std::string writeBinary(const Document& doc, bool doubleFloats = false);
// The compressed form ("tzip"/"bzip") of a text or binary file made above, in blocks of at
// most blockSize uncompressed bytes; a block refers back into the block before it only.
std::string compress(const std::string& file, size_t blockSize = 32768);

}  // namespace host::xfile
