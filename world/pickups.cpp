#include "world/pickups.hpp"

#include <cmath>

#include "fighters/character.hpp"
#include "platform/graphics_device.hpp"
#include "platform/sound.hpp"
#include "world/item_data.hpp"
#include "world/resources.hpp"
#include "world/rooms.hpp"

Pickups g_Pickups;
int32_t g_PickupCollectTicks;

namespace {

using host::scene::MeshBuilder;

constexpr int kSkillPickup = 2;
constexpr int kItemPickup = 3;
constexpr int kCollectSound = kSoundItem;
constexpr int kCollectTicks = 100;
constexpr float kReach = 1.0f;
constexpr float kRisePerTick = 0.03f;
constexpr float kSpinPerTick = 0.0872664600610733f;  // 5 degrees
constexpr host::scene::Vec3 kYAxis{0.0f, 1.0f, 0.0f};

// The shared model a slot shows, or null for a slot without one.
MeshBuilder ModelOf(int slot) {
  const int32_t id = g_Pickups.id[slot];
  if (g_Pickups.kind[slot] == kSkillPickup && id >= 0 && id < 6) return g_MagicModels[id];
  if (g_Pickups.kind[slot] == kItemPickup && id >= 0 && id < 10) return g_ItemModels[id];
  return {};
}

// Model colour and the emissive colour of every face's material.
void TintModel(const MeshBuilder& model, uint32_t color, float emissive) {
  if (!model) return;
  model.setColor(color);
  host::scene::FaceArray faces = model.faces();
  for (int f = 0; f < faces.size(); ++f) {
    host::scene::Face face = faces.element(f);
    host::scene::SceneMaterial material = face.material();
    material.setEmissive(emissive, emissive, emissive);
    host::scene::release(material);
    host::scene::release(face);
  }
  host::scene::release(faces);
}

// Out of view, at (0, 100, 0) of the scene, with the collection spin stopped.
void StopOutOfView(const host::scene::Frame& frame) {
  frame.setPosition(g_SceneFrame, 0.0f, 100.0f, 0.0f);
  frame.setRotation(frame, kYAxis, 0.0f);
}

void MarkTaken(int slot) {
  if (RoomRecord* record = RoomRecordOf(RoomAt(g_CurrentCell))) record->pickupTaken[slot] = 1;
}

// Collects the pickup of `slot` when the heroine is within reach; false leaves it waiting.
bool TryCollect(int slot) {
  const auto at = g_Pickups.frame[slot].getPosition(g_SceneFrame);
  if (!at) return false;
  const float* h = g_Characters[0].pos;
  const float dx = at->x - h[0], dy = at->y - h[1], dz = at->z - h[2];
  if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < kReach)) return false;
  const int32_t id = g_Pickups.id[slot];
  if (g_Pickups.kind[slot] == kSkillPickup) {
    if (id < 0 || id >= 6) return false;
    g_ItemData.skillLearned[id] = 1;
  } else {
    int32_t* free = nullptr;
    for (int32_t& item : g_ItemData.items)
      if (item == 0) {
        free = &item;
        break;
      }
    if (!free) return false;  // a full inventory leaves the item lying
    *free = id + 1;
  }
  PlaySoundEffect(kCollectSound);
  g_Pickups.state[slot] = 1;
  MarkTaken(slot);
  return true;
}

// One tick of the rise, spin and fade; true when the animation ended on this tick.
bool AnimateCollect(int slot) {
  const host::scene::Frame& frame = g_Pickups.frame[slot];
  const MeshBuilder model = ModelOf(slot);
  ++g_PickupCollectTicks;
  frame.setPosition(frame, 0.0f, kRisePerTick, 0.0f);
  frame.setRotation(frame, kYAxis, kSpinPerTick);
  TintModel(model, 0x7FFFFFFF, 1.0f - static_cast<float>(g_PickupCollectTicks) * 0.01f);
  if (g_PickupCollectTicks < kCollectTicks) return false;
  g_Pickups.state[slot] = 0;
  g_PickupCollectTicks = 0;
  StopOutOfView(frame);
  TintModel(model, 0xFFFFFFFF, 1.0f);
  return true;
}

}  // namespace

void HidePickups() {
  for (int slot = 0; slot < 2; ++slot) {
    const MeshBuilder model = ModelOf(slot);
    // A collection cut short by a room reset ends here: a slot left collecting would hold the
    // heroine in every room after, and the shared model would stay faded.
    if (g_Pickups.state[slot] != 0) {
      g_Pickups.state[slot] = 0;
      g_PickupCollectTicks = 0;
      TintModel(model, 0xFFFFFFFF, 1.0f);
    }
    if (model) g_Pickups.frame[slot].deleteVisual(model);
    g_Pickups.kind[slot] = 0;
    g_Pickups.id[slot] = 0;
    StopOutOfView(g_Pickups.frame[slot]);
  }
}

void PlacePickup(int slot, int kind, int id, float x, float y, float z) {
  if (slot < 0 || slot > 1) return;
  g_Pickups.kind[slot] = kind;
  g_Pickups.id[slot] = id;
  const host::scene::Frame& frame = g_Pickups.frame[slot];
  if (const MeshBuilder model = ModelOf(slot)) frame.addVisual(model);
  frame.setPosition(g_SceneFrame, x, y, z);
  frame.setOrientation(g_SceneFrame, {0.0f, 0.0f, 1.0f}, kYAxis);
}

void UpdatePickups() {
  for (int slot = 0; slot < 2; ++slot) {
    if (g_Pickups.kind[slot] == 0) continue;
    if (g_Pickups.state[slot] == 0) {
      TryCollect(slot);
    } else if (AnimateCollect(slot)) {
      return;  // deliberate: the other slot waits for the next tick
    }
  }
}
