// Pickups: collection into the item block, the full inventory, the collect animation with its
// shared counter, and the room reset.
#include "world/pickups.hpp"

#include "tests/world/rooms/room_world.hpp"

namespace room_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using host::scene::MeshBuilder;

// Puts the heroine at the origin of room 2 and loads one small quad into just the models these
// tests use. With so simple a mesh, face 0 is enough to read a model's colour.
class PickupWorld : public RoomWorld {
 public:
  void SetUp() override {
    RoomWorld::SetUp();
    host::xfile::Document doc;
    doc.meshes.push_back(support::quadMesh("Leaf", {0.2f, 0.3f, 0.4f}));
    dir.write("obj/item/leaf", host::xfile::writeText(doc));
    for (MeshBuilder* m : {&g_ItemModels[0], &g_ItemModels[1], &g_MagicModels[3]}) {
      *m = api.createMeshBuilder();
      ASSERT_EQ(m->load("obj/item/leaf"), host::Status::Ok);
    }
    PutHero(2, 0.0f, 0.0f, 0.0f);
  }

  static std::optional<Vec3> Emissive(const MeshBuilder& model) {
    host::scene::FaceArray faces = model.faces();
    host::scene::Face face = faces.element(0);
    host::scene::SceneMaterial material = face.material();
    // The value is read before the material, the face and the array are released, since each of
    // them is a counted reference.
    const auto e = material.emissive();
    host::scene::release(material);
    host::scene::release(face);
    host::scene::release(faces);
    return e;
  }
  static uint32_t Color(const MeshBuilder& model) {
    host::scene::FaceArray faces = model.faces();
    host::scene::Face face = faces.element(0);
    const uint32_t c = face.color();
    host::scene::release(face);
    host::scene::release(faces);
    return c;
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) UpdatePickups();
  }
};

TEST_F(PickupWorld, AnItemWithinReachGoesIntoTheFirstFreeSlot) {
  // Slots 0 and 2 are taken, so the first free one is slot 1, between them.
  g_ItemData.items[0] = 5;
  g_ItemData.items[2] = 3;
  PlacePickup(0, 3, 1, 0.0f, 0.0f, 1.0f);  // exactly 1.0 away: not yet
  UpdatePickups();
  EXPECT_EQ(g_Pickups.state[0], 0);
  EXPECT_THAT(CallsOf("PlaySound"), IsEmpty());

  // A straight line of 0.5 up and 0.8 along is about 0.94 long, just inside the distance of 1.0
  // that was refused above.
  PlacePickup(0, 3, 1, 0.0f, 0.5f, 0.8f);
  UpdatePickups();
  EXPECT_EQ(g_Pickups.state[0], 1);
  EXPECT_EQ(g_ItemData.items[1], 2);  // item id = model index + 1
  EXPECT_EQ(g_Rooms[2].pickupTaken[0], 1);
  EXPECT_EQ(g_Rooms[2].pickupTaken[1], 0);
  EXPECT_THAT(CallsOf("PlaySound"), ElementsAre("PlaySoundEffect 13"));
}

TEST_F(PickupWorld, ASkillIsLearnedEvenWhenKnown) {
  g_ItemData.skillLearned[3] = 1;
  for (int32_t& item : g_ItemData.items) item = 1;  // a full inventory does not matter
  PlacePickup(1, 2, 3, 0.3f, 0.0f, 0.0f);
  UpdatePickups();
  // A skill's id is used directly as its index, without the one that is added for items.
  EXPECT_EQ(g_ItemData.skillLearned[3], 1);
  EXPECT_EQ(g_Pickups.state[1], 1);
  EXPECT_EQ(g_Rooms[2].pickupTaken[1], 1);
  EXPECT_THAT(CallsOf("PlaySound"), ElementsAre("PlaySoundEffect 13"));
}

TEST_F(PickupWorld, AFullInventoryLeavesTheItemUntilASlotIsFree) {
  for (int32_t& item : g_ItemData.items) item = 1;
  PlacePickup(0, 3, 0, 0.0f, 0.0f, 0.5f);
  Ticks(3);
  // The pickup stays in state 0 and is not marked as taken in the room, so each later update tries
  // again, without a sound while there is no room.
  EXPECT_EQ(g_Pickups.state[0], 0);
  EXPECT_EQ(g_Rooms[2].pickupTaken[0], 0);
  EXPECT_THAT(CallsOf("PlaySound"), IsEmpty());

  g_ItemData.items[4] = 0;  // she used one
  UpdatePickups();
  EXPECT_EQ(g_ItemData.items[4], 1);
  EXPECT_EQ(g_Pickups.state[0], 1);
  EXPECT_EQ(g_Rooms[2].pickupTaken[0], 1);
}

