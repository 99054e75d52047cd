// Blit, stretch, colour key and fill against expected pixels, in both pixel layouts and with
// padded and unpadded pitches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "host/display/display.hpp"
#include "host/display/display_detail.hpp"
#include "host/system/testing.hpp"

namespace {

using host::Rect;
using host::Surface;

// Checks surface operations by drawing with blit, fill or direct writes, reading the pixels back
// and comparing them with values listed by hand or worked out by a plain model in the test. Each
// Setup test runs once per pair of pixel layout and pitch padding; SetUp restarts the headless
// host with that pair before it creates the display, so the surfaces are made under those options.
// The table tests build new surfaces for each case and release them at its end, so that one case
// does not draw on another's pixels. pattern gives neighbouring pixels different values, which
// makes a shifted or repeated pixel visible.
struct Setup : testing::TestWithParam<std::tuple<host::PixelLayout, int>> {
  void SetUp() override {
    host::StartOptions o;
    o.pixels = std::get<0>(GetParam());
    o.pitchPaddingBytes = std::get<1>(GetParam());
    host::test::restart(host::Backend::Headless, o);
    display = host::Display::create();
  }
  // A w x h surface whose pixel (x, y) holds 100*y + x + 1 (never 0).
  Surface pattern(int w, int h) {
    Surface s = *display.createOffscreen(w, h, host::MemoryHint::System);
    auto px = s.lock();
    // The pitch is in bytes and the pixels are 16 bits wide, so half the pitch is the step between
    // rows. With a pitch of 14 bytes a row takes 7 pixels, and pixel (2, 1) of a 4-wide surface
    // lies at index 9 and holds 103.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px->pixels[y * px->pitchBytes / 2 + x] = static_cast<uint16_t>(100 * y + x + 1);
    s.unlock();
    return s;
  }
  host::Display display;
};

TEST_P(Setup, PitchDescribesRowsAndPaddingIsNeverDrawn) {
  Surface s = *display.createOffscreen(5, 3, host::MemoryHint::System);
  auto d = s.describe();
  ASSERT_TRUE(d);
  // Five pixels take 10 bytes. With a padding of 3 the pitch must be at least 13, and as it must
  // also be even, at least 14.
  EXPECT_GE(d->pitchBytes, 10 + std::get<1>(GetParam()));
  EXPECT_EQ(d->pitchBytes % 2, 0);
  auto px = s.lock();
  ASSERT_TRUE(px);
  EXPECT_EQ(px->pitchBytes, d->pitchBytes);
  // A surface has one lock at a time, and while it is held a fill fails instead of writing under
  // the holder's pointer. The fill after unlock shows that the refusals leave the surface usable.
  EXPECT_FALSE(s.lock()) << "a second lock";
  EXPECT_EQ(s.fill(std::nullopt, 1), host::Status::Failed) << "fill while locked";
  s.unlock();
  ASSERT_TRUE(host::ok(s.fill(std::nullopt, 0x1234)));
  // Starts at byte 10, just past the fifth pixel, and walks to the end of the pitch. With a pitch
  // of 16 it reads indexes 5, 6 and 7 of each row, which must still be 0 after the whole fill.
  // With a pitch of 10 there is nothing to walk.
  px = s.lock();
  for (int y = 0; y < 3; ++y)
    for (int b = 10; b < px->pitchBytes; b += 2) EXPECT_EQ(px->pixels[y * px->pitchBytes / 2 + b / 2], 0) << "padding";
  s.unlock();
}

TEST_P(Setup, BlitTable) {
  struct Case {
    const char* name;
    // An empty rectangle option stands for the whole surface. Rectangles are left, top, right,
    // bottom, with right and bottom outside: {2, 0, 4, 1} is two pixels wide and one high.
    std::optional<Rect> dst, src;
    unsigned flags;
    // Set on the source when present, but it takes effect only if flags has BlitKeySource; one
    // case sets a key without the flag to hold that apart.
    std::optional<uint16_t> key;
    // expected destination (4x4, all 0 except where the list says)
    std::vector<std::tuple<int, int, uint16_t>> expect;
  };
  // In the first case source pixels (2, 0) and (3, 0), holding 3 and 4, land at (1, 1) and (2, 1).
  // In the last one the row 1, 2 doubles to 1, 1, 2, 2, and key 1 drops the first two, so only x =
  // 2 and x = 3 are written.
  const std::vector<Case> cases = {
      {"copy sub-rectangle", Rect{1, 1, 3, 2}, Rect{2, 0, 4, 1}, 0, {}, {{1, 1, 3}, {2, 1, 4}}},
      {"stretch 2x2 up to 4x4", std::nullopt, Rect{0, 0, 2, 2}, 0, {},
       {{0, 0, 1}, {1, 0, 1}, {2, 0, 2}, {3, 0, 2}, {0, 1, 1}, {1, 1, 1}, {2, 1, 2}, {3, 1, 2},
        {0, 2, 101}, {1, 2, 101}, {2, 2, 102}, {3, 2, 102}, {0, 3, 101}, {1, 3, 101}, {2, 3, 102}, {3, 3, 102}}},
      {"shrink 4x4 to 2x2 takes every other pixel", Rect{0, 0, 2, 2}, std::nullopt, 0, {},
       {{0, 0, 1}, {1, 0, 3}, {0, 1, 201}, {1, 1, 203}}},
      {"key skips the key colour", Rect{0, 0, 2, 1}, Rect{0, 0, 2, 1}, host::BlitKeySource, 2, {{0, 0, 1}}},
      {"key ignored without the flag", Rect{0, 0, 2, 1}, Rect{0, 0, 2, 1}, host::BlitWait, 2, {{0, 0, 1}, {1, 0, 2}}},
      {"key tested on the sampled source pixel when stretching", Rect{0, 0, 4, 1}, Rect{0, 0, 2, 1},
       host::BlitKeySource, 1, {{2, 0, 2}, {3, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface src = pattern(4, 4);
    if (c.key) src.setColorKey(*c.key);
    // A new surface is expected to read as 0, and pattern never holds 0, so a pixel the blit
    // should have left alone cannot pass for a copied one.
    Surface dst = *display.createOffscreen(4, 4, host::MemoryHint::System);
    ASSERT_EQ(dst.blit(c.dst, src, c.src, c.flags), host::Status::Ok);
    auto img = host::test::pixels(dst);
    std::vector<uint16_t> want(16, 0);
    // The read-back image has no padding: pixel (x, y) of the 4-wide picture is at y * 4 + x.
    for (auto [x, y, v] : c.expect) want[y * 4 + x] = v;
    EXPECT_EQ(img.pixels, want);
    host::release(src);
    host::release(dst);
  }
}

// Larger blits against the rule written out pixel by pixel: destination (x, y) of a w x h
// destination rectangle takes source (x * sw / w, y * sh / h), rounded down, unless keyed out.
TEST_P(Setup, BlitsOfEveryScaleFollowTheNearestPixelRule) {
  struct Case {
    const char* name;
    Rect dst, src;
    bool keyed;
  };
  // The ratios cover equal size, whole multiples, uneven steps up and down, and a change in one
  // direction only, each from or to inner corners as well as the full surface. A new case must
  // keep both rectangles within 40 x 30, because the model below indexes its vectors without a
  // check.
  const Case cases[] = {
      {"unscaled whole width", Rect{0, 0, 40, 30}, Rect{0, 0, 40, 30}, false},
      {"unscaled keyed", Rect{0, 0, 40, 30}, Rect{0, 0, 40, 30}, true},
      {"unscaled offset to the far edges", Rect{13, 11, 40, 30}, Rect{0, 3, 27, 22}, false},
      {"unscaled keyed from the far corner", Rect{0, 0, 9, 7}, Rect{31, 23, 40, 30}, true},
      {"one pixel", Rect{39, 29, 40, 30}, Rect{0, 0, 1, 1}, false},
      {"wider only", Rect{0, 0, 40, 10}, Rect{5, 5, 18, 15}, false},
      {"taller only", Rect{3, 0, 16, 30}, Rect{0, 0, 13, 7}, true},
      {"up by an odd ratio", Rect{1, 2, 38, 29}, Rect{4, 4, 11, 13}, false},
      {"up by an odd ratio, keyed", Rect{1, 2, 38, 29}, Rect{4, 4, 11, 13}, true},
      {"down by an odd ratio", Rect{2, 2, 9, 5}, Rect{0, 0, 40, 30}, false},
      {"down by an odd ratio, keyed", Rect{2, 2, 9, 5}, Rect{1, 1, 38, 29}, true},
      {"down to one column", Rect{20, 0, 21, 30}, Rect{0, 0, 40, 30}, true},
      {"one source pixel over everything", Rect{0, 0, 40, 30}, Rect{7, 7, 8, 8}, false},
      {"twice the size from an odd corner", Rect{1, 1, 39, 29}, Rect{7, 3, 26, 17}, false},
      {"twice the size, keyed", Rect{0, 0, 40, 30}, Rect{3, 5, 23, 20}, true},
      {"twice as wide only, keyed", Rect{0, 3, 40, 13}, Rect{11, 0, 31, 10}, true},
      {"three times the size, keyed", Rect{2, 0, 38, 30}, Rect{1, 1, 13, 11}, true},
  };
  const int w = 40, h = 30;
  const uint16_t key = 3;  // x + y*7 == 3 somewhere on most rows
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface src = *display.createOffscreen(w, h, host::MemoryHint::System);
    auto px = src.lock();
    // An unpadded copy of the source, written alongside the surface, so that the model does not
    // depend on reading that surface back.
    std::vector<uint16_t> source(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Values run from 0 to 10 and shift by seven from row to row, so a row or column taken one
        // off shows up. The key 3 falls at x = 3 in row 0 and at x = 7 in row 1, as (7 + 7) % 11
        // is 3. Both fill colours lie outside this range.
        source[y * w + x] = static_cast<uint16_t>((x + 7 * y) % 11);
        px->pixels[y * px->pitchBytes / 2 + x] = source[y * w + x];
      }
    src.unlock();
    if (c.keyed) src.setColorKey(key);
    Surface dst = *display.createOffscreen(w, h, host::MemoryHint::System);
    // The destination is filled whole first (a fill not yet written when the blit comes); the
    // second round blits the unchanged keyed source again from what it kept of the first.
    for (const uint16_t fill : {0xBEEF, 0x1234}) {
      SCOPED_TRACE(fill);
      ASSERT_EQ(dst.fill(std::nullopt, fill), host::Status::Ok);
      ASSERT_EQ(dst.blit(c.dst, src, c.src, c.keyed ? host::BlitKeySource : 0u), host::Status::Ok);
      std::vector<uint16_t> want(static_cast<size_t>(w) * h, fill);
      const int dw = c.dst.width(), dh = c.dst.height(), sw = c.src.width(), sh = c.src.height();
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
          // Multiplies before dividing, since the ratio alone would round to a whole number. For
          // "up by an odd ratio", 7 source columns spread over 37: the last one, x = 36, takes 4 +
          // 36 * 7 / 37 = 10, the last column inside the source rectangle.
          const uint16_t v = source[(c.src.top + y * sh / dh) * w + c.src.left + x * sw / dw];
          // Without keying, a source value of 3 is copied like any other; with it, the fill stays
          // visible there.
          if (!c.keyed || v != key) want[(c.dst.top + y) * w + c.dst.left + x] = v;
        }
      EXPECT_EQ(host::test::pixels(dst).pixels, want);
    }
    host::release(src);
    host::release(dst);
  }
}

// A whole copy between surfaces of one size leaves two independent pictures, whatever touches
// either of them next.
TEST_P(Setup, AWholeCopyStaysApartFromItsSourceWhateverComesNext) {
  // Keeps the pattern's pixels as plain numbers before any case runs, so the expected picture
  // shares nothing with the surfaces under test.
  Surface reference = pattern(4, 3);
  const std::vector<uint16_t> original = host::test::pixels(reference).pixels;
  host::release(reference);
  struct Case {
    const char* name;
    std::function<void(Surface& src, Surface& dst)> next;
    // The pattern has 1 at (0, 0) and the steps write 7, so 1 means untouched and 7 means changed.
    uint16_t srcFirst, dstFirst;  // pixel (0, 0) afterwards
    bool dstWhole = false;        // every destination pixel is dstFirst
  };
  const Case cases[] = {
      {"source filled whole", [](Surface& src, Surface&) { src.fill(std::nullopt, 7); }, 7, 1},
      {"source filled in part", [](Surface& src, Surface&) { src.fill(Rect{0, 0, 1, 1}, 7); }, 7, 1},
      {"destination filled whole", [](Surface&, Surface& dst) { dst.fill(std::nullopt, 7); }, 1, 7, true},
      {"source locked and written",
       [](Surface& src, Surface&) {
         src.lock()->pixels[0] = 7;
         src.unlock();
       },
       7, 1},
      {"destination locked and written",
       [](Surface&, Surface& dst) {
         dst.lock()->pixels[0] = 7;
         dst.unlock();
       },
       1, 7},
      {"source copied over from elsewhere",
       [this](Surface& src, Surface&) {
         // The third surface is released as soon as it has been copied, so the source must still
         // show 7 once the surface it came from is gone.
         Surface other = *display.createOffscreen(4, 3, host::MemoryHint::System);
         other.fill(std::nullopt, 7);
         src.blit(std::nullopt, other, std::nullopt, 0);
         host::release(other);
       },
       7, 1},
      {"source released",
       [](Surface& src, Surface&) {
         // The copy in the destination must outlive its source. The parameter is a reference, so
         // the loop's own handle becomes empty: the check of the source is skipped, the 0 in this
         // row is never compared, and the release at the end gets an empty handle.
         host::release(src);
         src = Surface();
       },
       0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface src = pattern(4, 3);
    Surface dst = *display.createOffscreen(4, 3, host::MemoryHint::System);
    ASSERT_EQ(dst.blit(std::nullopt, src, std::nullopt, host::BlitWait), host::Status::Ok);
    c.next(src, dst);
    // For the whole fill of the destination this gives twelve times 7. Otherwise it is the
    // original picture, with (0, 0) replaced by what the case names.
    std::vector<uint16_t> want = c.dstWhole ? std::vector<uint16_t>(original.size(), c.dstFirst) : original;
    want[0] = c.dstFirst;
    EXPECT_EQ(host::test::pixels(dst).pixels, want);
    if (src) {
      auto s = host::test::pixels(src);
      EXPECT_EQ(s.at(0, 0), c.srcFirst);
      // A first pixel of 1 marks the cases that leave the source alone, and there the whole
      // picture is compared. In the others only (0, 0) is checked.
      if (c.srcFirst == 1) {
        EXPECT_EQ(s.pixels, original);
      }
    }
    host::release(src);
    host::release(dst);
  }
}

// A keyed sprite blitted frame after frame: each blit shows the source's pixels and key as they
// are then, whatever changed them between blits.
TEST_P(Setup, AKeyedSourceBlittedAgainShowsItsLatestPixels) {
  struct Case {
    const char* name;
    std::function<void(Surface& src)> change;
  };
  const Case cases[] = {
      {"nothing", [](Surface&) {}},
      {"a keyed pixel written",
       [](Surface& src) {
         // Pixel (0, 0) held the key 3 and was see-through; with 9 it has to appear from this
         // frame on.
         src.lock()->pixels[0] = 9;
         src.unlock();
       }},
      {"an opaque pixel keyed", [](Surface& src) { src.fill(Rect{2, 1, 3, 2}, 3); }},
      {"another key", [](Surface& src) { src.setColorKey(5); }},
      {"copied over from elsewhere",
       [this](Surface& src) {
         // The top row becomes all key colour and the other rows have no 3 in them. The source's
         // own key must stay 3 through the copy, or that row would be drawn.
         Surface other = pattern(6, 4);
         other.fill(Rect{0, 0, 6, 1}, 3);
         src.blit(std::nullopt, other, std::nullopt, 0);
         host::release(other);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface src = *display.createOffscreen(6, 4, host::MemoryHint::System);
    auto px = src.lock();
    // Gives 3 to 6, so row 0 reads 3, 4, 5, 6, 3, 4 and is see-through at x = 0 and x = 4. The
    // destination is filled with 1, which is not among these values, so a skipped pixel can be
    // told from a drawn one.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) px->pixels[y * px->pitchBytes / 2 + x] = static_cast<uint16_t>((x + 2 * y) % 4 + 3);
    src.unlock();
    src.setColorKey(3);
    Surface dst = *display.createOffscreen(12, 8, host::MemoryHint::System);
    // Unscaled, stretched and shrunk, from inner rectangles (destination, source).
    const std::pair<Rect, Rect> blits[] = {
        {Rect{0, 0, 6, 4}, Rect{0, 0, 6, 4}}, {Rect{6, 4, 10, 7}, Rect{1, 1, 5, 4}}, {Rect{0, 4, 6, 8}, Rect{2, 0, 5, 2}}};
    // Frames 0 to 2 repeat the same blits, so anything kept from one blit to the next has been in
    // use before the change. The change comes at the start of frame 3, ahead of its fill and
    // blits.
    for (int frame = 0; frame < 4; ++frame) {
      if (frame == 3) c.change(src);
      ASSERT_EQ(dst.fill(std::nullopt, 1), host::Status::Ok);
      for (auto [to, from] : blits)
        ASSERT_EQ(dst.blit(to, src, from, host::BlitKeySource), host::Status::Ok);
      // Read after the blits, so the model works from the source as it stands in this frame,
      // changes included.
      const host::test::Image source = host::test::pixels(src), got = host::test::pixels(dst);
      // Depends on the case's name: if "another key" is renamed in the table but not here, frame 3
      // is compared with the wrong key.
      const uint16_t key = frame == 3 && std::string(c.name) == "another key" ? 5 : 3;
      std::vector<uint16_t> want(12 * 8, 1);
      for (auto [to, from] : blits)
        for (int y = 0; y < to.height(); ++y)
          for (int x = 0; x < to.width(); ++x) {
            // The third pair doubles a 3 x 2 area to 6 x 4: its column 5 samples 2 + 5 * 3 / 6 =
            // 4.
            const uint16_t v = source.at(from.left + x * from.width() / to.width(), from.top + y * from.height() / to.height());
            if (v != key) want[(to.top + y) * 12 + to.left + x] = v;
          }
      EXPECT_EQ(got.pixels, want) << "frame " << frame;
    }
    host::release(src);
    host::release(dst);
  }
}

// A whole fill reads back as its colour wherever it is read next, whatever partly covers it,
// copies it away or replaces it.
TEST_P(Setup, AWholeFillShowsWhereverItIsReadNext) {
  struct Case {
    const char* name;
    // Runs once s has been filled with 7, while the other surface still holds the pattern. It may
    // change both, and no status it gets is checked, so a refused call shows only as wrong pixels.
    std::function<void(Surface& s, Surface& other)> next;
    std::vector<uint16_t> want;       // the filled surface afterwards, 4 x 3
    // Left empty, it means the other surface is not compared; it does not mean that surface is
    // expected to be blank.
    std::vector<uint16_t> wantOther;  // the other surface afterwards (4 x 3), when checked
  };
  const Case cases[] = {
      {"nothing", [](Surface&, Surface&) {}, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {}},
      {"one pixel filled", [](Surface& s, Surface&) { s.fill(Rect{1, 1, 2, 2}, 5); },
       {7, 7, 7, 7, 7, 5, 7, 7, 7, 7, 7, 7}, {}},
      {"one whole row filled", [](Surface& s, Surface&) { s.fill(Rect{0, 2, 4, 3}, 5); },
       {7, 7, 7, 7, 7, 7, 7, 7, 5, 5, 5, 5}, {}},
      {"a keyed sprite stretched over part",
       [](Surface& s, Surface& other) {
         // The source row holds 1 and 2 (keyed): the left half of two rows takes 1.
         other.setColorKey(2);
         s.blit(Rect{0, 1, 4, 3}, other, Rect{0, 0, 2, 1}, host::BlitKeySource);
       },
       {7, 7, 7, 7, 1, 1, 7, 7, 1, 1, 7, 7}, {1, 2, 3, 4, 101, 102, 103, 104, 201, 202, 203, 204}},
      {"a keyed sprite, then another over the same row",
       [](Surface& s, Surface& other) {
         other.setColorKey(2);
         s.blit(Rect{0, 1, 4, 3}, other, Rect{0, 0, 2, 1}, host::BlitKeySource);
         // 2 (keyed) and 3 doubled: only the right half of row 1 takes 3.
         s.blit(Rect{0, 1, 4, 2}, other, Rect{1, 0, 3, 1}, host::BlitKeySource);
       },
       {7, 7, 7, 7, 1, 1, 3, 3, 1, 1, 7, 7}, {}},
      {"a keyed sprite, then another over its lower row",
       [](Surface& s, Surface& other) {
         // The second sprite doubles source pixels 2 and 3 over row 2 only. The 2 is keyed, so the
         // left half keeps the first sprite's 1, 1 and the right half takes 3, 3. Row 1 must keep
         // what the first sprite drew there.
         other.setColorKey(2);
         s.blit(Rect{0, 1, 4, 3}, other, Rect{0, 0, 2, 1}, host::BlitKeySource);
         s.blit(Rect{0, 2, 4, 3}, other, Rect{1, 0, 3, 1}, host::BlitKeySource);
       },
       {7, 7, 7, 7, 1, 1, 7, 7, 1, 1, 3, 3}, {}},
      {"a keyed sprite, then part of its row filled",
       [](Surface& s, Surface& other) {
         // The one-pixel fill hits (3, 2), a place the sprite left see-through. Its neighbour (2,
         // 2) must still show the 7 of the whole fill.
         other.setColorKey(2);
         s.blit(Rect{0, 1, 4, 3}, other, Rect{0, 0, 2, 1}, host::BlitKeySource);
         s.fill(Rect{3, 2, 4, 3}, 5);
       },
       {7, 7, 7, 7, 1, 1, 7, 7, 1, 1, 7, 5}, {}},
      {"a keyed sprite, then the whole picture copied elsewhere",
       [](Surface& s, Surface& other) {
         // The copy has to carry both layers, the fill and the sprite on it. The target is also
         // the surface the sprite was taken from, so what s shows may not change when that surface
         // is overwritten.
         other.setColorKey(2);
         s.blit(Rect{0, 1, 4, 3}, other, Rect{0, 0, 2, 1}, host::BlitKeySource);
         other.blit(std::nullopt, s, std::nullopt, 0);
       },
       {7, 7, 7, 7, 1, 1, 7, 7, 1, 1, 7, 7}, {7, 7, 7, 7, 1, 1, 7, 7, 1, 1, 7, 7}},
      {"a whole row copied in",
       [](Surface& s, Surface& other) { s.blit(Rect{0, 0, 4, 1}, other, Rect{0, 2, 4, 3}, 0); },
       {201, 202, 203, 204, 7, 7, 7, 7, 7, 7, 7, 7}, {}},
      {"a part copied out", [](Surface& s, Surface& other) { other.blit(Rect{1, 1, 3, 2}, s, Rect{2, 2, 4, 3}, 0); },
       {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {1, 2, 3, 4, 101, 7, 7, 104, 201, 202, 203, 204}},
      {"copied within itself", [](Surface& s, Surface&) { s.blit(Rect{0, 0, 2, 1}, s, Rect{2, 2, 4, 3}, 0); },
       {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {}},
      {"copied whole elsewhere, then filled again",
       [](Surface& s, Surface& other) {
         // The copy keeps 7 although the surface it came from is filled with 9 straight
         // afterwards.
         other.blit(std::nullopt, s, std::nullopt, 0);
         s.fill(std::nullopt, 9);
       },
       {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"copied whole elsewhere, which is then written",
       [](Surface& s, Surface& other) {
         // Writes to the copy in two ways. The blit within it puts its own 7 from (0, 0) on (3,
         // 0), which changes no value, and the fill then sets (0, 0) to 5. None of this may reach
         // s.
         other.blit(std::nullopt, s, std::nullopt, 0);
         other.blit(Rect{3, 0, 4, 1}, other, Rect{0, 0, 1, 1}, 0);
         other.fill(Rect{0, 0, 1, 1}, 5);
       },
       {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"replaced by a whole copy", [](Surface& s, Surface& other) { s.blit(std::nullopt, other, std::nullopt, 0); },
       {1, 2, 3, 4, 101, 102, 103, 104, 201, 202, 203, 204}, {}},
      {"replaced by a stretched copy", [](Surface& s, Surface& other) { s.blit(std::nullopt, other, Rect{0, 0, 2, 1}, 0); },
       {1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s = pattern(4, 3);
    Surface other = pattern(4, 3);
    ASSERT_EQ(s.fill(std::nullopt, 7), host::Status::Ok);
    c.next(s, other);
    EXPECT_EQ(host::test::pixels(s).pixels, c.want);
    if (!c.wantOther.empty()) {
      EXPECT_EQ(host::test::pixels(other).pixels, c.wantOther);
    }
    // Reads the same picture a second time through a lock, so the pixels the caller gets by
    // pointer must agree with the read-back above.
    auto px = s.lock();
    ASSERT_TRUE(px);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(px->pixels[y * px->pitchBytes / 2 + x], c.want[y * 4 + x]) << x << "," << y;
    s.unlock();
    host::release(s);
    host::release(other);
  }
}

TEST_P(Setup, FillAndRefusedRectangles) {
  Surface s = pattern(4, 3);
  // Covers columns 1 and 2 of rows 1 and 2, as right and bottom lie outside. The neighbours (0, 1)
  // and (3, 2) keep their pattern values 101 and 204.
  ASSERT_EQ(s.fill(Rect{1, 1, 3, 3}, 0xABCD), host::Status::Ok);
  auto img = host::test::pixels(s);
  EXPECT_EQ(img.at(0, 1), 101);
  EXPECT_EQ(img.at(1, 1), 0xABCD);
  EXPECT_EQ(img.at(2, 2), 0xABCD);
  EXPECT_EQ(img.at(3, 2), 204);
  Surface other = pattern(2, 2);
  // In order: no width, a negative left edge, a right edge past 4, left beyond right, and a bottom
  // edge past 3. A rectangle that does not fit is refused whole and not cut to the surface, be it
  // a fill area, a destination or a source.
  for (Rect bad : {Rect{0, 0, 0, 1}, Rect{-1, 0, 1, 1}, Rect{0, 0, 5, 1}, Rect{2, 2, 1, 3}, Rect{0, 0, 1, 4}}) {
    EXPECT_EQ(s.fill(bad, 1), host::Status::InvalidArgument);
    EXPECT_EQ(s.blit(bad, other, std::nullopt, 0), host::Status::InvalidArgument);
    EXPECT_EQ(other.blit(std::nullopt, s, bad, 0), host::Status::InvalidArgument);
  }
  EXPECT_EQ(host::test::pixels(s).at(0, 0), 1) << "refused operations change nothing";
}

TEST_P(Setup, OverlappingBlitWithinOneSurfaceReadsTheOriginal) {
  // The row 1, 2, 3, 4 moves right by one. Copying it in place from left to right would read
  // pixels already overwritten and give 1, 1, 1, 1.
  Surface s = pattern(4, 1);
  ASSERT_EQ(s.blit(Rect{1, 0, 4, 1}, s, Rect{0, 0, 3, 1}, 0), host::Status::Ok);
  EXPECT_EQ(host::test::pixels(s).pixels, (std::vector<uint16_t>{1, 1, 2, 3}));
}

// Frames as the game draws them, copied whole to the front at their end, which hands the back
// buffer the pixels of two frames before when it is next overwritten whole: either the back
// buffer filled whole, a keyed picture doubled onto it and a narrow one beside it on some of its
// rows (the game scene), or one picture stretched over all of it (the picture scenes). Whatever
// happens in frame 3, the last frame shows its own pictures (over its fill, or over the frame
// before) only, read once at the end (after frame 5, which drew on the pixels frame 3 did, and
// after frame 6).
TEST_P(Setup, PicturesBlittedFrameAfterFrameShowOnlyTheLastFrame) {
  const int w = 24, h = 16;
  struct Blit {
    Rect to, from;
    bool keyed;
  };
  struct Mode {
    const char* name;
    bool filled;
    std::vector<Blit> blits;  // the first one is the wide picture
  };
  // In the filled mode the wide picture doubles 10 x 6 to 20 x 12 on rows 1 to 12. The narrow one
  // keeps its width of 2, doubles its height and fills columns 22 and 23 of rows 8 to 13, right
  // next to the wide one. In the other mode the picture covers all 24 x 16 pixels, so it needs no
  // fill.
  const Mode modes[] = {
      {"filled, two keyed pictures", true,
       {{Rect{2, 1, 22, 13}, Rect{0, 0, 10, 6}, true}, {Rect{22, 8, 24, 14}, Rect{3, 2, 5, 5}, true}}},
      {"one picture over all of it", false, {{Rect{0, 0, w, h}, Rect{0, 0, 10, 6}, false}}},
  };
  // Pixels run from 3 to 7 with 3 as the key. The shift moves the pattern along: (0, 0) is 3 and
  // see-through with shift 0, but 4 and opaque with shift 1.
  auto makeSprite = [this](int shift) {
    Surface s = *display.createOffscreen(10, 6, host::MemoryHint::System);
    auto px = s.lock();
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) px->pixels[y * px->pitchBytes / 2 + x] = static_cast<uint16_t>((x + 2 * y + shift) % 5 + 3);
    s.unlock();
    s.setColorKey(3);
    return s;
  };
  using Step = std::function<void(Surface& back, Surface& front, Surface& sprite)>;
  // Each step may be left out; an empty one is tested for before it is called. lastWide changes
  // only the wide picture's rectangles, and only for the last frame.
  struct Case {
    const char* name;
    Step after;   // in frame 3, after its blits
    Step before;  // in frame 3, between the fill and the blits
    // The wide picture's rectangles in the last frame, from those of the others.
    std::function<void(Rect& to, Rect& from)> lastWide;
  };
  const Case cases[] = {
      {"nothing", nullptr},
      {"part of the picture filled", [](Surface& back, Surface&, Surface&) { back.fill(Rect{4, 3, 9, 5}, 9); }},
      {"rows across both pictures filled", [](Surface& back, Surface&, Surface&) { back.fill(Rect{0, 9, w, 11}, 9); }},
      {"the back buffer filled whole again", [](Surface& back, Surface&, Surface&) { back.fill(std::nullopt, 9); }},
      {"another picture over part of it",
       [this](Surface& back, Surface&, Surface&) {
         // Drawn unscaled and released at once, so the back buffer must hold these pixels without
         // the surface they came from.
         Surface other = pattern(3, 2);
         back.blit(Rect{5, 5, 8, 7}, other, std::nullopt, 0);
         host::release(other);
       }},
      {"the picture again unscaled over part of it",
       [](Surface& back, Surface&, Surface& sprite) { back.blit(Rect{0, 0, 10, 6}, sprite, std::nullopt, 0); }},
      {"copied within itself over the picture",
       [](Surface& back, Surface&, Surface&) { back.blit(Rect{0, 2, 8, 6}, back, Rect{14, 10, 22, 14}, 0); }},
      {"locked and written",
       [](Surface& back, Surface&, Surface&) {
         auto px = back.lock();
         for (int y = 0; y < h; ++y)
           for (int x = 0; x < w; ++x) px->pixels[y * px->pitchBytes / 2 + x] = 9;
         back.unlock();
       }},
      {"some rows written by the 3D side",
       [](Surface& back, Surface&, Surface&) {
         // The row index is counted from the top of the surface, not from row 10, and the pitch is
         // already in pixels, so it is not halved as after a lock. No unlock follows.
         auto px = host::detail::rawRows(back, 10, 12);
         for (int y = 10; y < 12; ++y)
           for (int x = 0; x < w; ++x) px->pixels[y * px->pitchPixels + x] = 9;
       }},
      {"all of it written by the 3D side",
       [](Surface& back, Surface&, Surface&) {
         // Writes all 24 x 16 pixels, leaving nothing of the earlier picture in view.
         auto px = host::detail::pixelsToOverwrite(back);
         for (int y = 0; y < h; ++y)
           for (int x = 0; x < w; ++x) px->pixels[y * px->pitchPixels + x] = 9;
       }},
      {"both read", [](Surface& back, Surface& front, Surface&) { host::test::pixels(back), host::test::pixels(front); }},
      {"the picture written",
       [](Surface&, Surface&, Surface& sprite) {
         // Row 2 had the key at x = 1 and x = 6. With 6 all along it, the row has no gaps any
         // more, which has to show from frame 4 on.
         auto px = sprite.lock();
         for (int x = 0; x < 10; ++x) px->pixels[2 * px->pitchBytes / 2 + x] = 6;
         sprite.unlock();
       }},
      {"the picture's key changed", [](Surface&, Surface&, Surface& sprite) { sprite.setColorKey(5); }},
      {"the picture made again with other pixels",
       [&makeSprite](Surface&, Surface&, Surface& sprite) {
         // The parameter is the loop's own handle, so later frames and the model both use the new
         // picture, whose pixels are shifted by one.
         host::release(sprite);
         sprite = makeSprite(1);
       }},
      {"read before the pictures and filled whole again", nullptr,
       [](Surface& back, Surface&, Surface&) {
         // The read makes the frame's fill visible before any picture is drawn. The second fill
         // uses 0x103, the colour frame 3 already had (0x100 + 3), so the expected image is the
         // same as without this step.
         host::test::pixels(back);
         back.fill(std::nullopt, 0x103);
       }},
      {"a picture at the left on some of its rows first, a pixel there filled, and filled whole again", nullptr,
       [](Surface& back, Surface&, Surface& sprite) {
         // Puts a 2 x 2 piece at the left edge, outside the wide picture, and a filled pixel on
         // it. The whole fill must wipe out both, since the pictures that follow do not cover
         // those columns.
         back.blit(Rect{0, 2, 2, 4}, sprite, Rect{1, 0, 3, 2}, host::BlitKeySource);
         back.fill(Rect{0, 2, 1, 3}, 9);
         back.fill(std::nullopt, 0x103);
       }},
      {"the last frame takes another part of the picture", nullptr, nullptr,
       [](Rect&, Rect& from) { from.bottom -= 1; }},
      {"the last frame puts it a row lower", nullptr, nullptr, [](Rect& to, Rect&) { to.top += 1; }},
  };
  for (const Mode& mode : modes) {
    // A frame's image as the model draws it: over `image` (or its fill), the blits by the nearest
    // pixel rule from the picture as it is now.
    auto draw = [&mode, w](std::vector<uint16_t>& image, const std::vector<Blit>& blits, uint16_t fill, Surface sprite) {
      // Without a fill the image keeps what it held, so the blits go over the previous frame.
      if (mode.filled) std::fill(image.begin(), image.end(), fill);
      // Reads pixels and key at the time of the call, so a picture changed in frame 3 is modelled
      // with its new contents. The key is read without a check, which relies on makeSprite having
      // set one.
      const host::test::Image source = host::test::pixels(sprite);
      const uint16_t key = *host::test::colorKey(sprite);
      for (const Blit& b : blits)
        for (int y = 0; y < b.to.height(); ++y)
          for (int x = 0; x < b.to.width(); ++x) {
            const uint16_t v =
                source.at(b.from.left + x * b.from.width() / b.to.width(), b.from.top + y * b.from.height() / b.to.height());
            if (!b.keyed || v != key) image[(b.to.top + y) * w + b.to.left + x] = v;
          }
    };
    for (const Case& c : cases) {
      // The loop below includes its upper bound, so these runs draw six and seven frames and both
      // end well after the change in frame 3.
      for (const int frames : {5, 6}) {
        SCOPED_TRACE(std::string(mode.name) + ", " + c.name + ", frames " + std::to_string(frames));
        Surface sprite = makeSprite(0);
        Surface back = *display.createOffscreen(w, h, host::MemoryHint::System);
        Surface front = *display.createOffscreen(w, h, host::MemoryHint::System);
        std::vector<Blit> last = mode.blits;  // the last frame's
        if (c.lastWide) c.lastWide(last[0].to, last[0].from);
        for (int frame = 0; frame <= frames; ++frame) {
          if (mode.filled) {
            // Each frame has its own background, from 0x100 upwards and so apart from the
            // picture's 3 to 7 and the 9 used by the steps. A pixel left from an older frame shows
            // which one it came from.
            ASSERT_EQ(back.fill(std::nullopt, static_cast<uint16_t>(0x100 + frame)), host::Status::Ok);
          }
          if (frame == 3 && c.before) c.before(back, front, sprite);
          for (const Blit& b : frame == frames ? last : mode.blits)
            ASSERT_EQ(back.blit(b.to, sprite, b.from, b.keyed ? host::BlitKeySource : 0u), host::Status::Ok);
          if (frame == 3 && c.after) c.after(back, front, sprite);
          ASSERT_EQ(front.blit(std::nullopt, back, std::nullopt, 0), host::Status::Ok);
          // Only cases with a step before the blits and none after them are read here; a later
          // step would have changed the image away from the model. The others are not read by this
          // loop, so their first check is at the end.
          if (frame == 3 && c.before && !c.after) {
            // Frame 3 itself: its pictures over the fill of 0x103 (or over all of it).
            std::vector<uint16_t> want(static_cast<size_t>(w) * h, 0);
            draw(want, mode.blits, 0x103, sprite);
            EXPECT_EQ(host::test::pixels(front).pixels, want) << "frame 3";
          }
        }
        // The frame before the last (after frame 3, so as drawn every frame), then the last.
        std::vector<uint16_t> want(static_cast<size_t>(w) * h, 0);
        // Matters when the last frame does not cover everything: in the unfilled mode, a picture
        // put one row lower leaves row 0 showing the frame before. With a fill, the next call
        // paints over all of this.
        draw(want, mode.blits, 0, sprite);
        draw(want, last, static_cast<uint16_t>(0x100 + frames), sprite);
        EXPECT_EQ(host::test::pixels(front).pixels, want);
        // The copy to the front must leave the back buffer with the same picture, so both are
        // compared.
        EXPECT_EQ(host::test::pixels(back).pixels, want);
        host::release(sprite);
        host::release(back);
        host::release(front);
      }
    }
  }
}

// Two layouts by three paddings give six runs of each Setup test. The odd padding of 3 makes the
// host round the pitch, as a row must still be a whole number of 16-bit pixels.
INSTANTIATE_TEST_SUITE_P(Layouts, Setup,
                         testing::Combine(testing::Values(host::PixelLayout::Rgb565, host::PixelLayout::Rgb555),
                                          testing::Values(0, 6, 3)));

TEST(Surfaces, ReleasedAndNullSurfacesFailHarmlessly) {
  host::Display d = host::Display::create();
  Surface a = *d.createOffscreen(2, 2, host::MemoryHint::System);
  // A second handle to the same surface. Releasing through a empties a only; stale still points at
  // the released surface and has to be refused on use.
  Surface stale = a;
  host::release(a);
  EXPECT_FALSE(a);
  // Made after the release, so if b took over the place of the old surface, a call through stale
  // could reach it. The calls below require InvalidObject or an empty result instead.
  Surface b = *d.createOffscreen(2, 2, host::MemoryHint::System);
  EXPECT_EQ(stale.fill(std::nullopt, 1), host::Status::InvalidObject);
  EXPECT_EQ(b.blit(std::nullopt, stale, std::nullopt, 0), host::Status::InvalidObject);
  EXPECT_EQ(Surface().blit(std::nullopt, b, std::nullopt, 0), host::Status::InvalidObject);
  EXPECT_FALSE(stale.lock());
  EXPECT_FALSE(stale.describe());
  host::release(stale);  // a dead handle: nothing happens
  // The one left is b: a's surface is no longer counted, and the release through stale did not
  // take b with it. Surfaces still alive from elsewhere would raise this number.
  EXPECT_EQ(host::test::liveCount("display.surface"), 1);
}

}  // namespace
