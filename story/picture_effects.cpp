// The transition effects on the canvas (record 0): colour morph, dissolve out, dissolve in.
//
// All arithmetic is per channel on the channel's bits left in place (pixel & mask), in signed
// integers so that a step toward black clamps at 0 instead of wrapping. When the canvas cannot
// be locked, or a picture has no packed copy, a call skips its pixel work but still counts, so
// the effect ends on schedule and the scene never hangs.
#include <algorithm>
#include <cstring>

#include "host/system/clock.hpp"
#include "story/picture_deps.hpp"
#include "story/pictures.hpp"

namespace {

constexpr int kPixelsPerPicture = kPictureWidth * kPictureHeight;

struct MorphState {
  bool running = false;
  int counter = 0;
  int step[3] = {};
};

struct DissolveState {
  bool running = false;
  int counter = 0;
  int bandTop = 0;
  int bandBottom = 0;
  int step[3] = {};
  int lineOn[kPictureHeight] = {};
  int lineLeft[kPictureHeight] = {};
  int lineRight[kPictureHeight] = {};
};

MorphState s_Morph;
DissolveState s_DissolveOut;
DissolveState s_DissolveIn;

// Steps scaled so that every channel moves by the same share of its range per call.
void ScaleSteps(int out[3], int r, int g, int b) {
  const unsigned m = Min3(g_PixelFormat.bits[0], g_PixelFormat.bits[1], g_PixelFormat.bits[2]);
  const int in[3] = {r, g, b};
  for (int c = 0; c < 3; ++c) out[c] = in[c] << (g_PixelFormat.bits[c] - m);
}

// The canvas locked for one call; pixel(x, y) walks it with the pitch the lock reports.
class Canvas {
 public:
  Canvas() : surface_(g_Pictures[0].surface) {
    if (auto l = surface_.lock()) locked_ = *l;
  }
  ~Canvas() {
    if (locked_.pixels) surface_.unlock();
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ok() const { return locked_.pixels != nullptr && g_Pictures[0].pixels != nullptr; }
  uint16_t* row(int y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(locked_.pixels) + y * locked_.pitchBytes);
  }
  void fromPacked(const uint16_t* packed) {
    for (int y = 0; y < kPictureHeight; ++y)
      std::memcpy(row(y), packed + y * kPictureWidth, kPictureWidth * sizeof(uint16_t));
  }
  // Record 0's packed copy follows the canvas after every change.
  void toRecordZero() {
    for (int y = 0; y < kPictureHeight; ++y)
      std::memcpy(g_Pictures[0].pixels + y * kPictureWidth, row(y), kPictureWidth * sizeof(uint16_t));
  }

 private:
  host::Surface surface_;
  host::LockedPixels locked_;
};

const uint16_t* PackedOf(int pic) {
  return pic >= 0 && pic < kPictureCount ? g_Pictures[pic].pixels : nullptr;
}

// One channel moved toward a goal by delta, never past it.
int Toward(int v, int goal, int delta) {
  if (v < goal) return std::min(v + delta, goal);
  if (v > goal) return std::max(v - delta, goal);
  return goal;
}

using PixelOp = uint16_t (*)(uint16_t p, uint16_t q, const int step[3]);

uint16_t Darken(uint16_t p, uint16_t, const int step[3]) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) {
    const int v = static_cast<int>(p & g_PixelFormat.mask[c]) - (step[c] << g_PixelFormat.shift[c]);
    sum += v < 1 ? 0 : v;
  }
  return static_cast<uint16_t>(sum);
}

uint16_t Lighten(uint16_t p, uint16_t, const int step[3]) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) {
    const int mask = static_cast<int>(g_PixelFormat.mask[c]);
    sum += std::min(static_cast<int>(p & mask) + (step[c] << g_PixelFormat.shift[c]), mask);
  }
  return static_cast<uint16_t>(sum);
}

// From black: up toward the picture's channel, never above it.
uint16_t RiseToward(uint16_t p, uint16_t q, const int step[3]) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) {
    const int mask = static_cast<int>(g_PixelFormat.mask[c]);
    sum += std::min(static_cast<int>(p & mask) + (step[c] << g_PixelFormat.shift[c]), static_cast<int>(q & mask));
  }
  return static_cast<uint16_t>(sum);
}

// From white: down toward the picture's channel, never below it.
uint16_t FallToward(uint16_t p, uint16_t q, const int step[3]) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) {
    const int mask = static_cast<int>(g_PixelFormat.mask[c]);
    sum += std::max(static_cast<int>(p & mask) - (step[c] << g_PixelFormat.shift[c]), static_cast<int>(q & mask));
  }
  return static_cast<uint16_t>(sum);
}

// Applies op to row[x0, x1), q being the goal row's pixel, or the pixel itself without a goal
// row; made once per op, so that the op is worked inline.
using SpanOp = void (*)(uint16_t* row, const uint16_t* goalRow, int x0, int x1, const int step[3]);

template <PixelOp op>
void ApplySpan(uint16_t* row, const uint16_t* goalRow, int x0, int x1, const int step[3]) {
  if (goalRow) {
    for (int x = x0; x < x1; ++x) row[x] = op(row[x], goalRow[x], step);
  } else {
    for (int x = x0; x < x1; ++x) row[x] = op(row[x], row[x], step);
  }
}

void StartDissolve(DissolveState& s, int stepR, int stepG, int stepB, int top0, int bottom0) {
  std::fill(std::begin(s.lineOn), std::end(s.lineOn), 0);
  std::fill(std::begin(s.lineLeft), std::end(s.lineLeft), 0);
  std::fill(std::begin(s.lineRight), std::end(s.lineRight), 0);
  s.bandTop = top0;
  s.bandBottom = bottom0;
  s.counter = 0;
  ScaleSteps(s.step, stepR, stepG, stepB);
}

