// The game's own small files, the item file and the combo records: each is read from its start
// and written over from its start, and a failure says so in a topmost box with an empty caption.
#pragma once

#include <cstddef>
#include <optional>

// Opens `path` for reading (a missing file is created empty), reads until `n` bytes arrived or
// the file ends, and closes it. Empty when the file cannot be opened or a read fails.
std::optional<size_t> ReadAtStart(const char* path, unsigned char* buffer, size_t n);

// Writes `n` bytes (one record, within one page) over the start of `path` in one write, created
// when missing and never truncated, then syncs and closes it. A process ended meanwhile leaves
// the old record or the new one. False, after ReportWriteFailure, when opening, writing, syncing
// or closing fails.
bool WriteAtStart(const char* path, const void* data, size_t n);

// The boxes "読み込み失敗" and "書き込み失敗".
void ReportReadFailure();
void ReportWriteFailure();
