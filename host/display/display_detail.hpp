// Seams of host/display for the other host libraries: text drawing (host/text), the 3D side's
// back-buffer synchronisation and texture uploads (host/render), and the window's presenter.
// Game code never includes this file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "host/display/display.hpp"

namespace host::detail {

struct SurfaceAccess {
  uint16_t* pixels = nullptr;
  int pitchPixels = 0;  // row stride in pixels
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::Rgb565;
  SurfaceKind kind = SurfaceKind::Offscreen;
};

// CPU drawing by another host facility (a text context): fails like a lock (locked, another
// context open, Z-buffer, dead handle); runs the CPU-access hook first. endCpuWork counts the
// surface as changed (inside `changed` when given, else all of it) and presents it when it is
// the primary.
bool beginCpuWork(Surface s);
void endCpuWork(Surface s, std::optional<Rect> changed = std::nullopt);

// Run before every CPU access of a surface's pixels (lock, blit source or destination, fill,
// text). The 3D side installs it to read its pending output back into the back buffer first.
void setCpuAccessHook(std::function<void(Surface)> hook);

// Grows on every CPU change of the pixels (unlock, blit, fill, text); the 3D side compares it
// with the version it uploaded last to know whether the CPU side changed.
uint64_t cpuVersion(Surface s);
// The 3D side's sync: markSynced starts collecting the CPU changes afresh at the current version;
// changesSince gives the rectangle holding every change since `version` when collection started
// there (empty: no change), none when it cannot tell (then all of the surface may have changed).
void markSynced(Surface s);
std::optional<Rect> changesSince(Surface s, uint64_t version);
// The colour of a surface whose last change filled all of it; none otherwise.
std::optional<uint16_t> uniformColour(Surface s);

// Direct pixel access for the 3D side (upload, read-back): no hook, no lock, no version change.
std::optional<SurfaceAccess> rawPixels(Surface s);
// The same where only rows [top, bottom) are read or partly written (a pending whole fill is
// written into those rows only).
std::optional<SurfaceAccess> rawRows(Surface s, int top, int bottom);
// The same for a caller that writes every pixel next without reading any (a read-back).
std::optional<SurfaceAccess> pixelsToOverwrite(Surface s);
// Size, pitch, layout and kind only; `pixels` is null.
std::optional<SurfaceAccess> shapeOf(Surface s);

// The Z-buffer attached to a back buffer (no new reference); null when none.
Surface attachedZBuffer(Surface s);
int zBufferDepth(Surface s);

// Shows images of the primary surface. The headless backend keeps the last image; the real
// one draws into the game window.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void present(const SurfaceAccess& primary) = 0;
  virtual void setExclusive(bool on) = 0;
};

// Replaces the real backend's presenter (the window installs the SDL one; the 3D side may
// install one that shares its GL context). Null restores the default.
void setPresenter(std::unique_ptr<Presenter> presenter);

// Scaled destination of a w x h image inside a dw x dh drawable, aspect kept, centred.
Rect fitRect(int w, int h, int dw, int dh);

}  // namespace host::detail
