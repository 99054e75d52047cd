// The game's texture list and the texture loader of the scene's models.
#include <algorithm>

#include "platform/graphics_device.hpp"
#include "world/resources.hpp"

TextureEntry g_Textures[kTextureCount];

// The position in this list is the slot in g_Textures, and kFirstKeyed and kLastKeyed are
// positions too: inserting a name before "pic/vice_face" shifts the keyed range, which now runs
// from "pic/heroine_face" at 21 to that name at 29.
const char* const TextureFiles[kLoadedTextureCount] = {
    "pic/shadow",       "pic/attack",       "pic/light",       "pic/impact",      "pic/smoke",
    "pic/power",        "pic/flash",        "pic/figure",      "pic/sword",       "pic/ice",
    "pic/shine",        "pic/gauge_pow",    "pic/gauge_hp",    "pic/gauge_pow2",  "pic/word",
    "pic/ring",         "pic/fire",         "pic/thunder",     "pic/wind",        "pic/bomb",
    "pic/complete",     "pic/heroine_face", "pic/zomb_face",   "pic/dura_face",   "pic/deth_face",
    "pic/deth3_face",   "pic/vice2_face",   "pic/z_knight_face", "pic/mino_face", "pic/vice_face",
    "pic/red",          "pic/window",       "pic/thunderball", "pic/fire2",       "pic/holy",
    "pic/ice2",
};

namespace {
// The faces (the heroine's and the eight enemy kinds') are keyed by their top-left pixel.
constexpr int kFirstKeyed = 21, kLastKeyed = 29;
}  // namespace

bool LoadTextures() {
  for (int i = 0; i < kLoadedTextureCount; ++i)
    LoadTexture(TextureFiles[i], g_Direct3DDevice, &g_Textures[i], i >= kFirstKeyed && i <= kLastKeyed);
  return true;
}

// The pixels are read into locals first, so on failure `out` keeps what it held. On success the
// buffer is moved into it rather than copied, and its former pixels are replaced.
bool LoadModelTexture(const std::string& path, host::scene::TextureImage& out) {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  if (!ReadBmpPixels(path.c_str(), &width, &height, &pixels)) return false;
  out.width = width;
  out.height = height;
  out.pixels = std::move(pixels);
  return true;
}
