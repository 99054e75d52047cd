// Presentation of the primary surface: the last image is kept for tests (both backends); the
// real backend's presenter also draws it into the game window.
#include <algorithm>

#include "host/display/surface_store.hpp"
#include "host/window/native.hpp"

namespace host {
namespace display_internal {
namespace {

struct PresentState {
  Surface primary;  // not counted: a released primary simply stops presenting
  int count = 0;
  bool exclusive = false;
  test::Image last;
  // The surface whose pixels are the last presented image while `last` has not been taken from
  // them yet: copied only when asked for, or before they change without a present.
  SurfaceObj* pending = nullptr;
  test::PresentArea area;
  std::unique_ptr<detail::Presenter> presenter;
};

PresentState& state() {
  static PresentState s;
  return s;
}

// The presenter of the real backend, made at first use; none when headless.
detail::Presenter* presenter() {
  PresentState& s = state();
  if (headless()) return nullptr;
  if (!s.presenter) s.presenter = makeSdlPresenter();
  return s.presenter.get();
}

// The window's repaint shows the primary again.
struct Registrar {
  Registrar() {
    detail::setUpdateHook([](Window) { representPrimary(); });
  }
} registrar;

// Takes the last presented image from the pending surface's pixels.
void takeLast() {
  PresentState& s = state();
  SurfaceObj* o = s.pending;
  if (!o) return;
  s.pending = nullptr;
  settle(o, false);
  o->writeWaiting();
  s.last.width = o->width;
  s.last.height = o->height;
  s.last.layout = o->layout;
  s.last.pixels.resize(static_cast<size_t>(o->width) * o->height);
  for (int y = 0; y < o->height; ++y)
    std::copy_n(&o->pixels[static_cast<size_t>(y) * o->pitchPixels], o->width,
                &s.last.pixels[static_cast<size_t>(y) * o->width]);
}

void present(Surface primary) {
  SurfaceObj* o = surfaceObj(primary);
  if (!o || o->kind == SurfaceKind::ZBuffer) return;
  PresentState& s = state();
  s.pending = o;
  if (detail::Presenter* p = presenter())
    if (auto px = detail::rawPixels(primary)) p->present(*px);
  // Counted once the presenter has shown it: the start-up benchmark waits for the first.
  ++s.count;
}

}  // namespace

void setCurrentPrimary(Surface primary) { state().primary = primary; }

void beforePixelsChange(const SurfaceObj* o) {
  if (o == state().pending) takeLast();
}

void recordPresentArea(const test::PresentArea& area) { state().area = area; }

bool presentsChanges(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  return o && o->kind == SurfaceKind::Primary && s == state().primary;
}

void presentIfPrimary(Surface s) {
  if (presentsChanges(s)) present(s);
}

void setExclusive(bool on) {
  PresentState& s = state();
  s.exclusive = on;
  if (detail::Presenter* p = presenter()) p->setExclusive(on);
}

void resetPresentation() {
  PresentState& s = state();
  s.primary = Surface();
  s.count = 0;
  s.exclusive = false;
  s.last = test::Image();
  s.pending = nullptr;
  dropDeferredCopy();
  s.area = test::PresentArea();
}

}  // namespace display_internal

void representPrimary() {
  using namespace display_internal;
  if (surfaceObj(state().primary)) present(state().primary);
}

namespace detail {

void setPresenter(std::unique_ptr<Presenter> presenter) {
  display_internal::state().presenter = std::move(presenter);
  if (display_internal::state().presenter && display_internal::state().exclusive && !headless())
    display_internal::state().presenter->setExclusive(true);
}

Rect fitRect(int w, int h, int dw, int dh) {
  if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return Rect{};
  // The largest w:h rectangle that fits, computed in integers and centred (black bars around).
  int64_t fw = dw, fh = static_cast<int64_t>(dw) * h / w;
  if (fh > dh) {
    fh = dh;
    fw = static_cast<int64_t>(dh) * w / h;
  }
  const int left = static_cast<int>((dw - fw) / 2), top = static_cast<int>((dh - fh) / 2);
  return Rect{left, top, left + static_cast<int>(fw), top + static_cast<int>(fh)};
}

}  // namespace detail

namespace test {

int presentCount() { return display_internal::state().count; }
const Image& lastPresented() {
  display_internal::takeLast();
  return display_internal::state().last;
}
bool exclusive() { return display_internal::state().exclusive; }
PresentArea presentArea() { return display_internal::state().area; }

}  // namespace test

}  // namespace host
