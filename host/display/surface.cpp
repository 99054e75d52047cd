// Surfaces: creation in the display format, lock, blit (copy, stretch, colour key), fill.
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <utility>

#include "host/display/surface_store.hpp"
#include "host/system/testing.hpp"

namespace host {
namespace display_internal {
namespace {

std::function<void(Surface)>& cpuAccessHook() {
  static std::function<void(Surface)> hook;
  return hook;
}

void beforeCpuAccess(Surface s) {
  if (cpuAccessHook()) cpuAccessHook()(s);
}

// A rectangle is usable when it is non-empty and lies inside its surface.
std::optional<Rect> resolveRect(const SurfaceObj& o, std::optional<Rect> r) {
  if (!r) return Rect{0, 0, o.width, o.height};
  if (r->left < 0 || r->top < 0 || r->right > o.width || r->bottom > o.height) return std::nullopt;
  if (r->left >= r->right || r->top >= r->bottom) return std::nullopt;
  return r;
}

bool busy(const SurfaceObj& o) { return o.locked || o.textOpen; }

// Calls emit(a, b) for each run [a, b) of pixels other than `key` in row[0, n).
template <class Emit>
void cutRuns(const uint16_t* row, int n, uint16_t key, Emit&& emit) {
  const uint64_t keys = key * 0x0001000100010001ull;
  for (int a = 0; a < n;) {
    // Four keyed pixels at a time while they last.
    for (uint64_t four; a + 4 <= n && (std::memcpy(&four, row + a, 8), four == keys);) a += 4;
    while (a < n && row[a] == key) ++a;
    int b = a;
    while (b < n && row[b] != key) ++b;
    if (a < b) emit(a, b);
    a = b;
  }
}

}  // namespace

void SurfaceObj::noteChange(const Rect& r) {
  if (changed.left >= changed.right || changed.top >= changed.bottom) {
    changed = r;
  } else {
    changed = Rect{std::min(changed.left, r.left), std::min(changed.top, r.top), std::max(changed.right, r.right),
                   std::max(changed.bottom, r.bottom)};
  }
  uniform = false;
  ++cpuVersion;
}

namespace {

// Fills row[0, width) but the spans' columns, which are in order.
void fillAround(uint16_t* row, int width, const std::pair<int, int>* spans, size_t count, uint16_t colour) {
  int x = 0;
  for (size_t i = 0; i < count; ++i) {
    if (spans[i].first > x) std::fill(row + x, row + spans[i].first, colour);
    x = std::max(x, spans[i].second);
  }
  if (x < width) std::fill(row + x, row + width, colour);
}

}  // namespace

void SurfaceObj::writeWaiting(int top, int bottom) {
  if (!waiting.count) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, height);
  // A remembered blit's pixels stay where a row is written around just its spans.
  for (BlitMemo& m : memos) {
    for (int y = std::max(top, m.to.top); m.live && y < std::min(bottom, m.to.bottom); ++y) {
      const uint8_t state = waiting.rows[y];
      if (state == WaitingFill::kNone) continue;
      if (state == WaitingFill::kWhole) {
        m.live = false;
        break;
      }
      const auto [from, to] = m.kept[static_cast<size_t>(y - m.to.top)];
      const auto [rowFrom, rowTo] = waiting.kept[y];
      m.live = rowTo - rowFrom == to - from &&
               std::equal(m.spans.begin() + from, m.spans.begin() + to, waiting.spans.begin() + rowFrom);
    }
  }
  for (int y = top; y < bottom; ++y) {
    const uint8_t state = waiting.rows[y];
    if (state == WaitingFill::kNone) continue;
    uint16_t* row = &pixels[static_cast<size_t>(y) * pitchPixels];
    if (state == WaitingFill::kWhole) {
      std::fill_n(row, width, waiting.colour);
    } else {
      const auto [from, to] = waiting.kept[y];
      fillAround(row, width, waiting.spans.data() + from, to - from, waiting.colour);
    }
    waiting.rows[y] = WaitingFill::kNone;
    --waiting.count;
  }
}

void SurfaceObj::writeWaitingAround(int y, int left, const std::pair<int, int>* spans, size_t count) {
  if (!waiting.count || waiting.rows[y] == WaitingFill::kNone) return;
  if (waiting.rows[y] == WaitingFill::kAround) {
    writeWaiting(y, y + 1);  // written around once already: the fill goes in now
    return;
  }
  const size_t from = waiting.spans.size();
  waiting.spans.resize(from + count);
  std::pair<int, int>* kept = waiting.spans.data() + from;
  for (size_t i = 0; i < count; ++i) kept[i] = {left + spans[i].first, left + spans[i].second};
  waiting.kept.resize(static_cast<size_t>(height));
  waiting.kept[y] = {static_cast<uint32_t>(from), static_cast<uint32_t>(from + count)};
  waiting.rows[y] = WaitingFill::kAround;
}

void SurfaceObj::writeWaitingAroundAsAbove(int y, int left, const std::pair<int, int>* spans, size_t count) {
  if (waiting.count && y > 0 && waiting.rows[y] == WaitingFill::kWhole && waiting.rows[y - 1] == WaitingFill::kAround) {
    waiting.kept[y] = waiting.kept[y - 1];
    waiting.rows[y] = WaitingFill::kAround;
    return;
  }
  writeWaitingAround(y, left, spans, count);
}

void SurfaceObj::dropWaiting(int top, int bottom) {
  if (!waiting.count) return;
  if (top <= 0 && bottom >= height) {
    std::fill(waiting.rows.begin(), waiting.rows.end(), WaitingFill::kNone);
    waiting.count = 0;
    return;
  }
  for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
    waiting.count -= waiting.rows[y] != WaitingFill::kNone;
    waiting.rows[y] = WaitingFill::kNone;
  }
}

