/*
 * Holds the single definition of each display, device and scene global, so that set-up, drawing
 * and teardown all work on the same objects.
 */
#include "platform/graphics_device.hpp"

host::Display g_DirectDraw;
host::Surface g_PrimarySurface;
host::Surface g_BackBuffer;
host::Surface g_ZBuffer;
host::scene::SceneApi g_D3DRM;
host::Direct3D g_Direct3D;
host::Device3D g_Direct3DDevice;
host::scene::SceneDevice g_RMDevice;
host::scene::Frame g_SceneFrame;
host::scene::Frame g_WorldFrame;
host::scene::Frame g_CameraTarget;
host::scene::Frame g_CameraFrame;
host::scene::Viewport g_Viewport;
BlitFx g_ClearFx;
DeviceEnumResult g_DeviceEnum;
