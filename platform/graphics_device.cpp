// The graphics device chain, the scene skeleton and the common teardown.
#include "platform/graphics_device.hpp"

#include "host/system/clock.hpp"
#include "host/scene/render_backend.hpp"
#include "platform/bitmap.hpp"
#include "platform/failure_box.hpp"
#include "platform/win_main.hpp"
#include "world/map_objects.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"

namespace {

using host::scene::Frame;

constexpr uint32_t kBlendedTransparency = 0x1;
constexpr uint32_t kSortedTransparency = 0x2;

// Removes `child` from `parent` when both exist, then releases it when it exists.
void RemoveAndRelease(const Frame& parent, Frame& child) {
  // The parent has to let go while the child's handle is still valid, so removal comes before
  // release.
  if (parent && child) parent.deleteChild(child);
  host::scene::release(child);
}

}  // namespace

// Gives the handles a known empty value before anything is made, since ShutdownProgram can run
// after any failed step and tests them to see what exists.
void ResetGraphicsState() {
  g_DirectDraw = {};
  g_PrimarySurface = {};
  g_BackBuffer = {};
  g_ZBuffer = {};
  g_D3DRM = {};
  g_Direct3D = {};
  g_Direct3DDevice = {};
  g_RMDevice = {};
  g_SceneFrame = g_WorldFrame = g_CameraTarget = g_CameraFrame = {};
  g_Viewport = {};
  g_MapRoot = g_RadarFrame = g_OverlayFrame = g_LightMapFrames[0] = g_LightMapFrames[1] = {};
  g_RoomMesh = g_RadarMesh = g_MapCollisionMesh = g_CameraCollisionMesh = g_OverlayMesh = {};
  g_LightMapMeshes[0] = g_LightMapMeshes[1] = {};
  // The depth of 16 stands when no hardware device is found, or when the one found reports none of
  // the depths the callback tests.
  g_DeviceEnum = {false, 16, {}};
  g_ClearFx = {100, 0};
  ClearGameObjectPointers();
}

// The display comes first because the 3D side is built on its back buffer. On failure the teardown
// runs before the box, so that the message is not shown in the full-screen mode.
bool InitGraphics(host::Window window) {
  ResetGraphicsState();
  if (!InitDirectDraw(window)) {
    ShutdownProgram();
    return ShowFailure("DirectDrawの初期化に失敗しました。", "error");
  }
  if (!InitDirect3D(window)) {
    ShutdownProgram();
    return ShowFailure("Direct3Dの初期化に失敗しました。", "error");
  }
  return true;
}

bool InitDirectDraw(host::Window window) {
  g_DirectDraw = host::Display::create();
  if (!g_DirectDraw) return false;
  // Exclusive cooperation has to be granted before the display mode may be changed.
  if (g_DirectDraw.setCooperation(window, host::Cooperation::Exclusive) != host::Status::Ok) return false;
  if (g_DirectDraw.setMode(g_ScreenWidth, g_ScreenHeight, 16) != host::Status::Ok) return false;
  auto primary = g_DirectDraw.createPrimary();
  if (!primary) return ShowFailure("FAILED CreateSurface Primary");
  g_PrimarySurface = *primary;
  auto back = g_PrimarySurface.backBuffer();
  if (!back) return ShowFailure("FAILED GetAttachedSurface");
  g_BackBuffer = *back;
  // Fills g_PixelFormat, which the conversion started below copies at once, so the two calls
  // cannot change places.
  if (!CheckPixelFormat(g_PrimarySurface)) return ShowFailure("FAILED CheckPixelFormat");
  ConvertPrefetchedBmps();  // the title's pictures, while the 3D side is made
  return true;
}

