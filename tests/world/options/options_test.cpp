// The option reader over generated option files.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.hpp"
#include "world/options.hpp"

namespace {

// Runs LoadOptions over a table of option files and compares the six options and the display size
// with each row. Every row gets its own temporary folder and starts from values the reader has to
// replace, so nothing carries over from the row before. The screen option picks the size: 0 gives
// 320x240, 1 gives 480x360, 2 gives 640x480 and 3 gives 800x600. Any other number is kept in the
// option but leaves the size as it was.
struct Case {
  const char* name;
  const char* path;     // nullptr: no option file at all
  std::string content;
  Options want;         // difficulty, screen, shadowtype, texturetype, lightmap, sound
  int width, height;
};

// Leading digits count, so "2abc" reads as 2, while "x1" and an empty value read as 0. A number
// too large for the field becomes 2147483647.
TEST(LoadOptions, ReadsEachKeyAndTheDisplaySize) {
  const Case cases[] = {
      {"no file", nullptr, "", {0, 0, 0, 0, 0, 0}, 320, 240},
      {"screen only", "dat/opt.dat", "[option]\nscreen=3\n", {0, 3, 0, 0, 0, 0}, 800, 600},
      {"every key", "dat/opt.dat",
       "[option]\r\ndifficulty=2\r\nscreen=1\r\nshadowtype=2\r\ntexturetype=1\r\nlightmap=1\r\nsound=1\r\n",
       {2, 1, 2, 1, 1, 1}, 480, 360},
      {"screen 2, names in other case", "DAT/Opt.Dat", "[OPTION]\nScreen = 2\nSOUND=2", {0, 2, 0, 0, 0, 2},
       640, 480},
      {"unknown screen", "dat/opt.dat", "[option]\nscreen=7\nsound=1\n", {0, 7, 0, 0, 0, 1}, 0, 0},
      {"negative screen", "dat/opt.dat", "[option]\nscreen=-1\n", {0, -1, 0, 0, 0, 0}, 0, 0},
      {"malformed values", "dat/opt.dat", "[option]\nscreen=2abc\ndifficulty=x1\nsound\nlightmap=\n",
       {0, 2, 0, 0, 0, 0}, 640, 480},
      {"keys outside the section", "dat/opt.dat", "screen=3\n[other]\nsound=1\n[option]\n", {0, 0, 0, 0, 0, 0},
       320, 240},
      {"not text at all", "dat/opt.dat", std::string("\0\xff[\n=\x80\x81]\n", 10), {0, 0, 0, 0, 0, 0}, 320,
       240},
      {"huge number", "dat/opt.dat", "[option]\nscreen=99999999999999999999\n", {0, 2147483647, 0, 0, 0, 0}, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    if (c.path) dir.write(c.path, c.content);
    // No row expects a 9, so an absent key has to be set to 0 rather than skipped.
    g_Options = Options{9, 9, 9, 9, 9, 9};
    g_ScreenWidth = 0;  // the starting value, left alone for an unknown screen
    g_ScreenHeight = 0;
    // A missing file or one that is not text still counts as success and gives the defaults.
    EXPECT_TRUE(LoadOptions());
    EXPECT_EQ(g_Options.difficulty, c.want.difficulty);
    EXPECT_EQ(g_Options.screen, c.want.screen);
    EXPECT_EQ(g_Options.shadowtype, c.want.shadowtype);
    EXPECT_EQ(g_Options.texturetype, c.want.texturetype);
    EXPECT_EQ(g_Options.lightmap, c.want.lightmap);
    EXPECT_EQ(g_Options.sound, c.want.sound);
    EXPECT_EQ(g_ScreenWidth, c.width);
    EXPECT_EQ(g_ScreenHeight, c.height);
  }
}

}  // namespace
