// The graphics device, the scene skeleton and the common teardown: the display and its
// surfaces, the 3D devices on the back buffer, the root, world, camera-target and camera
// frames with the viewport, and ShutdownProgram, which releases all of it.
#pragma once

#include <cstdint>

#include "host/display/display.hpp"
#include "host/render/render.hpp"
#include "host/scene/scene.hpp"
#include "host/window/window.hpp"

extern host::Display g_DirectDraw;
extern host::Surface g_PrimarySurface;
extern host::Surface g_BackBuffer;
extern host::Surface g_ZBuffer;
extern host::scene::SceneApi g_D3DRM;
extern host::Direct3D g_Direct3D;
extern host::Device3D g_Direct3DDevice;
extern host::scene::SceneDevice g_RMDevice;
extern host::scene::Frame g_SceneFrame;   // root of the 3D scene
extern host::scene::Frame g_WorldFrame;   // map, fighters, ring, pickups, shadows, cut-scene models
extern host::scene::Frame g_CameraTarget;
extern host::scene::Frame g_CameraFrame;
extern host::scene::Viewport g_Viewport;

// The blit-effects record of black colour fills of the back buffer.
struct BlitFx {
  uint32_t size;
  uint32_t fillColor;
};
extern BlitFx g_ClearFx;

// The outcome of the device enumeration.
struct DeviceEnumResult {
  bool found;
  uint32_t zDepth;  // the Z-buffer depth to ask for
  host::DeviceId device;
};
extern DeviceEnumResult g_DeviceEnum;

// The display surfaces and the 3D devices; on false it has run the teardown and shown its box.
bool InitGraphics(host::Window window);
// The scene frames and the viewport; on false it has run the teardown.
bool InitScene();
// The common teardown: safe at any point of start-up and safe to run twice. False when it
// stopped at the display mode, leaving every device object in place.
bool ShutdownProgram();
// Fills g_PixelFormat from the surface's pixel format; false for a mask it cannot read.
bool CheckPixelFormat(host::Surface surface);

// Steps used only by the device set-up.
void ResetGraphicsState();
bool InitDirectDraw(host::Window window);
bool InitDirect3D(host::Window window);
bool EnumDevicesCallback(const host::DeviceId& id, const char* description, const char* name,
                         const host::DeviceDesc& hardware, const host::DeviceDesc& software, void* context);
bool CreateZBuffer(uint32_t depth);
bool CreateSceneFrames();
bool SetDeviceQuality();
bool InitViewport();
