// Morph and dissolves against hand-computed channel values, in 5-6-5 (unpadded) and 5-5-5
// (padded pitch).
#include <vector>

#include "host/system/clock.hpp"
#include "host/system/testing.hpp"
#include "tests/story/pictures/picture_fixture.hpp"

namespace pictures_test {
namespace {

using Effects = PictureTest;

// The smallest value stands first, second and third in turn, with ties, so a comparison that goes
// wrong on equal values shows up.
TEST(Min3, SmallestOfThree) {
  EXPECT_EQ(Min3(5, 6, 5), 5u);
  EXPECT_EQ(Min3(6, 5, 5), 5u);
  EXPECT_EQ(Min3(6, 6, 4), 4u);
  EXPECT_EQ(Min3(1, 2, 3), 1u);
}

// Expected canvas channels after a given call; 0 means the call returned 0.
struct Step {
  // Calls count from 1, and a list of steps has to be in ascending order: CheckRun moves to the
  // next entry only after the current one has matched.
  int call;
  // Green has six bits in 5-6-5 and five in 5-5-5, so the same effect passes through different
  // values in each format.
  Channels c565, c555;
};

// Runs `effect` for calls 1..last and checks the listed calls' pixel and the return values:
// 1 before `endCall`, 0 on it.
template <class Effect>
void CheckRun(PictureTest& t, Effect effect, int endCall, const std::vector<Step>& steps, int x = 7, int y = 5) {
  size_t next = 0;
  for (int call = 1; call <= endCall; ++call) {
    const int r = effect();
    // Fails at the first call that ends too early or runs on too long.
    ASSERT_EQ(r, call == endCall ? 0 : 1) << "call " << call;
    if (next < steps.size() && steps[next].call == call) {
      EXPECT_EQ(Split(t.Canvas(x, y)), t.is565() ? steps[next].c565 : steps[next].c555) << "after call " << call;
      ++next;
    }
  }
  // Catches a listed call that was not reached, which would otherwise pass without having been
  // checked.
  EXPECT_EQ(next, steps.size());
}

TEST_P(Effects, MorphStepsEachChannelBySpeedThirtySecondsOfItsRange) {
  const int gMax = is565() ? 63 : 31;
  // Differs from the source, so the first expected value shows that the morph starts from picture
  // 1 and not from what the canvas held.
  MakePicture(0, Pix(9, 9, 9));
  MakePicture(1, Pix(0, 0, 31));     // source
  MakePicture(2, Pix(31, gMax, 0));  // target
  // One target pixel equal to the source, to show that a channel with no distance to cover is not
  // moved.
  SetPixel(2, 100, 50, Pix(0, 0, 31));
  // At speed 1 a five-bit channel moves by 1 per call and six-bit green by 2. Green is 62 after
  // call 31 and stops at 63 on call 32 instead of reaching 64. Call 33 changes nothing and returns
  // 0.
  CheckRun(*this, [] { return MorphPicture(2, 1, 1); }, 33,
           {{1, {1, 2, 30}, {1, 1, 30}},
            {2, {2, 4, 29}, {2, 2, 29}},
            {31, {31, 62, 0}, {31, 31, 0}},
            {32, {31, 63, 0}, {31, 31, 0}},
            {33, {31, 63, 0}, {31, 31, 0}}});
  EXPECT_EQ(Split(Canvas(100, 50)), (Channels{0, 0, 31})) << "a pixel already at its goal stays";
  // The next call starts a new morph from the source.
  EXPECT_EQ(MorphPicture(2, 1, 1), 1);
  EXPECT_EQ(Split(Canvas(7, 5)), is565() ? (Channels{1, 2, 30}) : (Channels{1, 1, 30}));
}

TEST_P(Effects, MorphAtSpeedTwoEndsOnSeventeenthCallWithoutOvershoot) {
  MakePicture(0, 0);
  MakePicture(1, Pix(0, 0, 31));
  MakePicture(2, Pix(3, 5, 0));
  // Steps of 2 do not divide the distances evenly: red goes 0, 2, 3 and green in 5-6-5 goes 0, 4,
  // 5, each stopping at its goal. Blue needs 16 calls from 31 to 0, and the 17th reports the end.
  CheckRun(*this, [] { return MorphPicture(2, 1, 2); }, 17,
           {{1, {2, 4, 29}, {2, 2, 29}}, {2, {3, 5, 27}, {3, 4, 27}}, {3, {3, 5, 25}, {3, 5, 25}},
            {16, {3, 5, 0}, {3, 5, 0}}});
}

TEST_P(Effects, DissolveOutToBlackNeverWrapsAndEndsOnCallAllOnAtPlus61) {
  MakePicture(0, Pix(9, 9, 9));
  MakePicture(1, Pix(2, 5, 31));
  // Red 2 reaches 0 on call 2 and must stay there on call 3; below zero it would wrap into a
  // bright value. With all rows on at call 18, the end comes on call 18 + 61 = 79.
  CheckRun(*this, [] { return DissolveOutPicture(0, 1, 1, 1, 1, 0, 0, 240, 320, 0, 0, 0, 0, 1, 18); }, 79,
           {{1, {1, 3, 30}, {1, 4, 30}}, {2, {0, 1, 29}, {0, 3, 29}}, {3, {0, 0, 28}, {0, 2, 28}},
            {79, {0, 0, 0}, {0, 0, 0}}});
}

TEST_P(Effects, DissolveOutToWhiteNeverExceedsTheMask) {
  MakePicture(0, 0);
  MakePicture(1, Pix(30, 29, 1));
  // Red goes from 30 to 31 and stays. Green from 29 passes 31, 33 and 35 in 5-6-5, where its limit
  // is 63, but stops at 31 in 5-5-5.
  CheckRun(*this, [] { return DissolveOutPicture(1, 1, 1, 1, 1, 0, 0, 240, 320, 0, 0, 0, 0, 1, 18); }, 79,
           {{1, {31, 31, 2}, {31, 30, 2}}, {2, {31, 33, 3}, {31, 31, 3}}, {3, {31, 35, 4}, {31, 31, 4}}});
}

TEST_P(Effects, DissolveInFromBlackStopsAtThePicture) {
  MakePicture(0, Pix(9, 9, 9));
  MakePicture(3, Pix(3, 7, 0));
  // Counts up from black by 2, and by 4 for six-bit green, and stops at the picture: green 7 is
  // reached as 4, 7 in 5-6-5 and as 2, 4, 6, 7 in 5-5-5. The end is call 18 + 33 = 51.
  CheckRun(*this, [] { return DissolveInPicture(0, 3, 2, 2, 2, 0, 0, 240, 320, 0, 0, 0, 0, 1, 18); }, 51,
           {{1, {2, 4, 0}, {2, 2, 0}}, {2, {3, 7, 0}, {3, 4, 0}}, {4, {3, 7, 0}, {3, 7, 0}}, {51, {3, 7, 0}, {3, 7, 0}}});
}

TEST_P(Effects, DissolveInFromWhiteStopsAtThePictureAndEndsOnCallAllOnAtPlus33) {
  MakePicture(0, 0);
  MakePicture(3, Pix(30, 0, 31));
  // Counts down from white: red would go from 31 to 29 but stops at the picture's 30, while blue
  // is already at its goal and stays.
  CheckRun(*this, [] { return DissolveInPicture(1, 3, 2, 2, 2, 0, 0, 240, 320, 0, 0, 0, 0, 1, 16); }, 49,
           {{1, {30, 59, 31}, {30, 29, 31}}, {49, {30, 0, 31}, {30, 0, 31}}});
}

TEST_P(Effects, DissolveBandAndSpansGrowFromTheMiddleAndClampAtTheEdges) {
  // Every channel is at its maximum, and the amount of 32 below covers a full range at once, so a
  // pixel is either untouched or black after one step.
  const uint16_t bright = Pix(31, is565() ? 63 : 31, 31);
  MakePicture(0, 0);
  MakePicture(1, bright);
  auto call = [] { return DissolveOutPicture(0, 1, 32, 32, 32, 90, 160, 150, 160, 2, 10, 2, 10, 1, 18); };
  ASSERT_EQ(call(), 1);
  EXPECT_EQ(Canvas(160, 100), bright) << "rows switch on with an empty span on the first call";
  ASSERT_EQ(call(), 1);
  // Rows switched on by the first call now have a span of 10 to either side of 160, columns 150 to
  // 169. Rows 87 and 152 have only just been switched on and their span is still empty.
  for (auto [x, y] : {std::pair{150, 88}, {169, 151}, {160, 100}}) EXPECT_EQ(Canvas(x, y), 0) << x << "," << y;
  for (auto [x, y] : {std::pair{149, 100}, {170, 100}, {160, 87}, {160, 152}})
    EXPECT_EQ(Canvas(x, y), bright) << x << "," << y;
  // After call 44 the band runs from 90 - 2 * 44 = 2 up to, but not including, 150 + 2 * 44 = 238.
  // Rows 2 and 237 are therefore dark, rows 1 and 239 still bright.
  for (int n = 3; n <= 44; ++n) ASSERT_EQ(call(), 1);
  EXPECT_EQ(Canvas(0, 2), 0) << "from call 18 a row in the band is whole";
  EXPECT_EQ(Canvas(319, 237), 0);
  EXPECT_EQ(Canvas(0, 1), bright) << "the band reaches row 0 on call 45";
  EXPECT_EQ(Canvas(0, 239), bright);
  ASSERT_EQ(call(), 1);
  EXPECT_EQ(Canvas(0, 0), 0);
  EXPECT_EQ(Canvas(5, 239), 0);
  // With the 45 calls before, these make 78; the next is call 79, the end.
  for (int n = 46; n <= 78; ++n) ASSERT_EQ(call(), 1);
  EXPECT_EQ(call(), 0);
  host::test::Image img = host::test::pixels(g_Pictures[0].surface);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) ASSERT_EQ(img.at(x, y), 0) << x << "," << y;
}

TEST_P(Effects, RandomRowsFadeWholeOnceSwitchedOn) {
  const uint16_t bright = Pix(31, is565() ? 63 : 31, 31);
  MakePicture(0, 0);
  MakePicture(1, bright);
  // A fixed seed gives the same rows on every run and makes the count of draws below meaningful.
  host::seedRandom(12345);
  auto call = [] { return DissolveOutPicture(0, 1, 32, 32, 32, 0, 0, 240, 0, 0, 0, 0, 320, 20, 18); };
  ASSERT_EQ(call(), 1);
  EXPECT_EQ(host::test::randomDraws(), 240) << "one draw per row still off";
  ASSERT_EQ(call(), 1);
  host::test::Image img = host::test::pixels(g_Pictures[0].surface);
  int dark = 0;
  for (int y = 0; y < kPictureHeight; ++y) {
    const uint16_t first = img.at(0, y);
    // The span grows by more than the picture's width, so a row that has begun to fade is dark
    // from edge to edge.
    for (int x = 1; x < kPictureWidth; ++x) ASSERT_EQ(img.at(x, y), first) << "row " << y << " is all or nothing";
    dark += first == 0;
  }
  // After two calls some rows have to be dark and some still bright; either extreme would mean the
  // choice of rows is not random.
  EXPECT_GT(dark, 0);
  EXPECT_LT(dark, 240);
}

TEST_P(Effects, PictureZeroDissolvesTheCanvasAsItIs) {
  MakePicture(0, Pix(4, 4, 4));
  MakePicture(1, Pix(20, 20, 20));
  ASSERT_EQ(DissolveOutPicture(0, 0, 1, 1, 1, 0, 0, 240, 320, 0, 0, 0, 0, 1, 18), 1);
  // One step down from the canvas's own 4, 4, 4; picture 1 holds 20 and would show if it were read
  // instead.
  EXPECT_EQ(Split(Canvas(3, 3)), is565() ? (Channels{3, 2, 3}) : (Channels{3, 3, 3}));
  ASSERT_EQ(DissolveInPicture(0, 0, 1, 1, 1, 0, 0, 240, 320, 0, 0, 0, 0, 1, 18), 1);
  EXPECT_EQ(Split(Canvas(3, 3)), is565() ? (Channels{3, 2, 3}) : (Channels{3, 3, 3}))
      << "no fill, and the goal is the canvas's own copy";
}

TEST_P(Effects, CanvasThatCannotBeLockedIsLeftAloneButTheEffectStillEnds) {
  MakePicture(0, Pix(1, 1, 1));
  MakePicture(1, Pix(0, 0, 0));
  MakePicture(2, Pix(31, 31, 31));
  host::test::injectFailure("display.lock", host::test::When::Always);
  // Starts at 1 to count the final call, which returns 0 and so ends the loop before the
  // increment.
  int calls = 1;
  while (MorphPicture(2, 1, 1) != 0) ++calls;
  // Comes before the canvas is read back, so the injected failure covers only the morph.
  host::test::clearFailures();
  EXPECT_EQ(calls, 33);
  // Still the first colour: with the lock failing, not even the source was copied in.
  EXPECT_EQ(Split(Canvas(0, 0)), (Channels{1, 1, 1}));
}

// Runs every TEST_P above once for each format; the Min3 test does not depend on the format and
// runs once.
INSTANTIATE_TEST_SUITE_P(Formats, Effects, AllFormats());

}  // namespace
}  // namespace pictures_test