bool CheckPixelFormat(host::Surface surface) {
  auto desc = surface.describe();
  if (!desc) return false;
  const uint32_t masks[3] = {desc->redMask, desc->greenMask, desc->blueMask};
  for (int c = 0; c < 3; ++c) {
    g_PixelFormat.mask[c] = masks[c];
    uint32_t shift = 0, bits = 0;
    // Counts the zero bits below the channel, then the run of ones. A mask of 0x07E0 gives shift 5
    // and bits 6; an empty mask fails once the shift passes 16.
    while (!((masks[c] >> shift) & 1)) {
      if (++shift > 16) return false;
    }
    while ((masks[c] >> (shift + bits)) & 1) {
      if (++bits > 16) return false;
    }
    g_PixelFormat.shift[c] = shift;
    g_PixelFormat.bits[c] = bits;
  }
  return true;
}

bool EnumDevicesCallback(const host::DeviceId& id, const char*, const char*, const host::DeviceDesc& hardware,
                         const host::DeviceDesc&, void* context) {
  auto* result = static_cast<DeviceEnumResult*>(context);
  // Colour model 0 in the hardware description marks a driver without hardware support. Each path
  // returns true, so the enumeration runs on and `found` is what makes the first hardware device
  // stick.
  if (result->found || hardware.colourModel == 0) return true;
  // Each supported depth overwrites the last, so 16 wins over 24 and 24 over 32.
  if (hardware.zDepths & host::ZDepth32) result->zDepth = 32;
  if (hardware.zDepths & host::ZDepth24) result->zDepth = 24;
  if (hardware.zDepths & host::ZDepth16) result->zDepth = 16;
  result->found = true;
  result->device = id;
  return true;
}

bool CreateZBuffer(uint32_t depth) {
  // The platform's memory choice (video memory with a hardware device) does not apply here.
  auto z = g_DirectDraw.createZBuffer(g_ScreenWidth, g_ScreenHeight, static_cast<int>(depth));
  if (!z) return false;
  g_ZBuffer = *z;
  return g_BackBuffer.attach(g_ZBuffer) == host::Status::Ok;
}

bool InitDirect3D(host::Window) {
  g_D3DRM = host::scene::create();
  if (!g_D3DRM) return false;
  // Textures named inside model files are read by the game's bitmap reader.
  host::scene::setTextureLoader(LoadModelTexture);
  g_Direct3D = host::direct3DOf(g_DirectDraw);
  if (!g_Direct3D) return false;
  g_Direct3D.enumDevices(EnumDevicesCallback, &g_DeviceEnum);
  // Attached to the back buffer before the device is made, because a Direct3D device takes up its
  // target's Z-buffer at creation.
  CreateZBuffer(g_DeviceEnum.zDepth);
  if (g_DeviceEnum.found) {
    // A hardware device that cannot be made ends here: no software device is tried after it.
    g_Direct3DDevice = g_Direct3D.createDevice(g_DeviceEnum.device, g_BackBuffer);
  } else {
    // Software devices in order of preference: the first that can be made is kept, so Rgb is
    // reached only when Ramp and Mmx both fail.
    for (host::DeviceKind kind : {host::DeviceKind::Ramp, host::DeviceKind::Mmx, host::DeviceKind::Rgb}) {
      g_Direct3DDevice = g_Direct3D.createDevice({kind, 0}, g_BackBuffer);
      if (g_Direct3DDevice) break;
    }
  }
  if (!g_Direct3DDevice) return false;
  // The scene's device is laid over the Direct3D device just made, so both draw to the same
  // target. Effect visuals depend on this when they draw with g_Direct3DDevice in the middle of a
  // scene render.
  g_RMDevice = g_D3DRM.createDevice({g_Direct3D.handle(), g_Direct3DDevice.handle(), g_ScreenWidth, g_ScreenHeight});
  if (!g_RMDevice) return false;
  // Two buffers, primary and back, so that the scene refreshes changed areas in both of them.
  return g_RMDevice.setBufferCount(2) == host::Status::Ok;
}

// Needs the devices from InitGraphics. The frames come before the viewport, which looks through
// g_CameraFrame.
bool InitScene() {
  if (!CreateSceneFrames()) {
    ShutdownProgram();
    return false;
  }
  if (!InitViewport()) {
    ShutdownProgram();
    return false;
  }
  return true;
}