bool SurfaceObj::rowsAre(uint8_t state, int top, int bottom) const {
  if (!waiting.count) return state == WaitingFill::kNone;
  const uint8_t* rows = waiting.rows.data();
  // Eight rows at a time while they last.
  const uint64_t eightRows = state * 0x0101010101010101ull;
  int y = top;
  for (uint64_t eight; y + 8 <= bottom; y += 8)
    if (std::memcpy(&eight, rows + y, 8), eight != eightRows) return false;
  for (; y < bottom; ++y)
    if (rows[y] != state) return false;
  return true;
}

void SurfaceObj::forgetBlits(const Rect& r) {
  for (BlitMemo& m : memos)
    if (m.live && m.to.left < r.right && r.left < m.to.right && m.to.top < r.bottom && r.top < m.to.bottom) m.live = false;
}

namespace {

bool sameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

BlitMemo& SurfaceObj::startMemo(SurfaceHandle source, uint64_t version, const Rect& from, const Rect& to, bool keyed,
                                uint16_t key) {
  BlitMemo* slot = &memos[0];
  for (BlitMemo& m : memos)
    if (!m.live) {
      slot = &m;
      break;
    }
  BlitMemo& m = *slot;
  m.live = false;
  m.source = source;
  m.sourceVersion = version;
  m.from = from;
  m.to = to;
  m.keyed = keyed;
  m.key = key;
  m.spans.clear();
  m.kept.clear();
  return m;
}

bool SurfaceObj::repeatBlit(SurfaceHandle source, uint64_t version, const Rect& from, const Rect& to, bool keyed,
                            uint16_t key, bool waitWhole) {
  for (const BlitMemo& m : memos) {
    if (!m.live || !(m.source == source) || m.sourceVersion != version || !sameRect(m.from, from) ||
        !sameRect(m.to, to) || m.keyed != keyed || (keyed && m.key != key))
      continue;
    if (!waitWhole) return true;
    const auto base = static_cast<uint32_t>(waiting.spans.size());
    waiting.spans.insert(waiting.spans.end(), m.spans.begin(), m.spans.end());
    waiting.kept.resize(static_cast<size_t>(height));
    std::pair<uint32_t, uint32_t>* kept = waiting.kept.data() + to.top;
    for (int i = 0; i < to.height(); ++i) kept[i] = {m.kept[i].first + base, m.kept[i].second + base};
    std::fill_n(waiting.rows.begin() + to.top, to.height(), WaitingFill::kAround);
    return true;
  }
  return false;
}

namespace {

// Swaps or copies the pixels of two surfaces of one size, with their waiting fills and the blits
// remembered in them.
void swapPixels(SurfaceObj& a, SurfaceObj& b) {
  std::swap(a.pixels, b.pixels);
  std::swap(a.waiting, b.waiting);
  std::swap(a.memos, b.memos);
}

void copyPixels(SurfaceObj& to, const SurfaceObj& from) {
  to.pixels = from.pixels;
  to.waiting = from.waiting;
  std::copy(std::begin(from.memos), std::end(from.memos), std::begin(to.memos));
}

// A whole, plain copy between two surfaces of one size (the back buffer onto the primary each
// frame) is deferred: the destination's pixels are the source's until either is touched. When
// the source is then about to be overwritten entirely, the two pixel stores are swapped
// instead of copied.
struct DeferredCopy {
  SurfaceObj* to = nullptr;
  SurfaceObj* from = nullptr;
};

DeferredCopy& deferred() {
  static DeferredCopy d;
  return d;
}

}  // namespace

void settle(SurfaceObj* o, bool overwritesAll) {
  DeferredCopy& c = deferred();
  if (!o || (o != c.to && o != c.from)) return;
  if (overwritesAll && o == c.from)
    swapPixels(*c.to, *c.from);
  else if (!(overwritesAll && o == c.to))
    copyPixels(*c.to, *c.from);
  c = DeferredCopy{};
}

void dropDeferredCopy() { deferred() = DeferredCopy{}; }

// Hidden references go quietly: a release trace shows only the callers' own releases.
SurfaceObj::~SurfaceObj() {
  beforePixelsChange(this);  // may take the last presented image, settling a deferred copy first
  if (this == deferred().to) dropDeferredCopy();
  settle(this, false);
  surfaces().release(backBuffer.handle());
  surfaces().release(zBuffer.handle());
}

ObjectPool<SurfaceObj, SurfaceTag>& surfaces() {
  // Never destroyed: objects still alive at exit release each other through it.
  static auto* pool = new ObjectPool<SurfaceObj, SurfaceTag>("display.surface");
  return *pool;
}

SurfaceObj* surfaceObj(Surface s) { return surfaces().get(s.handle()); }

Surface makeSurface(SurfaceKind kind, int width, int height) {
  auto o = std::make_unique<SurfaceObj>();
  o->kind = kind;
  o->width = width;
  o->height = height;
  o->layout = displayLayout();
  if (kind != SurfaceKind::ZBuffer) {
    // Padding is rounded up to whole pixels so that rows stay 16-bit aligned.
    int pad = std::max(0, startOptions().pitchPaddingBytes);
    o->pitchPixels = width + (pad + 1) / 2;
    o->pixels.assign(static_cast<size_t>(o->pitchPixels) * height, 0);
  }
  return Surface(surfaces().create(std::move(o)));
}

}  // namespace display_internal

