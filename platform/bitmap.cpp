#include "platform/bitmap.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "host/system/backend.hpp"
#include "host/system/file.hpp"
#include "platform/failure_box.hpp"
#include "platform/graphics_device.hpp"

PixelFormatInfo g_PixelFormat;

namespace {

// Reads exactly n bytes, growing the buffer only as data arrives, so that a header claiming
// gigabytes never allocates more than the file holds.
bool ReadExactly(host::File& file, size_t n, std::vector<uint8_t>& out) {
  constexpr size_t kChunk = 1 << 20;
  out.clear();
  while (out.size() < n) {
    const size_t want = std::min(kChunk, n - out.size());
    const size_t at = out.size();
    out.resize(at + want);
    auto got = file.read(out.data() + at, want);
    if (!got || *got != want) return false;
  }
  return true;
}

struct BmpFile {
  std::vector<uint8_t> info;    // info header and palette
  std::vector<uint8_t> pixels;  // pixel data
  BmpInfo parsed;
};

// Steps 1 to 3 of the readers: open, three reads, close. False for a missing, short or
// inconsistent file.
bool ReadBmpFile(const char* path, BmpFile& bmp) {
  host::File file = host::File::openExisting(path);
  if (!file) return false;
  uint8_t header[kBmpFileHeaderSize];
  auto got = file.read(header, sizeof header);
  if (!got || *got != sizeof header) return false;
  auto h = ParseBmpFileHeader(header, sizeof header);
  if (!h) return false;
  if (!ReadExactly(file, h->dataOffset - kBmpFileHeaderSize, bmp.info)) return false;
  if (!ReadExactly(file, h->fileSize - h->dataOffset, bmp.pixels)) return false;
  file.close();
  auto info = ParseBmpInfo(bmp.info.data(), bmp.info.size(), bmp.pixels.size());
  if (!info) return false;
  bmp.parsed = *info;
  return true;
}

// The same bytes as ReadBmpFile from a whole file read without host::File (its counters are the
// main thread's): false where that would fail or the file is far larger than a picture.
bool ReadBmpFileOffThread(const std::string& path, BmpFile& bmp) {
  constexpr off_t kLargest = 64 << 20;
  const std::optional<std::string> resolved = host::resolvePath(path);
  struct stat st {};
  if (!resolved || ::stat(resolved->c_str(), &st) != 0 || st.st_size > kLargest) return false;
  const std::optional<std::string> content = host::detail::readWholeFile(*resolved);
  if (!content || content->size() < kBmpFileHeaderSize) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(content->data());
  auto h = ParseBmpFileHeader(bytes, kBmpFileHeaderSize);
  if (!h || content->size() < h->fileSize) return false;
  bmp.info.assign(bytes + kBmpFileHeaderSize, bytes + h->dataOffset);
  bmp.pixels.assign(bytes + h->dataOffset, bytes + h->fileSize);
  auto info = ParseBmpInfo(bmp.info.data(), bmp.info.size(), bmp.pixels.size());
  if (!info) return false;
  bmp.parsed = *info;
  return true;
}

bool SameFormat(const PixelFormatInfo& a, const PixelFormatInfo& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Pictures read on one thread while the display is opened and converted on another once its
// pixel format is known; ReadBmp takes each once, in any order.
struct Prefetch {
  struct Entry {
    std::string path;
    bool read = false, taken = false;
    BmpFile bmp;
    std::vector<uint16_t> pixels;  // in `format`, once converted
  };
  std::vector<Entry> entries;
  PixelFormatInfo format{};
  bool anyTaken = false;
  std::shared_future<void> reading;
  std::future<void> converting;
  ~Prefetch() { finish(); }
  void finish() {
    if (converting.valid()) converting.wait();
    if (reading.valid()) reading.wait();
  }
};

Prefetch& prefetch() {
  static Prefetch p;
  return p;
}

// The prefetched picture of `path` (the pixels only when converted in the current format);
// false when none was asked for or it could not be read that way.
bool TakePrefetched(const char* path, BmpFile& bmp, std::vector<uint16_t>& pixels) {
  Prefetch& p = prefetch();
  if (!p.reading.valid()) return false;
  if (p.converting.valid()) p.converting.wait();
  p.reading.wait();
  p.anyTaken = true;
  for (Prefetch::Entry& e : p.entries) {
    if (e.taken || e.path != path) continue;
    e.taken = true;
    if (!e.read) return false;
    bmp = std::move(e.bmp);
    if (!e.pixels.empty() && SameFormat(p.format, g_PixelFormat)) pixels = std::move(e.pixels);
    return true;
  }
  return false;
}

// Puts the converted pixels (top row first) into the surface and, when asked, sets the key.
bool WriteConvertedToSurface(host::Surface surface, const BmpInfo& info, const std::vector<uint16_t>& buffer,
                             bool colorKey) {
  auto desc = surface.describe();
  if (!desc || desc->width < info.width || desc->height < info.height) return false;
  auto locked = surface.lock();
  if (!locked) return false;
  for (int r = 0; r < info.height; ++r)
    std::copy_n(&buffer[static_cast<size_t>(r) * info.width], info.width,
                locked->pixels + static_cast<size_t>(r) * (locked->pitchBytes / 2));
  surface.unlock();
  if (colorKey) {
    locked = surface.lock();
    if (!locked) return false;
    const uint16_t first = locked->pixels[0];
    surface.unlock();
    surface.setColorKey(first);
  }
  return true;
}

}  // namespace

void PrefetchBmps(const std::vector<std::string>& paths) {
  if (host::headless()) return;
  Prefetch& p = prefetch();
  p.finish();
  p.entries.clear();
  p.converting = {};
  p.anyTaken = false;
  for (const std::string& path : paths) p.entries.push_back(Prefetch::Entry{path});
  try {
    p.reading = std::async(std::launch::async, [&p] {
      for (Prefetch::Entry& e : p.entries) e.read = ReadBmpFileOffThread(e.path, e.bmp);
    }).share();
  } catch (const std::system_error&) {
    p.reading = {};  // no thread: every picture is read when asked for
  }
}

void ConvertPrefetchedBmps() {
  Prefetch& p = prefetch();
  if (!p.reading.valid() || p.converting.valid() || p.anyTaken) return;
  p.format = g_PixelFormat;
  try {
    p.converting = std::async(std::launch::async, [&p, reading = p.reading] {
      reading.wait();
      for (Prefetch::Entry& e : p.entries) {
        if (!e.read) continue;
        e.pixels.resize(static_cast<size_t>(e.bmp.parsed.width) * e.bmp.parsed.height);
        ConvertBmpPixels(e.bmp.parsed, e.bmp.pixels.data(), p.format, e.pixels.data());
      }
    });
  } catch (const std::system_error&) {
    // No thread: the pictures are converted when taken.
  }
}

uint32_t GetFreeVideoMemory() { return g_DirectDraw.availableVideoMemory(); }

host::Surface CreateOffscreenSurface(int width, int height, bool videoMemory) {
  auto s = g_DirectDraw.createOffscreen(width, height, videoMemory ? host::MemoryHint::Video : host::MemoryHint::System);
  return s ? *s : host::Surface();
}

host::Surface CreateTextureSurface(int width, int height) {
  auto s = g_DirectDraw.createTexture(width, height);
  return s ? *s : host::Surface();
}

bool WriteBmpToSurface(host::Surface surface, const BmpInfo& info, const uint8_t* pixels, bool colorKey) {
  std::vector<uint16_t> buffer(static_cast<size_t>(info.width) * info.height);
  ConvertBmpPixels(info, pixels, g_PixelFormat, buffer.data());
  return WriteConvertedToSurface(surface, info, buffer, colorKey);
}

bool ReadBmp(const char* path, host::Surface* out, bool colorKey, bool wantVideoMemory) {
  *out = host::Surface();
  BmpFile bmp;
  std::vector<uint16_t> converted;
  if (!TakePrefetched(path, bmp, converted) && !ReadBmpFile(path, bmp)) return false;
  const uint32_t need = static_cast<uint32_t>(bmp.parsed.width) * static_cast<uint32_t>(bmp.parsed.height) * 2 + 10000;
  const bool video = wantVideoMemory && GetFreeVideoMemory() > need;
  *out = CreateOffscreenSurface(bmp.parsed.width, bmp.parsed.height, video);
  if (!*out) return ShowWarning("オフバッファの作成に失敗しました。");
  const bool written = converted.empty() ? WriteBmpToSurface(*out, bmp.parsed, bmp.pixels.data(), colorKey)
                                         : WriteConvertedToSurface(*out, bmp.parsed, converted, colorKey);
  if (!written) return ShowWarning("サーフェイスへの書き込みに失敗しました。");
  return true;
}

bool ReadBmpPixels(const char* path, int* width, int* height, std::vector<uint16_t>* pixels) {
  BmpFile bmp;
  if (!ReadBmpFile(path, bmp)) return false;
  pixels->assign(static_cast<size_t>(bmp.parsed.width) * bmp.parsed.height, 0);
  ConvertBmpPixels(bmp.parsed, bmp.pixels.data(), g_PixelFormat, pixels->data());
  *width = bmp.parsed.width;
  *height = bmp.parsed.height;
  return true;
}

bool LoadBmpSurface(const char* path, host::Surface* out, bool colorKey) {
  *out = host::Surface();
  BmpFile bmp;
  if (!ReadBmpFile(path, bmp)) return false;
  *out = CreateTextureSurface(bmp.parsed.width, bmp.parsed.height);
  if (!*out) return ShowWarning("テクスチャサーフェイスの作成に失敗しました。");
  if (!WriteBmpToSurface(*out, bmp.parsed, bmp.pixels.data(), colorKey)) {
    ShowWarning("サーフェイスへの書き込みに失敗しました。");
    // Released here: the texture loader gives up the entry without touching the surface.
    host::release(*out);
    return false;
  }
  return true;
}
