// Textures: a bitmap read into a texture surface and registered with the 3D device.
#include "host/render/render.hpp"
#include "host/system/message_box.hpp"
#include "platform/bitmap.hpp"

bool LoadTexture(const char* path, const host::Device3D& device, TextureEntry* entry, bool colorKey) {
  host::Surface surface;
  if (!LoadBmpSurface(path, &surface, colorKey)) return false;
  host::Texture3D texture = host::textureOf(surface);
  host::release(surface);  // the texture holds its own reference
  if (!texture) {
    host::messageBox("テクスチャの作成に失敗しました。", "", host::BoxStyle::Topmost);
    return false;
  }
  entry->texture = texture.handle();
  entry->handle = texture.handleOn(device);
  return true;
}