using namespace display_internal;

PixelFormat pixelFormatOf(PixelLayout layout) {
  if (layout == PixelLayout::Rgb555) return PixelFormat{{10, 5, 0}, {5, 5, 5}, {0x7C00, 0x03E0, 0x001F}};
  return PixelFormat{{11, 5, 0}, {5, 6, 5}, {0xF800, 0x07E0, 0x001F}};
}

PixelLayout displayLayout() { return startOptions().pixels; }

uint16_t packPixel(PixelLayout layout, uint8_t r, uint8_t g, uint8_t b) {
  const PixelFormat f = pixelFormatOf(layout);
  const uint8_t v[3] = {r, g, b};
  uint32_t p = 0;
  for (int c = 0; c < 3; ++c) p += static_cast<uint32_t>(v[c] >> (8 - f.bits[c])) << f.shift[c];
  return static_cast<uint16_t>(p);
}

void unpackPixel(PixelLayout layout, uint16_t pixel, uint8_t& r, uint8_t& g, uint8_t& b) {
  const PixelFormat f = pixelFormatOf(layout);
  uint8_t* out[3] = {&r, &g, &b};
  for (int c = 0; c < 3; ++c) {
    uint32_t v = (pixel & f.mask[c]) >> f.shift[c];
    uint32_t wide = v << (8 - f.bits[c]);
    wide |= wide >> f.bits[c];
    if (f.bits[c] < 4) wide |= wide >> (2 * f.bits[c]);
    *out[c] = static_cast<uint8_t>(wide);
  }
}

std::optional<Surface> Surface::backBuffer() const {
  if (detail::shouldFail("display.backBuffer")) return std::nullopt;
  SurfaceObj* o = surfaceObj(*this);
  if (!o || !o->backBuffer) return std::nullopt;
  return addRef(o->backBuffer);
}

