// Internal to host/display: the surface objects behind the handles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/display/display.hpp"
#include "host/display/display_detail.hpp"
#include "host/system/handle.hpp"

namespace host::display_internal {

// A whole-surface fill not written yet. Row y has still to take `colour` everywhere while
// rows[y] is kWhole, and everywhere but the columns a blit wrote since (spans[kept[y].first] up
// to spans[kept[y].second], in order) while it is kAround.
struct WaitingFill {
  static constexpr uint8_t kNone = 0, kWhole = 1, kAround = 2;
  std::vector<uint8_t> rows;
  int count = 0;  // rows not kNone
  uint16_t colour = 0;
  std::vector<std::pair<uint32_t, uint32_t>> kept;
  std::vector<std::pair<int, int>> spans;  // emptied by each whole fill
};

// A blit whose output is still in the pixels: a source (an off-screen or texture surface at one
// version) blitted onto rows that all waited for a whole fill, or onto rows none of which waited,
// with nothing written over its rectangle since. The same blit onto those rows waiting whole again
// finds its pixels in place and only has to leave the fill waiting around its spans; onto rows
// waiting for nothing, it has nothing to do. It travels with the pixels.
struct BlitMemo {
  bool live = false;
  SurfaceHandle source;
  uint64_t sourceVersion = 0;
  Rect from, to;
  bool keyed = false;
  uint16_t key = 0;
  // The columns written, row after row: row to.top + i wrote spans[kept[i].first, kept[i].second).
  std::vector<std::pair<int, int>> spans;
  std::vector<std::pair<uint32_t, uint32_t>> kept;
  // The next row of the blit being remembered wrote columns left + [first, second) of each span.
  void addRow(int left, const std::pair<int, int>* rowSpans, size_t count) {
    const auto first = static_cast<uint32_t>(spans.size());
    for (size_t i = 0; i < count; ++i) spans.emplace_back(left + rowSpans[i].first, left + rowSpans[i].second);
    kept.emplace_back(first, static_cast<uint32_t>(spans.size()));
  }
  // The next row wrote the columns the row above did.
  void repeatRow() { kept.push_back(kept.back()); }
};

struct SurfaceObj {
  SurfaceKind kind = SurfaceKind::Offscreen;
  int width = 0;
  int height = 0;
  int pitchPixels = 0;
  PixelLayout layout = PixelLayout::Rgb565;
  std::vector<uint16_t> pixels;  // pitchPixels * height; empty for a Z-buffer
  bool locked = false;
  bool textOpen = false;
  std::optional<uint16_t> colorKey;
  int depthBits = 0;       // Z-buffer only
  Surface backBuffer;      // primary -> its back buffer (counted)
  Surface zBuffer;         // back buffer -> attached Z-buffer (counted)
  uint64_t cpuVersion = 0;
  // The CPU changes since version `changedFrom` lie inside `changed` (empty: none).
  uint64_t changedFrom = 0;
  Rect changed;
  bool uniform = false;  // the last change filled the whole surface with `uniformColour`
  uint16_t uniformColour = 0;
  // A source's runs of pixels other than the colour key, row by row over the whole width, for
  // key `runsKey` (when `runsKnown`) at `cpuVersion` `runsVersion`, the version last blitted with
  // the key (kept for sprites blitted each frame).
  bool runsKnown = false;
  uint16_t runsKey = 0;
  uint64_t runsVersion = 0;
  std::vector<uint32_t> runsFrom;  // height + 1 offsets into `runs`
  std::vector<std::pair<int, int>> runs;
  // A whole-surface fill not written yet (the frame's clear, which the frame mostly covers or
  // nobody reads before the next one). It travels with the pixels when a deferred copy settles.
  WaitingFill waiting;
  // The blits that can be repeated without writing (a few, kept from frame to frame).
  static constexpr size_t kMemos = 4;
  BlitMemo memos[kMemos];
  // Counts a CPU change of the pixels inside `r`.
  void noteChange(const Rect& r);
  // Writes the waiting fill into rows [top, bottom) (before they are read or partly written).
  void writeWaiting(int top, int bottom);
  void writeWaiting() { writeWaiting(0, height); }
  // Row y is about to be written at columns left + [first, second) of each span (in order, not
  // overlapping): the fill still waits for the rest of the row.
  void writeWaitingAround(int y, int left, const std::pair<int, int>* spans, size_t count);
  // The same for a row that repeats the row above it as the blit writing both left that one:
  // when the row above waits around exactly these spans (this blit's), this row shares them.
  void writeWaitingAroundAsAbove(int y, int left, const std::pair<int, int>* spans, size_t count);
  // Rows [top, bottom) are about to be overwritten whole: their waiting fill is dropped.
  void dropWaiting(int top, int bottom);
  // Whether every row in [top, bottom) is in `state` (kWhole: waits for the whole fill with
  // nothing written since; kNone: waits for nothing).
  bool rowsAre(uint8_t state, int top, int bottom) const;
  // Pixels inside `r` are about to be written: the blits whose rectangle meets it are forgotten.
  void forgetBlits(const Rect& r);
  void forgetBlits() { forgetBlits(Rect{0, 0, width, height}); }
  // A blit about to be made onto rows that all wait whole or all wait for nothing, its rows added
  // as it goes; it counts once the blit is made (live).
  BlitMemo& startMemo(SurfaceHandle source, uint64_t version, const Rect& from, const Rect& to, bool keyed, uint16_t key);
  // Repeats a remembered blit onto rows that all wait whole (`waitWhole`) or all wait for nothing;
  // false when none matches.
  bool repeatBlit(SurfaceHandle source, uint64_t version, const Rect& from, const Rect& to, bool keyed, uint16_t key,
                  bool waitWhole);
  ~SurfaceObj();
};

ObjectPool<SurfaceObj, SurfaceTag>& surfaces();
SurfaceObj* surfaceObj(Surface s);

// A new surface in the display format; pixels zeroed; the locked pitch carries the padding
// the start options ask for.
Surface makeSurface(SurfaceKind kind, int width, int height);

// Brings a deferred whole copy from or to this surface's pixels about before they are used;
// `overwritesAll`: the caller replaces every pixel next, so a source may hand its pixels over.
void settle(SurfaceObj* o, bool overwritesAll);
void dropDeferredCopy();

// The primary that presentation shows (the latest one created and still alive).
void setCurrentPrimary(Surface primary);
void presentIfPrimary(Surface s);
// Whether a change of the surface's pixels is presented at once (the current primary).
bool presentsChanges(Surface s);
// Before a surface's pixels change without a present (lock) or go (destruction): the last
// presented image is taken from them first when they still are it.
void beforePixelsChange(const SurfaceObj* o);
void resetPresentation();
void setExclusive(bool on);
// The real backend's default presenter (SDL renderer on the game window).
std::unique_ptr<detail::Presenter> makeSdlPresenter();
void recordPresentArea(const test::PresentArea& area);

}  // namespace host::display_internal
