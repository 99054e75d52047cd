/*
 * Reads six integer settings from dat/opt.dat into g_Options and derives the screen size in pixels
 * from one of them.
 */
#include "world/options.hpp"

#include "host/system/profile.hpp"

Options g_Options;
int32_t g_ScreenWidth;
int32_t g_ScreenHeight;

namespace {

constexpr const char* kOptionFile = "dat/opt.dat";

struct DisplaySize {
  int32_t width, height;
};
// Indexed by the screen option, so 2 gives 640 x 480; the row count must match the bound tested in
// LoadOptions.
constexpr DisplaySize kDisplaySizes[] = {{320, 240}, {480, 360}, {640, 480}, {800, 600}};

int32_t ReadOption(const char* key) { return host::profileInt(kOptionFile, "option", key, 0); }

}  // namespace

bool LoadOptions() {
  g_Options.difficulty = ReadOption("difficulty");
  g_Options.screen = ReadOption("screen");
  g_Options.shadowtype = ReadOption("shadowtype");
  g_Options.texturetype = ReadOption("texturetype");
  g_Options.lightmap = ReadOption("lightmap");
  g_Options.sound = ReadOption("sound");
  if (g_Options.screen >= 0 && g_Options.screen < 4) {
    g_ScreenWidth = kDisplaySizes[g_Options.screen].width;
    g_ScreenHeight = kDisplaySizes[g_Options.screen].height;
  }
  return true;
}
