// Loading and releasing the picture records.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/failure_box.hpp"
#include "story/picture_deps.hpp"
#include "story/pictures.hpp"

// Static storage starts pixels at null, so releasing a record that was never loaded passes
// delete[] a null pointer, which does nothing.
Picture g_Pictures[kPictureCount];

namespace {

constexpr size_t kPackedPixels = static_cast<size_t>(kPictureWidth) * kPictureHeight;

}  // namespace

bool FailReadBmp(const char* path) {
  char folder[4096];
  std::fprintf(stderr, "game: cannot read the picture %s in %s\n", path,
               ::getcwd(folder, sizeof folder) ? folder : "the current folder");
  return ShowFailure("Failed to ReadBmp");
}

bool CopySurfaceToPacked(host::Surface surface, uint16_t* packed, int width, int height) {
  auto desc = surface.describe();
  // A picture smaller than the area copied is refused rather than read past its end.
  if (!desc || desc->width < width || desc->height < height) return false;
  auto locked = surface.lock();
  if (!locked) return false;
  // A byte pointer, because the pitch counts bytes and may exceed the row's own size. The copy
  // drops that padding: at width 320, row 2 starts at packed pixel 640.
  const auto* row = reinterpret_cast<const uint8_t*>(locked->pixels);
  for (int y = 0; y < height; ++y, row += locked->pitchBytes)
    std::memcpy(packed + static_cast<size_t>(y) * width, row, static_cast<size_t>(width) * sizeof(uint16_t));
  surface.unlock();
  return true;
}

// Release a record before loading it again, since pixels is overwritten without being freed. After
// a failure the record keeps what it already got, for ReleasePictureRecords to free.
bool LoadPictureRecord(int index, const char* path) {
  Picture& p = g_Pictures[index];
  if (!ReadBmp(path, &p.surface, 1, 0)) return FailReadBmp(path);
  p.loaded = 1;
  p.src[0] = p.dest[0] = host::Rect{0, 0, kPictureWidth, kPictureHeight};
  p.src[1] = p.dest[1] = host::Rect{0, 0, g_ScreenWidth, g_ScreenHeight};
  // The nothrow form gives null instead of an exception, so running out of memory takes the same
  // failure path as an unreadable picture.
  p.pixels = new (std::nothrow) uint16_t[kPackedPixels]();
  if (!p.pixels || !CopySurfaceToPacked(p.surface, p.pixels, kPictureWidth, kPictureHeight)) return FailReadBmp(path);
  return true;
}

void ReleasePictureRecords(int count) {
  for (int i = 0; i < std::min(count, kPictureCount); ++i) {
    Picture& p = g_Pictures[i];
    host::release(p.surface);
    delete[] p.pixels;
    // Null makes a second release harmless and tells the effects that this record has no packed
    // copy.
    p.pixels = nullptr;
    p.loaded = 0;
  }
}