std::optional<SurfaceDesc> Surface::describe() const {
  SurfaceObj* o = surfaceObj(*this);
  if (!o || detail::shouldFail("display.describe")) return std::nullopt;
  const PixelFormat f = pixelFormatOf(o->layout);
  SurfaceDesc d;
  d.width = o->width;
  d.height = o->height;
  d.pitchBytes = o->pitchPixels * 2;
  d.bitsPerPixel = o->kind == SurfaceKind::ZBuffer ? o->depthBits : 16;
  d.redMask = f.mask[0];
  d.greenMask = detail::shouldFail("display.describe.emptyMask") ? 0 : f.mask[1];
  d.blueMask = f.mask[2];
  return d;
}

std::optional<LockedPixels> Surface::lock() {
  SurfaceObj* o = surfaceObj(*this);
  if (!o || o->kind == SurfaceKind::ZBuffer || busy(*o)) return std::nullopt;
  if (detail::shouldFail("display.lock")) return std::nullopt;
  beforeCpuAccess(*this);
  settle(o, false);
  beforePixelsChange(o);
  o->writeWaiting();
  o->forgetBlits();
  o->locked = true;
  return LockedPixels{o->pixels.data(), o->pitchPixels * 2};
}

Status Surface::unlock() {
  SurfaceObj* o = surfaceObj(*this);
  if (!o) return Status::InvalidObject;
  if (!o->locked) return Status::Failed;
  o->locked = false;
  o->noteChange(Rect{0, 0, o->width, o->height});
  return Status::Ok;
}

Status Surface::setColorKey(uint16_t key) {
  SurfaceObj* o = surfaceObj(*this);
  if (!o) return Status::InvalidObject;
  o->colorKey = key;
  return Status::Ok;
}