// One call of a dissolve after its start: grows the band, switches rows on, applies op to each
// row's span (q is the goal picture's pixel, or the pixel itself when there is none); no op
// leaves the pixels as they are.
void DissolveStep(DissolveState& s, Canvas& canvas, const uint16_t* goal, SpanOp op, int left0, int right0,
                  int topGrow, int leftGrow, int bottomGrow, int rightGrow, int randDiv, int allOnAt) {
  ++s.counter;
  s.bandTop = std::max(s.bandTop - topGrow, 0);
  s.bandBottom = std::min(s.bandBottom + bottomGrow, kPictureHeight);
  for (int y = std::max(s.bandTop, 0); y < s.bandBottom; ++y) {
    if (s.counter >= allOnAt) {
      s.lineOn[y] = 1;
      s.lineLeft[y] = 0;
      s.lineRight[y] = kPictureWidth;
    }
    if (s.lineOn[y] == 1) {
      s.lineRight[y] = std::min(s.lineRight[y] + rightGrow, kPictureWidth);
      s.lineLeft[y] = std::max(s.lineLeft[y] - leftGrow, 0);
    } else {
      s.lineLeft[y] = left0;
      s.lineRight[y] = right0;
      if (host::random15() % randDiv == 0) s.lineOn[y] = 1;
    }
    if (!canvas.ok() || !op) continue;
    uint16_t* row = canvas.row(y);
    const uint16_t* goalRow = goal ? goal + y * kPictureWidth : nullptr;
    op(row, goalRow, std::max(s.lineLeft[y], 0), std::min(s.lineRight[y], kPictureWidth), s.step);
  }
  if (canvas.ok()) canvas.toRecordZero();
}

}  // namespace

unsigned Min3(unsigned a, unsigned b, unsigned c) {
  if (a <= b && a <= c) return a;
  if (b <= a && b <= c) return b;
  return c;
}

int MorphPicture(int target, int source, int speed) {
  MorphState& s = s_Morph;
  if (!s.running) {
    s.running = true;
    s.counter = 0;
    Canvas canvas;
    if (canvas.ok() && PackedOf(source)) {
      canvas.fromPacked(PackedOf(source));
      canvas.toRecordZero();
    }
    ScaleSteps(s.step, speed, speed, speed);
  }
  {
    Canvas canvas;
    const uint16_t* goal = PackedOf(target);
    if (canvas.ok() && goal) {
      for (int y = 0; y < kPictureHeight; ++y) {
        uint16_t* row = canvas.row(y);
        for (int x = 0; x < kPictureWidth; ++x) {
          const uint16_t q = goal[y * kPictureWidth + x];
          int sum = 0;
          for (int c = 0; c < 3; ++c) {
            const int mask = static_cast<int>(g_PixelFormat.mask[c]);
            sum += Toward(row[x] & mask, q & mask, s.step[c] << g_PixelFormat.shift[c]);
          }
          row[x] = static_cast<uint16_t>(sum);
        }
      }
      canvas.toRecordZero();
    }
  }
  ++s.counter;
  if (s.counter <= 32 / speed) return 1;
  s.running = false;
  return 0;
}

int DissolveOutPicture(int dir, int pic, int stepR, int stepG, int stepB, int top0, int left0, int bottom0,
                       int right0, int topGrow, int leftGrow, int bottomGrow, int rightGrow, int randDiv,
                       int allOnAt) {
  DissolveState& s = s_DissolveOut;
  if (!s.running) {
    s.running = true;
    if (pic != 0) {
      Canvas canvas;
      if (canvas.ok() && PackedOf(pic)) {
        canvas.fromPacked(PackedOf(pic));
        canvas.toRecordZero();
      }
    }
    StartDissolve(s, stepR, stepG, stepB, top0, bottom0);
  }
  Canvas canvas;
  DissolveStep(s, canvas, nullptr, dir == 0 ? ApplySpan<Darken> : ApplySpan<Lighten>, left0, right0, topGrow, leftGrow, bottomGrow,
               rightGrow, randDiv, allOnAt);
  if (s.counter <= allOnAt + 60) return 1;
  s.running = false;
  return 0;
}

int DissolveInPicture(int dir, int pic, int stepR, int stepG, int stepB, int top0, int left0, int bottom0,
                      int right0, int topGrow, int leftGrow, int bottomGrow, int rightGrow, int randDiv,
                      int allOnAt) {
  DissolveState& s = s_DissolveIn;
  if (!s.running) {
    s.running = true;
    if (pic != 0) {
      Canvas canvas;
      if (canvas.ok()) {
        const uint16_t white = static_cast<uint16_t>(g_PixelFormat.mask[0] + g_PixelFormat.mask[1] + g_PixelFormat.mask[2]);
        for (int y = 0; y < kPictureHeight; ++y) std::fill_n(canvas.row(y), kPictureWidth, dir == 0 ? 0 : white);
        canvas.toRecordZero();
      }
    }
    StartDissolve(s, stepR, stepG, stepB, top0, bottom0);
  }
  Canvas canvas;
  const uint16_t* goal = PackedOf(pic);
  // A picture without a packed copy leaves the canvas as it is.
  DissolveStep(s, canvas, goal, goal ? (dir == 0 ? ApplySpan<RiseToward> : ApplySpan<FallToward>) : nullptr, left0, right0, topGrow,
               leftGrow, bottomGrow, rightGrow, randDiv, allOnAt);
  if (s.counter <= allOnAt + 32) return 1;
  s.running = false;
  return 0;
}

void ResetPictureEffects() {
  s_Morph = MorphState{};
  s_DissolveOut = DissolveState{};
  s_DissolveIn = DissolveState{};
}
