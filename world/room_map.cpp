#include "world/room_map.hpp"

#include <array>
#include <string>

#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "world/collision.hpp"
#include "world/options.hpp"
#include "world/rooms.hpp"

namespace {

using host::Status;
using host::scene::Frame;
using host::scene::MeshBuilder;
using host::scene::Vec3;

using NameTables = std::array<std::array<std::array<char, kMapNameSize>, kMapCount>, kMapNameTables>;

constexpr const char* kSuffixes[kMapNameTables] = {"", "_j", "_c", "_a", "_m", "_n", "_v"};

constexpr NameTables MakeNames() {
  NameTables t{};
  for (int table = 0; table < kMapNameTables; ++table) {
    for (int row = 0; row < kMapCount; ++row) {
      auto& name = t[table][row];
      int n = 0;
      for (const char* p = "obj/map/"; *p; ++p) name[n++] = *p;
      if (row + 1 == kMapCount) {
        name[n++] = 'p';
      } else {
        name[n++] = static_cast<char>('0' + (row + 1) / 10);
        name[n++] = static_cast<char>('0' + (row + 1) % 10);
      }
      for (const char* p = kSuffixes[table]; *p; ++p) name[n++] = *p;
    }
  }
  return t;
}

constexpr NameTables kNames = MakeNames();

enum Table { kRoomTable = 0, kMapCollisionTable, kCameraCollisionTable, kLightMap1Table, kLightMap0Table, kOverlayTable, kRadarTable };

constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

bool ValidIndex(int mapIndex) { return mapIndex >= 0 && mapIndex < kMapCount; }

const char* Name(int table, int mapIndex) { return kNames[table][mapIndex].data(); }

// A new frame under g_WorldFrame at the origin of `ref`, turned like it.
bool CreateFrameAt(Frame& frame, const Frame& ref) {
  frame = g_D3DRM.createFrame(g_WorldFrame);
  return frame && frame.setPosition(ref, 0.0f, 0.0f, 0.0f) == Status::Ok &&
         frame.setOrientation(ref, kForward, kUp) == Status::Ok;
}

// A new mesh loaded from `name`; a mesh that fails to load is released, so the pointer never
// holds an empty mesh that is not on its frame (its removal would fail every later load).
bool LoadMesh(MeshBuilder& mesh, const char* name) {
  mesh = g_D3DRM.createMeshBuilder();
  if (mesh && mesh.load(name) == Status::Ok) return true;
  host::scene::release(mesh);
  return false;
}

// Takes the old mesh off its frame and releases it, then loads the new one onto the frame.
bool ReplaceMesh(MeshBuilder& mesh, const Frame& frame, const char* name, bool perspective) {
  if (mesh) {
    if (frame.deleteVisual(mesh) != Status::Ok) return false;
    host::scene::release(mesh);
  }
  if (!LoadMesh(mesh, name)) return false;
  if (perspective && mesh.setPerspective(true) != Status::Ok) return false;
  return frame.addVisual(mesh) == Status::Ok;
}

// Black texels of every face's texture are left out; faces without a texture are skipped.
bool KeyOutBlack(const MeshBuilder& mesh) {
  host::scene::FaceArray faces = mesh.faces();
  if (!faces) return false;
  bool ok = true;
  for (int i = 0; ok && i < faces.size(); ++i) {
    host::scene::Face face = faces.element(i);
    host::scene::SceneTexture texture = face.texture();
    if (!face) {
      ok = false;
    } else if (texture) {
      ok = texture.setDecalTransparency(true) == Status::Ok && texture.setDecalTransparentColor(0) == Status::Ok &&
           face.setTexture(texture) == Status::Ok;
    }
    host::scene::release(texture);
    host::scene::release(face);
  }
  host::scene::release(faces);
  return ok;
}

}  // namespace

const char* MapFileName(int table, int mapIndex) {
  if (table < 0 || table >= kMapNameTables || !ValidIndex(mapIndex)) return nullptr;
  return Name(table, mapIndex);
}

bool CreateMapFrames() {
  if (!CreateFrameAt(g_MapRoot, g_SceneFrame)) return false;
  if (!CreateFrameAt(g_OverlayFrame, g_MapRoot)) return false;
  if (!CreateFrameAt(g_RadarFrame, g_SceneFrame)) return false;
  if (g_Options.lightmap == 0) return true;
  for (Frame& light : g_LightMapFrames) {
    if (!CreateFrameAt(light, g_MapRoot)) return false;
  }
  // A compass that does not load stays an empty mesh on the radar; only the adding decides.
  g_CompassMesh = g_D3DRM.createMeshBuilder();
  if (!g_CompassMesh) return false;
  g_CompassMesh.load("obj/map/compass");
  g_CompassMesh.setPerspective(true);
  return g_RadarFrame.addVisual(g_CompassMesh) == Status::Ok;
}

bool LoadRoomMap(int mapIndex) {
  // Room changes leave their map number in the "room" trace, so story tests can follow them.
  if (host::detail::tracing("room")) host::detail::traceCall("room", "LoadRoomMap " + std::to_string(mapIndex));
  if (!ValidIndex(mapIndex)) return false;
  if (!ReplaceMesh(g_RoomMesh, g_MapRoot, Name(kRoomTable, mapIndex), true)) return false;
  if (!ReplaceMesh(g_RadarMesh, g_RadarFrame, Name(kRadarTable, mapIndex), false)) return false;
  host::scene::release(g_MapCollisionMesh);
  if (!LoadMesh(g_MapCollisionMesh, Name(kMapCollisionTable, mapIndex))) return false;
  host::scene::release(g_CameraCollisionMesh);
  if (!LoadMesh(g_CameraCollisionMesh, Name(kCameraCollisionTable, mapIndex))) return false;
  RegisterFaces(&g_MapFaces, 0);
  RegisterFaces(&g_CameraFaces, 1);
  if (g_Options.lightmap == 1) LoadLightMaps(mapIndex);
  LoadRoomOverlay(mapIndex);
  return true;
}

bool LoadLightMaps(int mapIndex) {
  if (!ValidIndex(mapIndex)) return false;
  return ReplaceMesh(g_LightMapMeshes[0], g_LightMapFrames[0], Name(kLightMap0Table, mapIndex), true) &&
         ReplaceMesh(g_LightMapMeshes[1], g_LightMapFrames[1], Name(kLightMap1Table, mapIndex), true);
}

bool LoadRoomOverlay(int mapIndex) {
  if (g_OverlayMesh) {
    g_OverlayFrame.deleteVisual(g_OverlayMesh);  // a failure here is of no consequence
    host::scene::release(g_OverlayMesh);
  }
  if (!ValidIndex(mapIndex) || g_Rooms[mapIndex + 1].sealed == 0) return true;
  if (!LoadMesh(g_OverlayMesh, Name(kOverlayTable, mapIndex))) return false;
  if (!KeyOutBlack(g_OverlayMesh)) return false;
  if (g_OverlayMesh.setPerspective(true) != Status::Ok) return false;
  if (g_OverlayMesh.setQuality({host::scene::Shade::Gouraud, true, host::scene::Fill::Solid}) != Status::Ok) return false;
  if (g_OverlayFrame.addVisual(g_OverlayMesh) != Status::Ok) return false;
  return g_OverlayFrame.setPosition(g_SceneFrame, 0.0f, 0.0f, 0.0f) == Status::Ok;
}
