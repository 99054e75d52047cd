// Reading and writing the item file and the combo records from their start (see the header).
#include "world/game_files.hpp"

#include "host/system/file.hpp"
#include "platform/failure_box.hpp"

namespace {

// Reads until n bytes arrived or the file ends; empty on an I/O error.
std::optional<size_t> ReadUpTo(host::File& file, unsigned char* buffer, size_t n) {
  size_t total = 0;
  while (total < n) {
    const std::optional<size_t> got = file.read(buffer + total, n - total);
    if (!got) return std::nullopt;
    if (*got == 0) break;
    total += *got;
  }
  return total;
}

}  // namespace

std::optional<size_t> ReadAtStart(const char* path, unsigned char* buffer, size_t n) {
  host::File file = host::File::openReadAlways(path);
  std::optional<size_t> got;
  if (file) got = ReadUpTo(file, buffer, n);
  file.close();
  return got;
}

bool WriteAtStart(const char* path, const void* data, size_t n) {
  // In place, in one write: a record within one page is never left half-written.
  if (host::File::writeStart(path, data, n) != host::Status::Ok) {
    ReportWriteFailure();
    return false;
  }
  return true;
}

void ReportReadFailure() { ShowFailure("読み込み失敗"); }
void ReportWriteFailure() { ShowFailure("書き込み失敗"); }
