// Bitmaps and textures: BMP files read into 16-bit surfaces in the display's pixel format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/display/display.hpp"
#include "host/system/handle.hpp"
#include "platform/bmp_decode.hpp"

// Filled once when the graphics device is created; read by every routine that writes pixels.
extern PixelFormatInfo g_PixelFormat;

namespace host {
struct Texture3DTag;
}

// A texture of the game's device: the texture (which keeps its surface alive) and its handle;
// an entry that failed to load keeps a null texture and handle 0, which draws untextured.
struct TextureEntry {
  host::Handle<host::Texture3DTag> texture;
  uint32_t handle = 0;
};

// Reads `path` into a new off-screen surface stored through `out`. `colorKey` makes the
// top-left pixel's colour transparent in keyed blits; `wantVideoMemory` allows video memory.
// False with no message when the file cannot be opened or read; with a message when the
// surface cannot be made or written (then `out` may hold that surface; the caller releases it).
bool ReadBmp(const char* path, host::Surface* out, bool colorKey, bool wantVideoMemory);

// Reads `path` into width x height pixels of the display's format, top row first, without a
// surface and without a message; false when the file cannot be opened or read.
bool ReadBmpPixels(const char* path, int* width, int* height, std::vector<uint16_t>* pixels);

// Real backend: starts reading the pictures at `paths` (relative to the current folder) on a
// thread of their own; ReadBmp then takes each once instead of reading it. What could not be read
// that way is read by ReadBmp as always, with its failures. Replaces what is left of an earlier
// list. Nothing when headless.
void PrefetchBmps(const std::vector<std::string>& paths);
// Once g_PixelFormat is set: converts the prefetched pictures on a thread of their own (none once
// ReadBmp has taken one).
void ConvertPrefetchedBmps();

// As ReadBmp, into a texture surface (the reader behind the texture loader).
bool LoadBmpSurface(const char* path, host::Surface* out, bool colorKey);

namespace host {
class Device3D;
}
// Reads `path` into a new texture surface and registers it with `device`: the entry gets the
// texture (which keeps the surface) and its handle. False leaves the entry as it was.
bool LoadTexture(const char* path, const host::Device3D& device, TextureEntry* entry, bool colorKey);

// Free video memory for off-screen surfaces in bytes; 0 when it cannot be asked.
uint32_t GetFreeVideoMemory();

host::Surface CreateOffscreenSurface(int width, int height, bool videoMemory);
host::Surface CreateTextureSurface(int width, int height);
// Converts the pixels into the surface (upright) and, when asked, sets the key.
bool WriteBmpToSurface(host::Surface surface, const BmpInfo& info, const uint8_t* pixels, bool colorKey);
