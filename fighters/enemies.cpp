// Enemy kinds: the model file and fighting parameters of each of the eight kinds, the creation of
// an enemy with its frames, model, radar icon and shadow, and its release.
#include "fighters/enemies.hpp"

#include <optional>

#include "fighters/character.hpp"
#include "fighters/fighter_states.hpp"
#include "platform/graphics_device.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"

namespace {

using host::scene::Frame;

constexpr int kEnemyKinds = 8;

// Model and animation file of each kind (loaded without extension).
const char EnemyModelNames[kEnemyKinds][32] = {
    "obj/chr/Zombie", "obj/chr/Dullahan", "obj/chr/Death",    "obj/chr/Death3",
    "obj/chr/dark2",  "obj/chr/z_knight", "obj/chr/minotaur", "obj/chr/dark",
};
constexpr const char* kEnemyIconModel = "obj/chr/Icon_enemy";

struct EnemyKindParams {
  float speed;
  int32_t maxHp;  // at difficulty 0
  int32_t attack;
  int32_t defence;
  float radius;
  int32_t allow[4];  // knock-down and fall, knock-back, launch, stun
  int32_t aiKind;
  float pointZ;       // the three attack points stand at (0, 1, pointZ) from the body
  int32_t resist[4];  // fire, thunder, ice, holy, percent
};

const EnemyKindParams kKindParams[kEnemyKinds] = {
    {0.01f, 110, 5, 3, 0.8f, {1, 1, 1, 1}, 0, -1.5f, {200, 150, 150, 200}},
    {0.05f, 140, 11, 5, 0.8f, {1, 1, 1, 1}, 0, -1.5f, {80, 150, 80, 80}},
    {0.09f, 100, 10, 2, 0.8f, {1, 1, 1, 1}, 1, -1.5f, {150, 80, 60, 150}},
    {0.09f, 130, 7, 10, 0.8f, {1, 1, 1, 1}, 1, -1.5f, {0, 80, 400, 130}},
    {0.06f, 700, 20, 7, 1.5f, {0, 0, 0, 0}, 4, -2.0f, {130, 130, 130, 200}},
    {0.05f, 120, 8, 15, 0.8f, {1, 1, 1, 1}, 0, -1.5f, {400, 250, 150, 400}},
    {0.04f, 500, 18, 0, 1.5f, {0, 0, 0, 1}, 2, -2.0f, {80, 80, 80, 150}},
    {0.07f, 700, 10, 5, 0.8f, {1, 1, 1, 1}, 3, -1.5f, {130, 130, 130, 200}},
};

bool ValidSlot(int slot) { return slot >= 1 && slot <= 3; }

void Detach(const Frame& parent, Frame& child) {
  if (child) parent.deleteChild(child);
  host::scene::release(child);
}

// Releases every object the record holds, whatever stage the creation reached: used by the
// release of an active enemy and by a creation that fails part-way.
void ReleaseEnemyObjects(Character& c) {
  for (Frame& point : c.attackFrames) Detach(c.frame, point);
  if (c.iconMesh) {
    c.iconFrame.deleteVisual(c.iconMesh);
    host::scene::release(c.iconMesh);
  }
  Detach(g_WorldFrame, c.iconFrame);
  host::scene::release(c.animSet);
  Detach(g_WorldFrame, c.frame);
}

// Steps 2, 3, 6 and 7 of the creation; false at the first scene call that fails.
bool BuildEnemy(Character& c, int kind, float x, float y, float z) {
  c.frame = g_D3DRM.createFrame(g_WorldFrame);
  if (!c.frame) return false;
  c.animSet = g_D3DRM.createAnimationSet();
  if (!c.animSet || c.animSet.load(EnemyModelNames[kind], c.frame) != host::Status::Ok) return false;
  for (Frame& point : c.attackFrames) {
    point = g_D3DRM.createFrame(c.frame);
    if (!point) return false;
  }
  NameAnimationFrames(c.frame);

  c.airTime = 0.0f;
  c.jumpSpeed = 0.0f;
  c.baseHeight = y;
  c.floorPoint[1] = y;

  if (c.frame.setPosition(g_SceneFrame, x, y, z) != host::Status::Ok) return false;
  if (c.frame.setOrientation(g_SceneFrame, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}) != host::Status::Ok)
    return false;
  const std::optional<host::scene::Vec3> p = c.frame.getPosition(g_SceneFrame);
  if (!p) return false;
  c.pos[0] = c.prevPos[0] = p->x;
  c.pos[1] = c.prevPos[1] = p->y;
  c.pos[2] = c.prevPos[2] = p->z;

  c.iconFrame = g_D3DRM.createFrame(g_WorldFrame);
  if (!c.iconFrame) return false;
  c.iconMesh = g_D3DRM.createMeshBuilder();
  if (!c.iconMesh || c.iconMesh.load(kEnemyIconModel) != host::Status::Ok) return false;
  return c.iconFrame.addVisual(c.iconMesh) == host::Status::Ok;
}

}  // namespace

bool SetEnemyParams(int slot, int kind) {
  if (!ValidSlot(slot) || kind < 0 || kind >= kEnemyKinds) return true;
  Character& c = g_Characters[slot];
  const EnemyKindParams& k = kKindParams[kind];
  c.speed = k.speed;
  c.maxHp = c.hp = k.maxHp;
  c.attack = k.attack;
  c.defence = k.defence;
  c.radius = k.radius;
  for (int i = 0; i < 4; ++i) c.allowReaction[i] = k.allow[i];
  c.kind = kind;
  c.aiKind = k.aiKind;
  for (const Frame& point : c.attackFrames) point.setPosition(c.frame, 0.0f, 1.0f, k.pointZ);
  for (int i = 0; i < 4; ++i) c.resist[i] = k.resist[i];
  if (g_Options.difficulty == 1) {
    c.maxHp = c.hp = static_cast<int32_t>(static_cast<float>(c.maxHp) * 1.5f);
  } else if (g_Options.difficulty == 2) {
    c.maxHp = c.hp = c.maxHp * 2;
  }
  return true;
}

bool CreateEnemy(int slot, int kind, float x, float y, float z) {
  if (!ValidSlot(slot) || kind < 0 || kind >= kEnemyKinds) return false;
  ReleaseEnemy(slot);
  g_DownTimer[slot] = 0;  // a new enemy never inherits a defeated predecessor's count
  Character& c = g_Characters[slot];
  if (!BuildEnemy(c, kind, x, y, z)) {
    ReleaseEnemyObjects(c);
    return false;
  }
  CreateShadow(slot, kind + 1);
  SetEnemyParams(slot, kind);
  c.t = 0.0f;
  c.state = 0;
  c.index = slot;
  c.active = 1;
  return true;
}

void ReleaseEnemy(int slot) {
  if (!ValidSlot(slot)) return;
  Character& c = g_Characters[slot];
  if (!c.active) return;
  ReleaseEnemyObjects(c);
  if (g_Options.shadowtype == 2) {
    ModelShadow& shadow = g_Shadows[slot];
    host::scene::release(shadow.animSet);
    Detach(g_WorldFrame, shadow.frame);
  }
  c.guardTicks = 0;
  c.active = 0;
}
