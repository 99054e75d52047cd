// The display object: cooperation, the emulated 16-bit display mode, surface creation.
#include <memory>

#include "host/display/surface_store.hpp"
#include "host/system/testing.hpp"

namespace host {
namespace {

using display_internal::makeSurface;
using display_internal::surfaceObj;

// State behind a Display handle. setMode writes the size and createPrimary reads it for both
// buffers; a width of 0 means no mode has been set yet, and createPrimary then returns none.
struct DisplayObj {
  int modeWidth = 0;
  int modeHeight = 0;
};

ObjectPool<DisplayObj, DisplayTag>& displays() {
  // Never destroyed: objects still alive at exit release each other through it.
  static auto* pool = new ObjectPool<DisplayObj, DisplayTag>("display.display");
  return *pool;
}

constexpr int kMaxSide = 4096;
constexpr uint32_t kVideoMemoryBytes = 64u * 1024 * 1024;

// Both bounds are inclusive: 1 and 4096 pass, 0 and 4097 do not.
bool sideOk(int w, int h) { return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide; }

struct Registrar {
  Registrar() {
    detail::registerReset([] {
      // The presentation is reset first because it holds raw pointers to surfaces, for the pending
      // image and the deferred copy. With those gone, the surface destructors run by the last
      // clear have nothing left to copy.
      display_internal::resetPresentation();
      displays().clear();
      display_internal::surfaces().clear();
    });
  }
} registrar;

}  // namespace

Display Display::create() {
  if (detail::shouldFail("display.create")) return Display();
  return Display(displays().create(std::make_unique<DisplayObj>()));
}

Status Display::setCooperation(Window, Cooperation level) {
  if (!displays().get(h_)) return Status::InvalidObject;
  if (detail::shouldFail("display.cooperation")) return Status::Failed;
  // The level goes into the shared presentation state, not into this display's object, so the
  // latest call on any display wins.
  display_internal::setExclusive(level == Cooperation::Exclusive);
  return Status::Ok;
}

Status Display::setMode(int width, int height, int bitsPerPixel) {
  DisplayObj* o = displays().get(h_);
  if (!o) return Status::InvalidObject;
  if (detail::shouldFail("display.mode")) return Status::Failed;
  static constexpr int kModes[][2] = {{320, 240}, {480, 360}, {640, 480}, {800, 600}};
  bool known = false;
  // Width and height must match within one row: 640x360 is refused although both numbers occur in
  // the table. A refused mode leaves the earlier size in place.
  for (const auto& m : kModes) known = known || (m[0] == width && m[1] == height);
  if (!known || bitsPerPixel != 16) return Status::Unsupported;
  o->modeWidth = width;
  o->modeHeight = height;
  return Status::Ok;
}

// Leaves the stored size alone, so a later createPrimary still uses the last mode set.
Status Display::restoreMode() {
  if (!displays().get(h_)) return Status::InvalidObject;
  if (detail::shouldFail("display.restoreMode")) return Status::Failed;
  return Status::Ok;
}

std::optional<Surface> Display::createPrimary() {
  DisplayObj* o = displays().get(h_);
  if (!o || o->modeWidth == 0) return std::nullopt;
  if (detail::shouldFail("display.primary")) return std::nullopt;
  Surface primary = makeSurface(SurfaceKind::Primary, o->modeWidth, o->modeHeight);
  // The primary takes over the reference from makeSurface and its destructor releases it, so no
  // addRef is needed here.
  surfaceObj(primary)->backBuffer = makeSurface(SurfaceKind::BackBuffer, o->modeWidth, o->modeHeight);
  // From here on only changes to this primary are presented; an earlier one stays valid for its
  // holders but is no longer shown.
  display_internal::setCurrentPrimary(primary);
  return primary;
}

std::optional<Surface> Display::createOffscreen(int width, int height, MemoryHint) {
  if (!displays().get(h_) || !sideOk(width, height)) return std::nullopt;
  if (detail::shouldFail("display.offscreen")) return std::nullopt;
  return makeSurface(SurfaceKind::Offscreen, width, height);
}

std::optional<Surface> Display::createTexture(int width, int height) {
  if (!displays().get(h_) || !sideOk(width, height)) return std::nullopt;
  if (detail::shouldFail("display.texture")) return std::nullopt;
  return makeSurface(SurfaceKind::Texture, width, height);
}

std::optional<Surface> Display::createZBuffer(int width, int height, int depthBits) {
  if (!displays().get(h_) || !sideOk(width, height)) return std::nullopt;
  if (depthBits != 16 && depthBits != 24 && depthBits != 32) return std::nullopt;
  if (detail::shouldFail("display.zbuffer")) return std::nullopt;
  Surface z = makeSurface(SurfaceKind::ZBuffer, width, height);
  // describe() reports this value as the bits per pixel of a Z-buffer.
  surfaceObj(z)->depthBits = depthBits;
  return z;
}

uint32_t Display::availableVideoMemory() {
  if (!displays().get(h_) || detail::shouldFail("display.vidmem")) return 0;
  return kVideoMemoryBytes;
}

Display addRef(Display d) { return Display(displays().addRef(d.handle())); }
void release(Display& d) {
  // The label is built before the pool's release, while the handle still carries the id.
  if (d && detail::tracing("display")) detail::traceCall("display", "release " + detail::labelOf("display", d.handle().id));
  displays().release(d.handle());
}

}  // namespace host
