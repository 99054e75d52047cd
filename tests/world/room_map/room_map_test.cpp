// The room map loader on the generated data tree: file names, the meshes on their frames, the
// light-map option, the sealed-room overlay, failures part-way and releasing without leaks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/world/game_world.hpp"
#include "tools/make-data-tree/generate.hpp"

namespace {

using host::scene::Frame;
using host::scene::MeshBuilder;
using host::scene::Visual;

class RoomMap : public world_test::GameWorld {
 protected:
  // A fatal failure here makes the test framework skip the test body but still run TearDown, so
  // ReleaseMap has to cope with a map that was never created.
  void SetUp() override {
    GameWorld::SetUp();
    std::string error;
    // The tree goes into the current directory because the loader's names, such as "obj/map/12",
    // are relative, as are the paths the tests delete.
    ASSERT_TRUE(datatree::writeTree(datatree::buildTree(), ".", datatree::requiredFolders(), error)) << error;
  }
  void TearDown() override {
    // Must come before the base class's TearDown, since Detach still needs g_WorldFrame. Tests
    // that call ReleaseMap themselves reach it a second time here.
    ReleaseMap();
    GameWorld::TearDown();
  }
  // What the game's teardown and resource release do with the map, in their order.
  void ReleaseMap() {
    FreeFaceList(&g_MapFaces);
    FreeFaceList(&g_CameraFaces);
    // Leaves both lists with no counts or pointers to freed faces, so a second ReleaseMap finds
    // nothing to free.
    g_MapFaces = g_CameraFaces = FaceList{};
    host::scene::release(g_MapCollisionMesh);
    host::scene::release(g_CameraCollisionMesh);
    for (MeshBuilder& m : g_LightMapMeshes) host::scene::release(m);
    for (Frame& f : g_LightMapFrames) Detach(f);
    host::scene::release(g_OverlayMesh);
    Detach(g_OverlayFrame);
    host::scene::release(g_RoomMesh);
    Detach(g_MapRoot);
    host::scene::release(g_CompassMesh);
    host::scene::release(g_RadarMesh);
    Detach(g_RadarFrame);
  }
  static void Detach(Frame& f) {
    // The world frame holds its child as well as the global handle does, so both holds must go for
    // the frame to die. The check skips frames that were not created, such as the light-map frames
    // when the option is 0.
    if (f) g_WorldFrame.deleteChild(f);
    host::scene::release(f);
  }
  static bool Carries(const Frame& frame, const MeshBuilder& mesh) {
    // The whole list is searched because a frame can carry several meshes: the radar frame has
    // both the radar and the compass.
    for (const Visual& v : frame.visuals())
      if (v == Visual(mesh)) return true;
    return false;
  }
};

TEST_F(RoomMap, NamesFollowTheRoomNumberAndTheTableSuffix) {
  const char* room12[] = {"obj/map/12", "obj/map/12_j", "obj/map/12_c", "obj/map/12_a",
                          "obj/map/12_m", "obj/map/12_n", "obj/map/12_v"};
  // Rooms count from 0 and file names from 1 with two digits, so room 11 gives "12" and room 0
  // gives "01". The table index picks the suffix, in the order of the array above.
  for (int t = 0; t < kMapNameTables; ++t) EXPECT_STREQ(MapFileName(t, 11), room12[t]);
  EXPECT_STREQ(MapFileName(0, 0), "obj/map/01");
  EXPECT_STREQ(MapFileName(0, 54), "obj/map/p");
  EXPECT_STREQ(MapFileName(1, 54), "obj/map/p_j");
  EXPECT_STREQ(MapFileName(6, 53), "obj/map/54_v");
  // Valid rooms run from 0 to 54 and valid tables from 0 to 6. Anything outside gives a null
  // pointer, not a made-up name.
  EXPECT_EQ(MapFileName(0, 55), nullptr);
  EXPECT_EQ(MapFileName(7, 0), nullptr);
  EXPECT_EQ(MapFileName(0, -1), nullptr);
}

TEST_F(RoomMap, LoadsEveryMeshOntoItsFrameAndReleasesWithoutLeaks) {
  // The base fixture may have live objects of its own, so the counts are taken first and compared
  // at the end instead of being expected to be zero.
  const int frames = host::test::liveCount("scene.frame");
  const int meshes = host::test::liveCount("scene.meshBuilder");
  const int faces = host::test::liveCount("scene.face");
  g_Options.lightmap = 1;
  // g_Rooms is indexed one higher than the loader's argument: entry 55 describes the room loaded
  // as 54.
  g_Rooms[55].sealed = 1;
  ASSERT_TRUE(CreateMapFrames());
  ASSERT_TRUE(LoadRoomMap(54));
  EXPECT_TRUE(Carries(g_MapRoot, g_RoomMesh));
  EXPECT_TRUE(g_RoomMesh.perspective());
  EXPECT_TRUE(Carries(g_RadarFrame, g_RadarMesh));
  EXPECT_FALSE(g_RadarMesh.perspective());
  EXPECT_TRUE(Carries(g_RadarFrame, g_CompassMesh));
  EXPECT_TRUE(Carries(g_LightMapFrames[0], g_LightMapMeshes[0]));
  EXPECT_TRUE(Carries(g_LightMapFrames[1], g_LightMapMeshes[1]));
  EXPECT_TRUE(Carries(g_OverlayFrame, g_OverlayMesh));
  EXPECT_GT(g_MapFaces.floorCount, 2u) << "the practice room's raised floors";
  EXPECT_GT(g_CameraFaces.wallCount, 0u);

  // The next room replaces every mesh; an unsealed room has no overlay.
  const MeshBuilder previousRoom = host::scene::addRef(g_RoomMesh);
  ASSERT_TRUE(LoadRoomMap(1));
  // The extra reference keeps the old mesh alive during the load. Otherwise a new mesh could take
  // over its place in memory and compare equal to it.
  EXPECT_FALSE(g_RoomMesh == previousRoom);
  // Exactly one visual shows that the old mesh was taken off the frame and not just joined by the
  // new one. The radar frame keeps two, since the compass stays from room to room.
  EXPECT_EQ(g_MapRoot.visuals().size(), 1u);
  EXPECT_EQ(g_RadarFrame.visuals().size(), 2u);
  EXPECT_EQ(g_LightMapFrames[0].visuals().size(), 1u);
  EXPECT_FALSE(g_OverlayMesh);
  EXPECT_TRUE(g_OverlayFrame.visuals().empty());
  // release() needs a handle it may change, hence the copy of the const one. Copying adds no
  // reference, so this single release balances the single addRef.
  MeshBuilder drop = previousRoom;
  host::scene::release(drop);

  ReleaseMap();
  EXPECT_EQ(host::test::liveCount("scene.frame"), frames);
  EXPECT_EQ(host::test::liveCount("scene.meshBuilder"), meshes);
  EXPECT_EQ(host::test::liveCount("scene.face"), faces);
}

TEST_F(RoomMap, TheLightMapOptionDecidesFramesCompassAndLightMaps) {
  struct Case {
    int lightmap;
    bool frames, lightMeshes;
  };
  // Option 0 gives neither frames nor light meshes, 1 gives both, and 2 gives the frames and the
  // compass but no light meshes.
  for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}}) {
    g_Options.lightmap = c.lightmap;
    ASSERT_TRUE(CreateMapFrames()) << c.lightmap;
    ASSERT_TRUE(LoadRoomMap(0)) << c.lightmap;
    EXPECT_EQ(static_cast<bool>(g_LightMapFrames[0]) && static_cast<bool>(g_LightMapFrames[1]), c.frames) << c.lightmap;
    EXPECT_EQ(static_cast<bool>(g_CompassMesh), c.frames) << c.lightmap;
    EXPECT_EQ(static_cast<bool>(g_LightMapMeshes[0]) && static_cast<bool>(g_LightMapMeshes[1]), c.lightMeshes) << c.lightmap;
    // Without this, the light meshes made under option 1 could still be there when option 2
    // expects none.
    ReleaseMap();
  }
}