Status Surface::blit(std::optional<Rect> dstRect, Surface src, std::optional<Rect> srcRect, unsigned flags) {
  SurfaceObj* d = surfaceObj(*this);
  SurfaceObj* s = surfaceObj(src);
  if (!d || !s) return Status::InvalidObject;
  if (d->kind == SurfaceKind::ZBuffer || s->kind == SurfaceKind::ZBuffer) return Status::Unsupported;
  if (busy(*d) || busy(*s)) return Status::Failed;
  auto dr = resolveRect(*d, dstRect);
  auto sr = resolveRect(*s, srcRect);
  if (!dr || !sr) return Status::InvalidArgument;
  beforeCpuAccess(src);
  if (!(src == *this)) beforeCpuAccess(*this);
  const int dw = dr->width(), dh = dr->height(), sw = sr->width(), sh = sr->height();
  const bool keyed = (flags & BlitKeySource) && s->colorKey;
  const bool whole = dw == d->width && dh == d->height && sw == s->width && sh == s->height;
  if (!presentsChanges(*this)) beforePixelsChange(d);
  settle(s, false);
  settle(d, whole && !keyed && s != d);
  if (whole && !keyed && s != d && d->pitchPixels == s->pitchPixels && sw == dw && sh == dh) {
    d->dropWaiting(0, d->height);  // the pixels are the source's from now on, with its waiting fill
    deferred() = DeferredCopy{d, s};
    d->noteChange(*dr);
    presentIfPrimary(*this);
    return Status::Ok;
  }

  // A picture that did not change, onto rows that wait for a whole fill again or for nothing
  // again, as it was blitted there last: its pixels are still in place.
  const uint16_t key = s->colorKey.value_or(0);
  const bool picture = s != d && (s->kind == SurfaceKind::Offscreen || s->kind == SurfaceKind::Texture);
  const bool waitWhole = picture && d->rowsAre(WaitingFill::kWhole, dr->top, dr->bottom);
  const bool repeatable = waitWhole || (picture && d->rowsAre(WaitingFill::kNone, dr->top, dr->bottom));
  if (repeatable && d->repeatBlit(src.handle(), s->cpuVersion, *sr, *dr, keyed, key, waitWhole)) {
    d->noteChange(*dr);
    presentIfPrimary(*this);
    return Status::Ok;
  }
  d->forgetBlits(*dr);
  BlitMemo* memo = repeatable ? &d->startMemo(src.handle(), s->cpuVersion, *sr, *dr, keyed, key) : nullptr;

  s->writeWaiting();
  // A blit within one surface reads a copy, so overlapping rectangles never see their own output.
  static std::vector<uint16_t> copy;  // kept between blits: no allocation once grown
  const uint16_t* from = s->pixels.data();
  int fromPitch = s->pitchPixels;
  int fromLeft = sr->left, fromTop = sr->top;
  if (s == d) {
    copy.resize(static_cast<size_t>(sw) * sh);
    for (int y = 0; y < sh; ++y)
      std::copy_n(&s->pixels[static_cast<size_t>(sr->top + y) * s->pitchPixels + sr->left], sw, &copy[static_cast<size_t>(y) * sw]);
    from = copy.data();
    fromPitch = sw;
    fromLeft = fromTop = 0;
  }
  // Destination pixel x takes source pixel x*sw/dw (rounded down). Unscaled spans are copied;
  // scaled ones look their source columns up in a table made once per blit.
  static std::vector<int> columns;  // kept between blits: no allocation once grown
  // A whole-number widening (the HUD's doubled pictures) needs neither the table nor divisions.
  const int times = dw % sw == 0 ? dw / sw : 0;
  if (sw != dw && times != 2) {
    columns.resize(static_cast<size_t>(dw));
    const int stepWhole = sw / dw, stepPart = sw % dw;
    for (int x = 0, sx = 0, part = 0; x < dw; ++x) {
      columns[x] = sx;
      sx += stepWhole;
      part += stepPart;
      if (part >= dw) {
        part -= dw;
        ++sx;
      }
    }
  }
  auto span = [&](const uint16_t* srow, uint16_t* drow, int x0, int x1) {
    if (sw == dw) {
      std::copy_n(srow + x0, x1 - x0, drow + x0);
      return;
    }
    if (times == 2) {
      int x = x0;
      if (x & 1) drow[x] = srow[x >> 1], ++x;
      // Each source pixel twice, written as plain element stores the compiler turns into vector code.
      const uint16_t* in = srow + (x >> 1);
      uint16_t* out = drow + x;
      const int pairs = (x1 - x) / 2;
      for (int i = 0; i < pairs; ++i) {
        out[2 * i] = in[i];
        out[2 * i + 1] = in[i];
      }
      x += 2 * pairs;
      if (x < x1) drow[x] = srow[x >> 1];
      return;
    }
    for (int x = x0; x < x1; ++x) drow[x] = srow[columns[x]];
  };
  // With the key, each source row is cut once into its runs of unkeyed pixels; a run [a, b)
  // covers the destination columns whose source lies in it: ceil(a*dw/sw) up to ceil(b*dw/sw).
  static std::vector<std::pair<int, int>> runs;  // destination column ranges, reused
  auto ceilDiv = [](int64_t n, int64_t m) { return static_cast<int>((n + m - 1) / m); };
  auto addRun = [&](int a, int b) {
    if (a >= b) return;
    if (times) {
      runs.emplace_back(a * times, b * times);
      return;
    }
    const int x0 = ceilDiv(static_cast<int64_t>(a) * dw, sw), x1 = ceilDiv(static_cast<int64_t>(b) * dw, sw);
    if (x0 < x1) runs.emplace_back(x0, x1);
  };
  // Sprites and pictures (never the back buffer or the primary, whose pixels the renderer
  // also writes) blitted again unchanged keep their whole rows' runs until their pixels or key
  // change; a source changed between blits is cut row by row as it goes.
  bool cachedRuns = keyed && s != d && (s->kind == SurfaceKind::Offscreen || s->kind == SurfaceKind::Texture);
  if (cachedRuns && s->runsVersion != s->cpuVersion) {
    s->runsKnown = false;
    s->runsVersion = s->cpuVersion;
    cachedRuns = false;
  }
  if (cachedRuns && !(s->runsKnown && s->runsKey == key)) {
    s->runs.clear();
    s->runsFrom.assign(1, 0);
    for (int y = 0; y < s->height; ++y) {
      const uint16_t* row = &s->pixels[static_cast<size_t>(y) * s->pitchPixels];
      cutRuns(row, s->width, key, [&](int a, int b) { s->runs.emplace_back(a, b); });
      s->runsFrom.push_back(static_cast<uint32_t>(s->runs.size()));
    }
    s->runsKnown = true;
    s->runsKey = key;
  }
  int previousSy = -1;
  int sy = fromTop, syPart = 0;  // row y of the destination reads source row y*sh/dh
  const int rowWhole = sh / dh, rowPart = sh % dh;
  for (int y = 0; y < dh; ++y, sy += rowWhole, syPart += rowPart) {
    if (syPart >= dh) {
      syPart -= dh;
      ++sy;
    }
    const uint16_t* srow = from + static_cast<size_t>(sy) * fromPitch + fromLeft;
    uint16_t* drow = &d->pixels[static_cast<size_t>(dr->top + y) * d->pitchPixels + dr->left];
    // A waiting row of the destination is to take its fill only where this blit leaves it.
    if (!keyed) {
      const std::pair<int, int> all{0, dw};
      d->writeWaitingAround(dr->top + y, dr->left, &all, 1);
      if (memo) memo->addRow(dr->left, &all, 1);
      if (sy == previousSy)
        std::copy_n(drow - d->pitchPixels, dw, drow);  // a stretched row repeats the one above it
      else
        span(srow, drow, 0, dw);
      previousSy = sy;
      continue;
    }
    if (sy == previousSy) {
      // A stretched row repeats the one above it wherever this blit wrote that one.
      d->writeWaitingAroundAsAbove(dr->top + y, dr->left, runs.data(), runs.size());
      if (memo) memo->repeatRow();
      for (const auto& [x0, x1] : runs) std::copy_n(drow - d->pitchPixels + x0, x1 - x0, drow + x0);
      continue;
    }
    runs.clear();
    if (cachedRuns) {
      for (uint32_t r = s->runsFrom[sy], end = s->runsFrom[sy + 1]; r < end; ++r)
        addRun(std::max(s->runs[r].first, sr->left) - sr->left, std::min(s->runs[r].second, sr->right) - sr->left);
    } else {
      cutRuns(srow, sw, key, addRun);
    }
    previousSy = sy;
    d->writeWaitingAround(dr->top + y, dr->left, runs.data(), runs.size());
    if (memo) memo->addRow(dr->left, runs.data(), runs.size());
    for (const auto& [x0, x1] : runs) span(srow, drow, x0, x1);
  }
  if (memo) memo->live = true;
  d->noteChange(*dr);
  presentIfPrimary(*this);
  return Status::Ok;
}

