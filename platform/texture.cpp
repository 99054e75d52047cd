// Textures: a bitmap read into a texture surface and registered with the 3D device.
#include "host/render/render.hpp"
#include "platform/bitmap.hpp"
#include "platform/failure_box.hpp"

bool LoadTexture(const char* path, const host::Device3D& device, TextureEntry* entry, bool colorKey) {
  host::Surface surface;
  if (!LoadBmpSurface(path, &surface, colorKey)) return false;
  host::Texture3D texture = host::textureOf(surface);
  host::release(surface);  // the texture holds its own reference
  if (!texture) return ShowFailure("テクスチャの作成に失敗しました。");
  entry->texture = texture.handle();
  entry->handle = texture.handleOn(device);
  return true;
}
