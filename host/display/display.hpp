// host/display: the game's 2D surfaces and their presentation.
//
// Every surface (primary, back buffer, pictures, texture surfaces) is a CPU array of 16-bit
// pixels in the display format (5-6-5, or 5-5-5 when the host was started so). The primary
// surface is shown in the window, scaled to fit and keeping its aspect; the headless backend
// keeps the last presented image for tests. The seams for the 3D side (back-buffer sync,
// texture uploads) are in display_detail.hpp; docs/host-display.md explains them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/system/backend.hpp"
#include "host/system/handle.hpp"
#include "host/system/status.hpp"
#include "host/window/window.hpp"

namespace host {

struct DisplayTag;
struct SurfaceTag;
using DisplayHandle = Handle<DisplayTag>;
using SurfaceHandle = Handle<SurfaceTag>;

// Channel layout of a 16-bit pixel format, channels in the order red, green, blue.
struct PixelFormat {
  uint32_t shift[3];
  uint32_t bits[3];
  uint32_t mask[3];
};

PixelFormat pixelFormatOf(PixelLayout layout);
// The display format of this run (from the start options).
PixelLayout displayLayout();
// 8-bit channels to a pixel: each channel's top bits, (v >> (8 - bits)) << shift.
uint16_t packPixel(PixelLayout layout, uint8_t r, uint8_t g, uint8_t b);
// A pixel to 8-bit channels, widened by bit replication (0x1F -> 0xFF).
void unpackPixel(PixelLayout layout, uint16_t pixel, uint8_t& r, uint8_t& g, uint8_t& b);

// Half-open rectangle: left and top inside, right and bottom just outside.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

enum class SurfaceKind { Primary, BackBuffer, Offscreen, Texture, ZBuffer };

struct SurfaceDesc {
  int width = 0;
  int height = 0;
  int pitchBytes = 0;
  int bitsPerPixel = 16;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

struct LockedPixels {
  uint16_t* pixels = nullptr;
  int pitchBytes = 0;
};

enum BlitFlags : unsigned {
  BlitNone = 0,
  BlitKeySource = 1u << 0,  // skip source pixels equal to the source's colour key
  BlitWait = 1u << 1,       // accepted; every blit is complete on return
  BlitAsync = 1u << 2,      // accepted; likewise
};

// A reference to a surface. Copies share the reference; addRef() takes another, release() drops one.
class Surface {
 public:
  Surface() = default;
  explicit Surface(SurfaceHandle h) : h_(h) {}
  explicit operator bool() const { return static_cast<bool>(h_); }
  SurfaceHandle handle() const { return h_; }
  SurfaceHandle& handle() { return h_; }
  friend bool operator==(const Surface&, const Surface&) = default;

  // The back buffer attached to a primary, with a new reference.
  std::optional<Surface> backBuffer() const;
  std::optional<SurfaceDesc> describe() const;
  // Locks the whole surface; fails while it is locked or has an open text context.
  std::optional<LockedPixels> lock();
  Status unlock();
  // The source colour key of keyed blits (one colour).
  Status setColorKey(uint16_t key);
  // Copies src's rectangle onto this surface's rectangle, stretching by nearest neighbour;
  // no rectangle means the whole surface.
  Status blit(std::optional<Rect> dstRect, Surface src, std::optional<Rect> srcRect, unsigned flags);
  Status fill(std::optional<Rect> dstRect, uint16_t colour);
  // The back buffer keeps a reference to the Z-buffer.
  Status attach(Surface zBuffer);
  // Surfaces are never lost: success with no effect.
  Status restore();

 private:
  SurfaceHandle h_;
};

Surface addRef(Surface s);
void release(Surface& s);

enum class Cooperation { Exclusive, Normal };
enum class MemoryHint { System, Video };

class Display {
 public:
  Display() = default;
  explicit Display(DisplayHandle h) : h_(h) {}
  explicit operator bool() const { return static_cast<bool>(h_); }
  DisplayHandle handle() const { return h_; }
  DisplayHandle& handle() { return h_; }

  // A null display when creation fails.
  static Display create();

  // Exclusive shows the primary full-screen (desktop size, aspect kept, black bars); normal a
  // plain window. The real display mode never changes.
  Status setCooperation(Window window, Cooperation level);
  // 16 bpp at 320x240, 480x360, 640x480 or 800x600.
  Status setMode(int width, int height, int bitsPerPixel);
  Status restoreMode();
  // The primary at the mode's size with one attached back buffer of the same size.
  std::optional<Surface> createPrimary();
  // Zero-filled off-screen surface of 1..4096 pixels a side; the memory hint is ignored.
  std::optional<Surface> createOffscreen(int width, int height, MemoryHint hint);
  std::optional<Surface> createTexture(int width, int height);
  // Depth 16, 24 or 32; it has no CPU pixels, its depth lives in the 3D target.
  std::optional<Surface> createZBuffer(int width, int height, int depthBits);
  // Free video memory in bytes: a constant 64 MiB, 0 when the question fails.
  uint32_t availableVideoMemory();

 private:
  DisplayHandle h_;
};

Display addRef(Display d);
void release(Display& d);

// Shows the current primary again (the window's repaint); nothing when there is none.
void representPrimary();

// Writes any surface's pixels as an 8-bit RGB PNG (channels widened by bit replication).
Status savePng(Surface s, const std::string& path);

namespace test {

struct Image {
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::Rgb565;
  std::vector<uint16_t> pixels;  // rows packed, top row first
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A copy of the surface's pixels (rows packed); empty for a Z-buffer or dead handle.
Image pixels(Surface s);
bool locked(Surface s);
std::optional<uint16_t> colorKey(Surface s);
SurfaceKind kind(Surface s);
int refCount(Surface s);
int presentCount();
// The last presented image; width 0 before any present.
const Image& lastPresented();
Status savePng(const Image& image, const std::string& path);
// True while the display shows full-screen (exclusive cooperation).
bool exclusive();
// Real backend: where the last present put the primary inside the window's drawable.
struct PresentArea {
  Rect shown;
  int outputWidth = 0;
  int outputHeight = 0;
};
PresentArea presentArea();

}  // namespace test

}  // namespace host
