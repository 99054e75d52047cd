// The compressed forms: a 32-bit total size, then blocks of (uncompressed size, compressed
// size, "CK", raw deflate data); each block's dictionary continues from the output so far.
#include <zlib.h>

#include <algorithm>

#include "host/xfile/reader.hpp"

namespace host::xfile {

namespace {
constexpr uint32_t kMaxTotal = 256u << 20;  // larger models are refused rather than inflated
constexpr size_t kWindow = 32768;

uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t u32(const uint8_t* p) { return u16(p) | u16(p + 2) << 16; }

bool inflateBlock(const uint8_t* in, size_t inSize, const std::string& history, size_t outSize,
                  std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  const size_t dict = std::min(history.size(), kWindow);
  bool ok = dict == 0 || inflateSetDictionary(
                             &z, reinterpret_cast<const Bytef*>(history.data() + history.size() - dict),
                             static_cast<uInt>(dict)) == Z_OK;
  const size_t start = out.size();
  // One byte of slack shows a block that inflates to more than it says.
  out.resize(start + outSize + 1);
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = static_cast<uInt>(inSize);
  z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  z.avail_out = static_cast<uInt>(outSize + 1);
  int rc = ok ? inflate(&z, Z_FINISH) : Z_DATA_ERROR;
  ok = ok && rc == Z_STREAM_END && z.total_out == outSize;
  inflateEnd(&z);
  out.resize(ok ? start + outSize : start);
  return ok;
}
}  // namespace

std::optional<std::string> inflateBody(std::span<const uint8_t> in) {
  if (in.size() < 4) return std::nullopt;
  const uint32_t total = u32(in.data());
  if (total > kMaxTotal) return std::nullopt;
  std::string out;
  size_t pos = 4;
  while (pos < in.size()) {
    if (in.size() - pos < 4) return std::nullopt;
    const uint32_t rawSize = u16(in.data() + pos);
    const uint32_t packed = u16(in.data() + pos + 2);
    pos += 4;
    if (packed < 2 || packed > in.size() - pos) return std::nullopt;
    if (in[pos] != 'C' || in[pos + 1] != 'K') return std::nullopt;
    if (out.size() + rawSize > total) return std::nullopt;
    const std::string history = out.size() > kWindow ? out.substr(out.size() - kWindow) : out;
    if (!inflateBlock(in.data() + pos + 2, packed - 2, history, rawSize, out)) return std::nullopt;
    pos += packed;
  }
  // The total counts the 16-byte header in files of other makers; ours too.
  if (total != out.size() + 16 && total != out.size()) return std::nullopt;
  return out;
}

}  // namespace host::xfile