Status Surface::fill(std::optional<Rect> dstRect, uint16_t colour) {
  SurfaceObj* d = surfaceObj(*this);
  if (!d) return Status::InvalidObject;
  if (d->kind == SurfaceKind::ZBuffer) return Status::Unsupported;
  if (busy(*d)) return Status::Failed;
  auto dr = resolveRect(*d, dstRect);
  if (!dr) return Status::InvalidArgument;
  beforeCpuAccess(*this);
  if (!presentsChanges(*this)) beforePixelsChange(d);
  const bool whole = dr->left == 0 && dr->top == 0 && dr->right == d->width && dr->bottom == d->height;
  settle(d, whole);
  if (whole) {
    // Written row by row when first needed: the frame usually covers it or nobody reads it.
    d->waiting.rows.assign(static_cast<size_t>(d->height), WaitingFill::kWhole);
    d->waiting.count = d->height;
    d->waiting.colour = colour;
    d->waiting.spans.clear();
  } else {
    if (dr->width() == d->width)
      d->dropWaiting(dr->top, dr->bottom);
    else
      d->writeWaiting(dr->top, dr->bottom);
    d->forgetBlits(*dr);
    for (int y = dr->top; y < dr->bottom; ++y)
      std::fill_n(&d->pixels[static_cast<size_t>(y) * d->pitchPixels + dr->left], dr->width(), colour);
  }
  d->noteChange(*dr);
  if (whole) {
    d->uniform = true;
    d->uniformColour = colour;
  }
  presentIfPrimary(*this);
  return Status::Ok;
}

Status Surface::attach(Surface zBuffer) {
  SurfaceObj* o = surfaceObj(*this);
  SurfaceObj* z = surfaceObj(zBuffer);
  if (!o || !z) return Status::InvalidObject;
  if (z->kind != SurfaceKind::ZBuffer || o->kind == SurfaceKind::ZBuffer) return Status::InvalidArgument;
  if (detail::shouldFail("display.attach")) return Status::Failed;
  release(o->zBuffer);
  o->zBuffer = addRef(zBuffer);
  return Status::Ok;
}

Status Surface::restore() { return surfaceObj(*this) ? Status::Ok : Status::InvalidObject; }

