// Loading pictures into records from generated BMP files, the refusal of pictures smaller than
// what is copied, and the release of records.
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "tests/platform/bitmap/bmp_writer.hpp"
#include "tests/story/pictures/picture_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace pictures_test {
namespace {

using Records = PictureTest;

// A w x h 24-bit picture whose pixel (x, y) has red x % 256, green y, blue 0x80.
std::string Gradient(int w, int h) {
  BmpSpec spec;
  spec.width = w;
  spec.height = h;
  spec.rows.resize(h);
  // A positive height makes rows[0] the bottom line of the picture, so with h = 240 picture row 0
  // goes to rows[239]. Storing the rows in plain order would turn the picture upside down.
  for (int y = 0; y < h; ++y)  // stored bottom-up
    for (int x = 0; x < w; ++x) spec.rows[h - 1 - y].push_back(((x % 256u) << 16) | (uint32_t(y) << 8) | 0x80);
  return MakeBmp(spec);
}

TEST_P(Records, LoadKeepsThePictureItsPackedCopyAndItsRectangles) {
  support::TempDir dir;
  dir.write("pic/test", Gradient(320, 240));
  const std::pair<int, int> screens[] = {{320, 240}, {480, 360}, {640, 480}, {800, 600}};
  int record = 1;
  // The same file goes into records 1 to 4, one for each screen size. Rectangle 0 must stay at
  // 320x240 while rectangle 1 follows the screen size set just before the load.
  for (auto [w, h] : screens) {
    g_ScreenWidth = w;
    g_ScreenHeight = h;
    ASSERT_TRUE(LoadPictureRecord(record, "pic/test"));
    const Picture& p = g_Pictures[record];
    EXPECT_EQ(p.loaded, 1u);
    for (const host::Rect* pair : {p.src, p.dest}) {
      EXPECT_EQ(pair[0].right, 320);
      EXPECT_EQ(pair[0].bottom, 240);
      EXPECT_EQ(pair[1].left, 0);
      EXPECT_EQ(pair[1].top, 0);
      EXPECT_EQ(pair[1].right, w);
      EXPECT_EQ(pair[1].bottom, h);
    }
    ++record;
  }
  const Picture& p = g_Pictures[1];
  host::test::Image img = host::test::pixels(p.surface);
  // In the 5-5-5 run each surface row carries 6 padding bytes that the packed copy lacks, so a
  // copy that ignored the pitch would differ from row 1 on.
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) ASSERT_EQ(p.pixels[y * kPictureWidth + x], img.at(x, y)) << x << "," << y;
  // At x = 300 red has wrapped to 44, and green 239 marks the last row, so a flipped picture would
  // show green 0 here.
  EXPECT_EQ(p.pixels[239 * kPictureWidth + 300], host::packPixel(std::get<0>(GetParam()), 300 % 256, 239, 0x80));
  EXPECT_EQ(host::test::colorKey(p.surface), img.at(0, 0)) << "pictures are keyed by their top-left pixel";
  EXPECT_TRUE(host::test::messageBoxes().empty());
}

TEST_P(Records, PictureThatCannotBeUsedIsAFailedLoad) {
  support::TempDir dir;
  // The first picture is too small both ways, the second only 4 pixels too narrow and the third
  // only one row too short, so width and height are each tested alone. No file is written for
  // pic/missing.
  dir.write("pic/small", Gradient(96, 42));
  dir.write("pic/narrow", Gradient(316, 240));
  dir.write("pic/short", Gradient(320, 239));
  for (const char* path : {"pic/missing", "pic/small", "pic/narrow", "pic/short"}) {
    const size_t before = host::test::messageBoxes().size();
    EXPECT_FALSE(LoadPictureRecord(2, path)) << path;
    ASSERT_EQ(host::test::messageBoxes().size(), before + 1) << path;
    const host::CapturedBox& box = host::test::messageBoxes().back();
    EXPECT_EQ(box.text, "Failed to ReadBmp");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.style, host::BoxStyle::Topmost);
    // The argument is a count: records 0 to 2 are cleared, so the next path finds record 2 empty.
    ReleasePictureRecords(3);
  }
}

TEST_P(Records, SmallCopiesReadOnlyWhatTheSurfaceHolds) {
  support::TempDir dir;
  dir.write("pic/title_word", Gradient(96, 42));
  host::Surface word;
  ASSERT_TRUE(ReadBmp("pic/title_word", &word, true, false));
  // The buffer holds exactly 96 * 42 = 4032 pixels, and the last one, index 41 * 96 + 95 = 4031,
  // is checked below.
  std::vector<uint16_t> packed(96 * 42);
  EXPECT_TRUE(CopySurfaceToPacked(word, packed.data(), 96, 42));
  EXPECT_EQ(packed[41 * 96 + 95], host::packPixel(std::get<0>(GetParam()), 95, 41, 0x80));
  // The filler differs from the gradient's top-left pixel, so a refused copy that had begun
  // writing would show in the first element.
  std::vector<uint16_t> big(kPictureWidth * kPictureHeight, 0xABCD);
  EXPECT_FALSE(CopySurfaceToPacked(word, big.data(), kPictureWidth, kPictureHeight));
  EXPECT_EQ(big.front(), 0xABCD);
  EXPECT_FALSE(host::test::locked(word));
  // This surface belongs to no picture record, so the fixture's teardown would not release it.
  host::release(word);
}

TEST_P(Records, ReleaseClearsEveryRecordLoadedOrNot) {
  support::TempDir dir;
  dir.write("pic/test", Gradient(320, 240));
  const int surfacesBefore = host::test::liveCount("display.surface");
  // Records 1 and 2 stay empty, so the release has to cope with gaps between loaded records.
  ASSERT_TRUE(LoadPictureRecord(0, "pic/test"));
  ASSERT_TRUE(LoadPictureRecord(3, "pic/test"));
  g_Pictures[3].loaded = 0;  // released whatever its flag says
  ReleasePictureRecords(4);
  EXPECT_EQ(host::test::liveCount("display.surface"), surfacesBefore);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(g_Pictures[i].surface);
    EXPECT_EQ(g_Pictures[i].pixels, nullptr);
    EXPECT_EQ(g_Pictures[i].loaded, 0u);
  }
  ReleasePictureRecords(4);  // twice is harmless
}

INSTANTIATE_TEST_SUITE_P(Formats, Records, AllFormats());

}  // namespace
}  // namespace pictures_test