TEST_F(PickupWorld, TheCollectedPickupRisesFadesAndIsParkedAfter100Ticks) {
  PlacePickup(0, 3, 0, 0.0f, 0.0f, 0.5f);
  // This update only collects; the counter starts to move with the next one. The 50 ticks after it
  // therefore lift the pickup by 1.5, or 0.03 a tick.
  UpdatePickups();
  Ticks(50);
  EXPECT_THAT(FramePos(g_Pickups.frame[0]), IsNear(0.0f, 1.5f, 0.5f));
  EXPECT_THAT(*Emissive(g_ItemModels[0]), IsNear(0.5f, 0.5f, 0.5f));
  // The top byte is the opacity: halfway through, 255 * 0.5 = 127.5 is cut to 127, or 0x7F.
  EXPECT_EQ(Color(g_ItemModels[0]), 0x7FFFFFFFu);
  Ticks(49);
  EXPECT_EQ(g_Pickups.state[0], 1);
  EXPECT_EQ(g_PickupCollectTicks, 99);
  UpdatePickups();
  EXPECT_EQ(g_Pickups.state[0], 0);
  EXPECT_EQ(g_PickupCollectTicks, 0);
  EXPECT_THAT(FramePos(g_Pickups.frame[0]), IsNear(0.0f, 100.0f, 0.0f));
  // The fade changes the model itself, not a copy for this pickup, so full brightness and opacity
  // must be restored for its next use.
  EXPECT_THAT(*Emissive(g_ItemModels[0]), IsNear(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(Color(g_ItemModels[0]), 0xFFFFFFFFu);
  // Parked far away with its kind, it is never collected again.
  EXPECT_EQ(g_Pickups.kind[0], 3);
  Ticks(5);
  // The first collection filled slot 0, so an empty slot 1 shows that there was no second one.
  EXPECT_EQ(g_ItemData.items[1], 0);
}

TEST_F(PickupWorld, TwoCollectionsShareOneCounter) {
  PlacePickup(0, 3, 0, 0.0f, 0.0f, 0.5f);
  PlacePickup(1, 3, 1, 0.0f, 0.0f, -0.5f);
  UpdatePickups();
  EXPECT_EQ(g_ItemData.items[0], 1);
  EXPECT_EQ(g_ItemData.items[1], 2);
  // Both advance the one counter: the second slot reaches 100 first and ends the update.
  Ticks(50);
  // Two steps per update make 100 after 50 updates: in the last one slot 0 brings the counter to
  // 99 and slot 1 to 100, so slot 1 is parked and the counter returns to 0.
  EXPECT_EQ(g_Pickups.state[1], 0);
  EXPECT_EQ(g_Pickups.state[0], 1);
  EXPECT_EQ(g_PickupCollectTicks, 0);
  // Slot 0 now counts alone from 0, so it needs a full 100 further updates: 99 leave it running
  // and the next one parks it.
  Ticks(99);
  EXPECT_EQ(g_Pickups.state[0], 1);
  UpdatePickups();
  EXPECT_EQ(g_Pickups.state[0], 0);
}

TEST_F(PickupWorld, HidingEmptiesTheSlotsAndEndsACollectionCutShort) {
  PlacePickup(0, 3, 0, 0.0f, 0.0f, 0.5f);
  // About 5.7 away from the heroine, so it is still uncollected when the pickups are hidden. Both
  // a running and a waiting slot are covered that way.
  PlacePickup(1, 2, 3, 4.0f, 0.0f, 4.0f);
  EXPECT_EQ(g_Pickups.frame[1].visuals().size(), 1u);
  UpdatePickups();
  Ticks(10);
  HidePickups();
  for (int slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(g_Pickups.kind[slot] + g_Pickups.id[slot] + g_Pickups.state[slot], 0) << slot;
    EXPECT_TRUE(g_Pickups.frame[slot].visuals().empty()) << slot;
    EXPECT_THAT(FramePos(g_Pickups.frame[slot]), IsNear(0.0f, 100.0f, 0.0f));
  }
  // Ten ticks in, the shared counter is running and the model is partly faded. Hiding must undo
  // both, or the next collection would start midway.
  EXPECT_EQ(g_PickupCollectTicks, 0);
  EXPECT_EQ(Color(g_ItemModels[0]), 0xFFFFFFFFu);
  // Nothing is left that would hold the heroine in the next room.
  PutHero(2, 15.2f, 0.0f, 0.0f);
  CheckRoomExit();
  EXPECT_EQ(g_CurrentCell, CellOf(3));
}

}  // namespace
}  // namespace room_test