bool SetDeviceQuality() {
  const host::scene::Quality flat{host::scene::Shade::Flat, true, host::scene::Fill::Solid};
  if (g_RMDevice.setQuality(flat) != host::Status::Ok) return false;
  const auto filter = g_Options.texturetype != 0 ? host::scene::TextureFilter::Linear : host::scene::TextureFilter::Nearest;
  if (g_RMDevice.setTextureQuality(filter) != host::Status::Ok) return false;
  // Blending depends on what is already drawn, so transparent faces are sorted as well as blended.
  return g_RMDevice.setRenderMode(kBlendedTransparency | kSortedTransparency) == host::Status::Ok;
}

bool CreateSceneFrames() {
  if (!SetDeviceQuality()) return false;
  g_SceneFrame = g_D3DRM.createFrame({});
  if (!g_SceneFrame) return false;
  g_SceneFrame.setSceneBackground(0xFF000000);
  // All three hang directly from the scene frame, the parent that ShutdownProgram later removes
  // them from.
  for (Frame* f : {&g_WorldFrame, &g_CameraTarget, &g_CameraFrame}) {
    *f = g_D3DRM.createFrame(g_SceneFrame);
    if (!*f) return false;
  }
  return true;
}

bool InitViewport() {
  g_Viewport = g_D3DRM.createViewport(g_RMDevice, g_CameraFrame, 0, 0, g_RMDevice.width(), g_RMDevice.height());
  if (!g_Viewport) {
    ShutdownProgram();
    return false;
  }
  // The far clipping plane: whatever lies more than 100 units in front of the camera is cut off.
  g_Viewport.setBack(100.0f);
  return true;
}

// Takes things down against the order in which they depend on each other: game resources while the
// devices still exist, children before their parent frames, scene objects before the Direct3D
// device, and the display last. Missing objects are tolerated, so it also serves a start that
// failed halfway.
bool ShutdownProgram() {
  using host::scene::release;
  host::showCursor(true);
  ReleaseGameResources();
  // Leaves exclusive mode and restores the desktop before any surface goes. If either step fails,
  // the function returns false with everything below still held.
  if (g_DirectDraw) {
    if (g_DirectDraw.setCooperation(g_hWnd, host::Cooperation::Normal) != host::Status::Ok) return false;
    if (g_DirectDraw.restoreMode() != host::Status::Ok) return false;
  }
  RemoveAndRelease(g_SceneFrame, g_CameraFrame);
  RemoveAndRelease(g_SceneFrame, g_CameraTarget);
  release(g_MapCollisionMesh);
  release(g_CameraCollisionMesh);
  release(g_LightMapMeshes[0]);
  release(g_LightMapMeshes[1]);
  RemoveAndRelease(g_WorldFrame, g_LightMapFrames[0]);
  RemoveAndRelease(g_WorldFrame, g_LightMapFrames[1]);
  release(g_OverlayMesh);
  RemoveAndRelease(g_WorldFrame, g_OverlayFrame);
  release(g_RoomMesh);
  RemoveAndRelease(g_WorldFrame, g_MapRoot);
  release(g_RadarMesh);
  RemoveAndRelease(g_WorldFrame, g_RadarFrame);
  release(g_Viewport);
  host::release(g_ZBuffer);
  // Only now, since the light map, overlay, map and radar frames above need g_WorldFrame as the
  // parent they are removed from.
  RemoveAndRelease(g_SceneFrame, g_WorldFrame);
  release(g_SceneFrame);
  release(g_RMDevice);
  host::release(g_Direct3DDevice);
  release(g_D3DRM);
  host::release(g_Direct3D);
  host::release(g_BackBuffer);
  host::release(g_PrimarySurface);
  host::release(g_DirectDraw);
  // The period named here has to equal the one requested when the finer timer was switched on.
  host::endTimerPeriod(1);
  return true;
}