TEST_F(RoomMap, ASealedRoomsOverlayLeavesBlackTexelsOut) {
  g_Rooms[22].sealed = 1;
  ASSERT_TRUE(CreateMapFrames());
  ASSERT_TRUE(LoadRoomMap(21));
  ASSERT_TRUE(g_OverlayMesh);
  const auto quality = g_OverlayMesh.quality();
  ASSERT_TRUE(quality.has_value());
  EXPECT_EQ(*quality, (host::scene::Quality{host::scene::Shade::Gouraud, true, host::scene::Fill::Solid}));
  host::scene::FaceArray faces = g_OverlayMesh.faces();
  ASSERT_GT(faces.size(), 0);
  for (int i = 0; i < faces.size(); ++i) {
    host::scene::Face face = faces.element(i);
    host::scene::SceneTexture texture = face.texture();
    ASSERT_TRUE(texture) << "face " << i;
    EXPECT_TRUE(texture.decalTransparency());
    // The mask drops the top byte, so only the colour bits have to be zero, which is black.
    EXPECT_EQ(texture.decalTransparentColor() & 0xFFFFFFu, 0u);
    host::scene::release(texture);
    host::scene::release(face);
  }
  host::scene::release(faces);
}

TEST_F(RoomMap, AMissingFileStopsTheLoadThereAndALaterRoomStillLoads) {
  ASSERT_TRUE(CreateMapFrames());
  ASSERT_TRUE(LoadRoomMap(0));
  const uint32_t walls = g_MapFaces.wallCount;
  // Holding a reference to the first wall keeps it from being freed, so finding the same face
  // after the failed load proves that the list was not rebuilt.
  const host::scene::Face firstWall = host::scene::addRef(g_MapFaces.walls[0]);

  // Room 2's camera mesh is missing: room and radar are room 2's, the faces still room 1's.
  ASSERT_EQ(std::remove("obj/map/02_c"), 0);
  EXPECT_FALSE(LoadRoomMap(1));
  EXPECT_TRUE(Carries(g_MapRoot, g_RoomMesh));
  EXPECT_EQ(g_MapFaces.wallCount, walls);
  EXPECT_TRUE(g_MapFaces.walls[0] == firstWall);
  host::scene::Face drop = firstWall;
  host::scene::release(drop);

  // Room 3's drawn mesh is missing: the room is left without one...
  ASSERT_EQ(std::remove("obj/map/03"), 0);
  EXPECT_FALSE(LoadRoomMap(2));
  // The old mesh comes off the frame before the new file is read, so a missing file leaves the
  // room empty instead of showing the previous one.
  EXPECT_FALSE(g_RoomMesh);
  EXPECT_TRUE(g_MapRoot.visuals().empty());
  // ...and the next room loads whole.
  EXPECT_TRUE(LoadRoomMap(3));
  EXPECT_TRUE(Carries(g_MapRoot, g_RoomMesh));
  EXPECT_FALSE(LoadRoomMap(55)) << "no such room";
  EXPECT_FALSE(LoadRoomMap(-1));
  // A room number out of range is refused before anything is released, so room 4 stays in place,
  // unlike after a missing file.
  EXPECT_TRUE(Carries(g_MapRoot, g_RoomMesh));
}

// The compass's load result is not the frames' result: without its file the radar carries an
// empty compass mesh and the game goes on.
TEST_F(RoomMap, AMissingCompassLeavesAnEmptyCompassOnTheRadar) {
  g_Options.lightmap = 1;
  ASSERT_EQ(std::remove("obj/map/compass"), 0);
  EXPECT_TRUE(CreateMapFrames());
  // The mesh object is made even though its file cannot be read, so later code finds a valid
  // handle with no faces.
  ASSERT_TRUE(g_CompassMesh);
  EXPECT_TRUE(Carries(g_RadarFrame, g_CompassMesh));
  EXPECT_EQ(g_CompassMesh.faceCount(), 0);
  EXPECT_TRUE(LoadRoomMap(0));
}

}  // namespace
