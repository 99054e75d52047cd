/*
 * Reads a whole RIFF file into memory and steps through its chunks with one cursor, pos_. A caller
 * opens the file, finds the form with findRiff, enters chunks with findChunk, reads, and uses
 * ascend to move past a chunk to its siblings. limits_ holds the ends of the chunks entered,
 * outermost first, and reads stop at the smallest of them or at the end of the file.
 */
#include "host/system/riff.hpp"

#include <algorithm>
#include <cstring>

#include "host/system/file.hpp"
#include "host/system/testing.hpp"

namespace host {
namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool sameId(const uint8_t* p, std::string_view id) { return id.size() == 4 && std::memcmp(p, id.data(), 4) == 0; }

// Chunks start at even offsets: an end of 25 moves to 26, and 26 stays.
uint64_t padded(uint64_t end) { return end + (end & 1); }

}  // namespace

Riff Riff::open(std::string_view path) {
  Riff r;
  if (detail::shouldFail("fs.riff.open")) return r;
  File f = File::openExisting(path);
  if (!f) return r;
  uint8_t chunk[65536];
  while (true) {
    std::optional<size_t> n = f.read(chunk, sizeof chunk);
    if (!n) return r;
    if (*n == 0) break;
    r.bytes_.insert(r.bytes_.end(), chunk, chunk + *n);
  }
  r.open_ = true;
  return r;
}

// Takes the minimum of all the ends, not just the innermost, because a chunk may declare a size
// that runs past its parent or the file.
uint64_t Riff::limit() const {
  uint64_t lim = bytes_.size();
  for (uint64_t e : limits_) lim = std::min(lim, e);
  return lim;
}

Status Riff::findRiff(std::string_view formType, RiffChunk& out) {
  if (!open_) return Status::InvalidObject;
  uint64_t end = bytes_.size();
  for (uint64_t at = pos_; at + 12 <= end;) {
    const uint8_t* h = bytes_.data() + at;
    uint32_t size = le32(h + 4);
    if (sameId(h, "RIFF") && sameId(h + 8, formType)) {
      std::memcpy(out.id.data(), h, 4);
      std::memcpy(out.formType.data(), h + 8, 4);
      out.size = size;
      out.dataStart = at + 8;
      pos_ = at + 12;
      limits_.assign(1, out.end());
      return Status::Ok;
    }
    at = padded(at + 8 + size);
  }
  return Status::NotFound;
}

Status Riff::findChunk(std::string_view id, const RiffChunk& parent, RiffChunk& out) {
  if (!open_) return Status::InvalidObject;
  uint64_t end = std::min<uint64_t>(parent.end(), bytes_.size());
  // Starts at the cursor, so chunks already passed are not found again. 64-bit offsets keep at + 8
  // + size from wrapping.
  for (uint64_t at = std::max(pos_, parent.dataStart); at + 8 <= end;) {
    const uint8_t* h = bytes_.data() + at;
    uint32_t size = le32(h + 4);
    if (sameId(h, id)) {
      std::memcpy(out.id.data(), h, 4);
      out.formType = {};
      out.size = size;
      out.dataStart = at + 8;
      pos_ = out.dataStart;
      // Leave any sibling still entered, then enter this chunk inside its parent.
      while (!limits_.empty() && limits_.back() != parent.end()) limits_.pop_back();
      if (limits_.empty()) limits_.push_back(parent.end());
      limits_.push_back(out.end());
      return Status::Ok;
    }
    at = padded(at + 8 + size);
  }
  return Status::NotFound;
}

size_t Riff::readable() const {
  uint64_t lim = limit();
  // The cursor can lie beyond the limit, as after ascending from a chunk cut off by the end of the
  // file; the unsigned difference would then wrap.
  return pos_ < lim ? static_cast<size_t>(lim - pos_) : 0;
}

size_t Riff::read(void* buffer, size_t n) {
  if (!open_) return 0;
  size_t count = std::min(n, readable());
  if (count) std::memcpy(buffer, bytes_.data() + pos_, count);
  pos_ += count;
  return count;
}

Status Riff::ascend(const RiffChunk& chunk) {
  if (!open_) return Status::InvalidObject;
  // Chunks entered below this one are dropped with it; if this chunk was not entered, the whole
  // stack is emptied.
  while (!limits_.empty()) {
    uint64_t e = limits_.back();
    limits_.pop_back();
    if (e == chunk.end()) break;
  }
  pos_ = padded(chunk.end());
  return Status::Ok;
}

void Riff::close() {
  open_ = false;
  bytes_.clear();
  bytes_.shrink_to_fit();
  limits_.clear();
  pos_ = 0;
}

}  // namespace host
