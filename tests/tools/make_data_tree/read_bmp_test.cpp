// Every generated picture and texture loads through the game's own bitmap reader at the size
// its header gives, with no message.
#include <gtest/gtest.h>

#include "generated.hpp"
#include "host/system/message_box.hpp"
#include "platform/bitmap.hpp"
#include "platform/graphics_device.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

bool IsBitmap(const std::string& path) {
  // Pictures are recognised by folder because names under pic/ have no extension, and textures by
  // their .bmp ending. The length test runs first so that size() - 4 cannot wrap round on a short
  // path.
  return path.rfind("pic/", 0) == 0 || (path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0);
}

TEST(MakeDataTree, EveryBitmapLoadsThroughTheGameReader) {
  support::TempDir dir;
  const host::PixelFormat f = host::pixelFormatOf(host::PixelLayout::Rgb565);
  for (int c = 0; c < 3; ++c) {
    g_PixelFormat.shift[c] = f.shift[c];
    g_PixelFormat.bits[c] = f.bits[c];
    g_PixelFormat.mask[c] = f.mask[c];
  }
  g_DirectDraw = host::Display::create();
  int bitmaps = 0;
  for (const datatree::File& file : testing_datatree::tree().files()) {
    if (!IsBitmap(file.path)) continue;
    SCOPED_TRACE(file.path);
    ++bitmaps;
    // The reader gets the same relative path the file was written under, so both must resolve
    // inside the temporary directory.
    dir.write(file.path, file.bytes);
    host::Surface s;
    ASSERT_TRUE(ReadBmp(file.path.c_str(), &s, true, false));
    const host::test::Image img = host::test::pixels(s);
    EXPECT_EQ(img.width, static_cast<int>(testing_datatree::le32(file.bytes, 18)));
    EXPECT_EQ(img.height, static_cast<int>(testing_datatree::le32(file.bytes, 22)));
    host::release(s);
  }
  // Pins 60 pictures and 17 textures, so a filter that matched nothing could not let the loop pass
  // unnoticed.
  EXPECT_EQ(bitmaps, 60 + 17);
  EXPECT_TRUE(host::test::messageBoxes().empty());
  host::release(g_DirectDraw);
}

}  // namespace
