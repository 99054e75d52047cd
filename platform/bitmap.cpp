#include "platform/bitmap.hpp"

#include <algorithm>
#include <vector>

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

}  // namespace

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

bool ReadBmp(const char* path, host::Surface* out, bool colorKey, bool wantVideoMemory) {
  *out = host::Surface();
  BmpFile bmp;
  if (!ReadBmpFile(path, bmp)) return false;
  const uint32_t need = static_cast<uint32_t>(bmp.parsed.width) * static_cast<uint32_t>(bmp.parsed.height) * 2 + 10000;
  const bool video = wantVideoMemory && GetFreeVideoMemory() > need;
  *out = CreateOffscreenSurface(bmp.parsed.width, bmp.parsed.height, video);
  if (!*out) return ShowWarning("オフバッファの作成に失敗しました。");
  if (!WriteBmpToSurface(*out, bmp.parsed, bmp.pixels.data(), colorKey))
    return ShowWarning("サーフェイスへの書き込みに失敗しました。");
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
