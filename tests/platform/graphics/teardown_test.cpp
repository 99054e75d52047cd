// The common teardown: its release order, safety before start-up and twice, and the stop at
// a display mode that cannot be restored.
#include "host/window/window.hpp"
#include "host/system/clock.hpp"
#include "tests/platform/graphics/graphics_fixture.hpp"
#include "world/map_objects.hpp"

namespace {

using host::scene::Frame;
using host::scene::MeshBuilder;

// Checks ShutdownProgram by the order in which the host's trace reports releases, by the count of
// live objects and by the cursor and timer counters. Objects get readable labels after they are
// made; the trace then names them, and this function keeps what follows "release " (eight
// characters) in each matching line. Labelling and tracing must therefore come before the teardown
// under test. Other tests break a step of start-up or of the teardown and check what is left.
std::vector<std::string> Releases() {
  std::vector<std::string> out;
  for (const std::string& line : host::test::traceLog())
    if (line.find(".release ") != std::string::npos) out.push_back(line.substr(line.find("release ") + 8));
  return out;
}

class Teardown : public GraphicsDevice {
 protected:
  void StartUp() {
    ASSERT_TRUE(InitGraphics(host::Window{}));
    ASSERT_TRUE(InitScene());
  }
  // The room map's objects as the room-map code makes them, each with its name in the trace.
  void MakeMapObjects() {
    // Writes the new frame straight into the game's global, which the teardown goes through, and
    // ties the label to the handle's id. Each frame is a child of g_WorldFrame, so StartUp has to
    // run first.
    auto frame = [](Frame& f, const char* name) {
      f = g_D3DRM.createFrame(g_WorldFrame);
      host::test::label("scene.frame", f.handle.id, name);
    };
    auto mesh = [](MeshBuilder& m, const char* name) {
      m = g_D3DRM.createMeshBuilder();
      host::test::label("scene.meshBuilder", m.handle.id, name);
    };
    frame(g_MapRoot, "mapRoot");
    frame(g_OverlayFrame, "overlayFrame");
    frame(g_RadarFrame, "radarFrame");
    frame(g_LightMapFrames[0], "lightMapFrame0");
    frame(g_LightMapFrames[1], "lightMapFrame1");
    mesh(g_RoomMesh, "roomMesh");
    mesh(g_RadarMesh, "radarMesh");
    mesh(g_MapCollisionMesh, "mapCollisionMesh");
    mesh(g_CameraCollisionMesh, "cameraCollisionMesh");
    mesh(g_LightMapMeshes[0], "lightMapMesh0");
    mesh(g_LightMapMeshes[1], "lightMapMesh1");
    mesh(g_OverlayMesh, "overlayMesh");
  }
  // Needs StartUp to have run, since the ids exist only then. The three surfaces share one kind,
  // so only their labels tell them apart in the trace.
  void LabelDevices() {
    using host::test::label;
    label("scene.frame", g_SceneFrame.handle.id, "sceneFrame");
    label("scene.frame", g_WorldFrame.handle.id, "worldFrame");
    label("scene.frame", g_CameraTarget.handle.id, "cameraTarget");
    label("scene.frame", g_CameraFrame.handle.id, "cameraFrame");
    label("scene.viewport", g_Viewport.handle.id, "viewport");
    label("scene.device", g_RMDevice.handle.id, "rmDevice");
    label("scene.api", g_D3DRM.handle.id, "d3drm");
    label("render.device", g_Direct3DDevice.handle().id, "direct3DDevice");
    label("render.direct3D", g_Direct3D.handle().id, "direct3D");
    label("display.surface", g_ZBuffer.handle().id, "zBuffer");
    label("display.surface", g_BackBuffer.handle().id, "backBuffer");
    label("display.surface", g_PrimarySurface.handle().id, "primarySurface");
    label("display", g_DirectDraw.handle().id, "directDraw");
  }
};

TEST_F(Teardown, ReleasesEverythingInItsOrder) {
  StartUp();
  MakeMapObjects();
  LabelDevices();
  // Switched on after everything is built, so the list holds the teardown's releases only.
  host::test::trace(true, {"scene", "render", "display"});
  EXPECT_TRUE(ShutdownProgram());
  // Users go before what they rely on: each overlay, room, radar or light-map mesh before its
  // frame, the map's frames before worldFrame, worldFrame before sceneFrame, the back buffer
  // before the primary surface, and directDraw last. The 25 names are the 12 map objects plus the
  // 13 labelled by LabelDevices.
  const std::vector<std::string> expected = {
      "cameraFrame", "cameraTarget", "mapCollisionMesh", "cameraCollisionMesh", "lightMapMesh0", "lightMapMesh1",
      "lightMapFrame0", "lightMapFrame1", "overlayMesh", "overlayFrame", "roomMesh", "mapRoot", "radarMesh",
      "radarFrame", "viewport", "zBuffer", "worldFrame", "sceneFrame", "rmDevice", "direct3DDevice", "d3drm",
      "direct3D", "backBuffer", "primarySurface", "directDraw"};
  EXPECT_EQ(Releases(), expected);
  EXPECT_EQ(host::test::liveTotal(), 0) << testing::PrintToString(host::test::liveKinds());
  // A second run right after the first releases nothing and still ends well.
  host::test::clearTrace();
  EXPECT_TRUE(ShutdownProgram());
  EXPECT_TRUE(Releases().empty());
}

TEST_F(Teardown, BeforeAnythingExistsItShowsTheCursorAndRestoresTheTimer) {
  host::test::trace(true, {"scene", "render", "display"});
  EXPECT_TRUE(ShutdownProgram());
  EXPECT_TRUE(ShutdownProgram());
  EXPECT_TRUE(Releases().empty());
  // Each run adds one to the cursor counter and takes one from the timer balance even with nothing
  // to release, so two runs give 2 and -2.
  EXPECT_EQ(host::test::cursorCounter(), 2);
  EXPECT_EQ(host::test::timerPeriodBalance(), -2);
}

TEST_F(Teardown, AtEveryPointOfStartUpNothingIsLeft) {
  // Fail each creation of the chain in turn: whatever was made is released.
  for (const char* inject : {"display.primary", "display.zbuffer", "render.direct3D", "scene.device",
                             "scene.frame.create", "scene.viewport.create"}) {
    SCOPED_TRACE(inject);
    host::test::resetAll();
    ResetGraphicsState();
    host::test::injectFailure(inject, host::test::When::Always);
    // InitScene runs only on a working device chain. The Z-buffer case gets this far too, since
    // that failure does not stop InitGraphics. InitScene's result is ignored, as only leftovers
    // count here.
    if (InitGraphics(host::Window{})) InitScene();
    host::test::clearFailures();
    // Where start-up already tore itself down, this is a second run and must do no harm; in the
    // Z-buffer case it is the first.
    ShutdownProgram();
    EXPECT_EQ(host::test::liveTotal(), 0) << testing::PrintToString(host::test::liveKinds());
  }
}

TEST_F(Teardown, StopsAtADisplayModeThatCannotBeRestored) {
  StartUp();
  const int liveBefore = host::test::liveTotal();
  host::test::injectFailure("display.restoreMode", host::test::When::Always);
  EXPECT_FALSE(ShutdownProgram());
  // An unchanged count shows that the teardown stopped before its first release, not halfway
  // through.
  EXPECT_EQ(host::test::liveTotal(), liveBefore);
  EXPECT_TRUE(g_DirectDraw && g_BackBuffer && g_Direct3DDevice && g_SceneFrame && g_CameraFrame && g_Viewport);
  EXPECT_EQ(host::test::cursorCounter(), 1);  // the steps before it ran
  // Start-up had raised the balance to 1 and this run took it back to 0, so the timer step also
  // comes before the display mode.
  EXPECT_EQ(host::test::timerPeriodBalance(), 0);
  host::test::clearFailures();
  // The stopped run left the globals set, so once the mode can be restored a second call completes
  // the whole release.
  EXPECT_TRUE(ShutdownProgram());
  EXPECT_EQ(host::test::liveTotal(), 0);
}

}  // namespace