Surface addRef(Surface s) { return Surface(surfaces().addRef(s.handle())); }
void release(Surface& s) {
  if (s && detail::tracing("display"))
    detail::traceCall("display", "release " + detail::labelOf("display.surface", s.handle().id));
  surfaces().release(s.handle());
}

namespace detail {

std::optional<SurfaceAccess> rawRows(Surface s, int top, int bottom) {
  SurfaceObj* o = surfaceObj(s);
  if (!o || o->kind == SurfaceKind::ZBuffer) return std::nullopt;
  settle(o, false);
  o->writeWaiting(top, bottom);
  o->forgetBlits(Rect{0, top, o->width, bottom});  // the caller may write these rows
  return SurfaceAccess{o->pixels.data(), o->pitchPixels, o->width, o->height, o->layout, o->kind};
}

std::optional<SurfaceAccess> rawPixels(Surface s) { return rawRows(s, 0, INT_MAX); }

std::optional<SurfaceAccess> pixelsToOverwrite(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  if (!o || o->kind == SurfaceKind::ZBuffer) return std::nullopt;
  settle(o, true);
  o->dropWaiting(0, o->height);
  o->forgetBlits();
  return SurfaceAccess{o->pixels.data(), o->pitchPixels, o->width, o->height, o->layout, o->kind};
}

std::optional<SurfaceAccess> shapeOf(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  if (!o || o->kind == SurfaceKind::ZBuffer) return std::nullopt;
  return SurfaceAccess{nullptr, o->pitchPixels, o->width, o->height, o->layout, o->kind};
}

bool beginCpuWork(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  if (!o || o->kind == SurfaceKind::ZBuffer || busy(*o)) return false;
  beforeCpuAccess(s);
  beforePixelsChange(o);
  settle(o, false);
  o->textOpen = true;
  return true;
}

void endCpuWork(Surface s, std::optional<Rect> changed) {
  SurfaceObj* o = surfaceObj(s);
  if (!o || !o->textOpen) return;
  o->textOpen = false;
  const Rect whole{0, 0, o->width, o->height};
  Rect r = changed.value_or(whole);
  r = Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, o->width), std::min(r.bottom, o->height)};
  if (r.left < r.right && r.top < r.bottom) {
    o->noteChange(r);
  } else {
    ++o->cpuVersion;  // nothing drawn: a change all the same, with no pixels in it
    o->uniform = false;
  }
  presentIfPrimary(s);
}

void setCpuAccessHook(std::function<void(Surface)> hook) { cpuAccessHook() = std::move(hook); }

uint64_t cpuVersion(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  return o ? o->cpuVersion : 0;
}

void markSynced(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  if (!o) return;
  o->changedFrom = o->cpuVersion;
  o->changed = Rect{};
}

std::optional<Rect> changesSince(Surface s, uint64_t version) {
  SurfaceObj* o = surfaceObj(s);
  if (!o || o->changedFrom != version) return std::nullopt;
  return o->changed;
}

std::optional<uint16_t> uniformColour(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  return o && o->uniform ? std::optional(o->uniformColour) : std::nullopt;
}

Surface attachedZBuffer(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  return o ? o->zBuffer : Surface();
}

int zBufferDepth(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  return o && o->kind == SurfaceKind::ZBuffer ? o->depthBits : 0;
}

}  // namespace detail

namespace test {

Image pixels(Surface s) {
  Image img;
  SurfaceObj* o = surfaceObj(s);
  if (!o || o->kind == SurfaceKind::ZBuffer) return img;
  settle(o, false);
  o->writeWaiting();
  img.width = o->width;
  img.height = o->height;
  img.layout = o->layout;
  img.pixels.resize(static_cast<size_t>(o->width) * o->height);
  for (int y = 0; y < o->height; ++y)
    std::copy_n(&o->pixels[static_cast<size_t>(y) * o->pitchPixels], o->width, &img.pixels[static_cast<size_t>(y) * o->width]);
  return img;
}

bool locked(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  return o && o->locked;
}

std::optional<uint16_t> colorKey(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  return o ? o->colorKey : std::nullopt;
}

SurfaceKind kind(Surface s) {
  SurfaceObj* o = surfaceObj(s);
  return o ? o->kind : SurfaceKind::Offscreen;
}

int refCount(Surface s) { return surfaces().refCount(s.handle()); }

}  // namespace test

}  // namespace host
