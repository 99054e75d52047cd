// The scene device: render settings stored for the renderer.
#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"

namespace host::scene {

using namespace detail;
using host::detail::shouldFail;

namespace {
// The handle is checked before the injected failure, so a dead device reports InvalidObject even
// when a failure is armed. f runs only after both checks, which means a failing setter leaves the
// device as it was.
template <class F>
Status withDevice(Handle<DeviceTag> h, const char* injection, F&& f) {
  DeviceObj* d = get(h);
  if (!d) return Status::InvalidObject;
  if (shouldFail(injection)) return Status::Failed;
  f(*d);
  return Status::Ok;
}
}  // namespace

Status SceneDevice::setBufferCount(int n) const {
  return withDevice(handle, "scene.device.bufferCount", [&](DeviceObj& d) { d.bufferCount = n; });
}

Status SceneDevice::setQuality(const Quality& quality) const {
  return withDevice(handle, "scene.device.quality", [&](DeviceObj& d) { d.quality = quality; });
}

Status SceneDevice::setTextureQuality(TextureFilter filter) const {
  return withDevice(handle, "scene.device.textureQuality", [&](DeviceObj& d) { d.filter = filter; });
}

Status SceneDevice::setRenderMode(uint32_t flags) const {
  return withDevice(handle, "scene.device.renderMode", [&](DeviceObj& d) { d.renderMode = flags; });
}

// Draws and flushes nothing; the result only tells whether the device is still alive.
Status SceneDevice::update() const { return get(handle) ? Status::Ok : Status::InvalidObject; }

// Read from the binding given to createDevice(); 0 stands for a dead device.
int SceneDevice::width() const {
  DeviceObj* d = get(handle);
  return d ? d->binding.width : 0;
}

int SceneDevice::height() const {
  DeviceObj* d = get(handle);
  return d ? d->binding.height : 0;
}

Quality SceneDevice::quality() const {
  DeviceObj* d = get(handle);
  return d ? d->quality : Quality{};
}

// A dead device reads as Nearest, the same answer as a live one set to Nearest, so the result is
// no test of the handle.
TextureFilter SceneDevice::textureQuality() const {
  DeviceObj* d = get(handle);
  return d ? d->filter : TextureFilter::Nearest;
}

Device3DRef SceneDevice::device3D() const {
  DeviceObj* d = get(handle);
  return d ? d->binding.device3D : Device3DRef{};
}

}  // namespace host::scene
