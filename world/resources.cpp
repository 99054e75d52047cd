// The creation of the game's resources, once per run when the first game starts.
#include "world/resources.hpp"

#include <cstdio>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "platform/failure_box.hpp"
#include "platform/graphics_device.hpp"
#include "world/hud_quads.hpp"
#include "world/options.hpp"
#include "world/pickups.hpp"
#include "world/ring_menu.hpp"
#include "world/room_map.hpp"

// Builds the game's scene objects in one fixed sequence, stopping at the first step that fails;
// most failures go through ShutdownAndWarn. The handles land in globals that the ring, the pickups
// and the teardown use later. Loaded hierarchies are numbered by one running counter, and
// CreateHeroine then finds her frames by those numbers. Her model must therefore be the first
// hierarchy named, before any shadow or other numbered model, or the lookups would return the
// wrong frames or none.
Sprite g_Sprites[5];
ModelShadow g_Shadows[4];
host::scene::Frame g_HeroNamedFrames[5];
int32_t g_AnimationFrameCounter;
host::scene::MeshBuilder g_MagicModels[6];
host::scene::MeshBuilder g_ItemModels[10];
host::scene::MeshBuilder g_RingMarkerMeshes[3];

const char* const MagicModelFiles[6] = {
    "obj/magic/Magic_6", "obj/magic/Magic_2", "obj/magic/Magic_3",
    "obj/magic/Magic_4", "obj/magic/Magic_5", "obj/magic/Magic_7",
};
const char* const ItemModelFiles[10] = {
    "obj/item/leaf",  "obj/item/leaf2",   "obj/item/book", "obj/item/book2", "obj/item/dia",
    "obj/item/key_a", "obj/item/key_b", "obj/item/crystal", "obj/item/pemi", "obj/item/se",
};
const char* const RingMarkerFiles[3] = {"obj/etc/Star", "obj/etc/star_R", "obj/etc/star_L"};
const char* const ShadowModelFiles[9] = {
    "obj/shadow/heroine", "obj/shadow/Zombie",  "obj/shadow/Dullahan", "obj/shadow/Death",
    "obj/shadow/Death3",  "obj/shadow/dark2",   "obj/shadow/knight2",  "obj/shadow/minotaur",
    "obj/shadow/dark",
};

namespace {

using host::Status;
using host::scene::Frame;
using host::scene::MeshBuilder;

constexpr host::scene::Vec3 kAlongZ{0, 0, 1};
constexpr host::scene::Vec3 kUp{0, 1, 0};

// The named heroine frames in the order of g_HeroNamedFrames (HeroNamedFrame).
const char* const HeroFrameNames[5] = {"AnimationFrame 0", "AnimationFrame 1", "AnimationFrame 3",
                                       "AnimationFrame 6", "AnimationFrame 9"};

bool Ok(Status s) { return s == Status::Ok; }

// Releases what the slot holds, then a new mesh builder with the file loaded and
// perspective-correct texturing on.
bool LoadModel(MeshBuilder& slot, const char* path) {
  host::scene::release(slot);
  slot = g_D3DRM.createMeshBuilder();
  if (!slot) return false;
  // On failure the slot keeps its builder, which the next LoadModel on that slot or
  // ReleaseGameResources releases.
  if (!Ok(slot.load(path))) return false;
  return Ok(slot.setPerspective(true));
}

// Placed at (0, 100, 0) relative to `ref`, facing +z with up +y.
bool PlaceOutOfViewFacingZ(const Frame& frame, const Frame& ref) {
  return Ok(frame.setPosition(ref, 0, 100, 0)) && Ok(frame.setOrientation(ref, kAlongZ, kUp));
}

}  // namespace

bool CreateGameResources() {
  LoadTextures();
  if (!LoadPictures()) return ShutdownAndWarn("ＢＭＰの読みこみに失敗しました。");
  if (!CreateEffects()) return ShutdownAndWarn("エフェクトの作成に失敗しました。");
  if (!CreateHeroine()) return ShutdownAndWarn("キャラの作成に失敗しました。");
  if (!CreateRingFrames()) return ShutdownAndWarn("リングの作成に失敗しました。");
  if (!LoadMagicModels()) return ShutdownAndWarn("魔法の作成に失敗しました。");
  if (!LoadItemModels()) return ShutdownAndWarn("アイテムの作成に失敗しました。");
  InitHudQuads();
  if (!CreateMapFrames()) return ShutdownAndWarn("マップの作成に失敗しました。");
  for (Frame& pickup : g_Pickups.frame) {
    // Created directly under g_WorldFrame because the teardown detaches the pickup frames from
    // that same parent.
    pickup = g_D3DRM.createFrame(g_WorldFrame);
    if (!pickup) return false;
  }
  return true;
}

bool LoadPictures() {
  const int w = g_ScreenWidth, h = g_ScreenHeight;
  if (!ReadBmp("pic/gauge", &g_Sprites[1].surface, true, false)) return false;
  g_Sprites[1].src[0] = {0, 0, 320, 128};
  // Scales with the screen: at 640 by 480 the target is {0, 16, 640, 272}, twice the 320 by 128
  // source in both directions.
  g_Sprites[1].dst[0] = {0, h / 30, w, 17 * h / 30};
  if (!ReadBmp("pic/words", &g_Sprites[2].surface, true, false)) return false;
  g_Sprites[2].src[0] = {0, 0, 96, 24};
  // At 640 by 480 this is {80, 0, 272, 48}, again double the 96 by 24 source.
  g_Sprites[2].dst[0] = {w / 8, 0, 17 * w / 40, h / 10};
  return true;
}

void NameAnimationFrames(const Frame& frame) {
  if (!frame) return;
  for (Frame& child : frame.children()) {
    // Children are named before their parent, so a root with two leaves, starting from 0, gives
    // the leaves 0 and 1 and the root 2. Changing this order would change which frames the fixed
    // names in HeroFrameNames refer to.
    NameAnimationFrames(child);
    host::scene::release(child);  // children() hands out counted references
  }
  char name[32];
  // The prefix takes 15 characters and a 32-bit number at most 11, so the text and its terminator
  // fit in 32 bytes.
  std::snprintf(name, sizeof name, "AnimationFrame %d", static_cast<int>(g_AnimationFrameCounter));
  frame.setName(name);
  ++g_AnimationFrameCounter;
}

void CreateShadow(int fighter, int shadowKind) {
  // Both values index fixed arrays, four fighters and nine shadow files; anything outside is
  // ignored.
  if (fighter < 0 || fighter > 3 || shadowKind < 0 || shadowKind > 8) return;
  if (g_Options.shadowtype == 1) {
    // Type 1 needs no model: it only switches on the effect slot reserved for this fighter.
    g_EffectSlots[kShadowSlot + fighter].state = 1;
    return;
  }
  if (g_Options.shadowtype != 2) return;
  ModelShadow& s = g_Shadows[fighter];
  s.frame = g_D3DRM.createFrame(g_WorldFrame);
  // From here on a failure leaves a partly built shadow in g_Shadows, with the handles made so far
  // still stored.
  if (!s.frame) return;
  s.animSet = g_D3DRM.createAnimationSet();
  if (!s.animSet) return;
  if (!Ok(s.animSet.load(ShadowModelFiles[shadowKind], s.frame))) return;
  NameAnimationFrames(s.frame);
  const Frame& body = g_Characters[fighter].frame;
  // The direction is given in the body's own axes, so the shadow model faces along the body's
  // negative z.
  if (!Ok(s.frame.setOrientation(body, {0, 0, -1}, kUp))) return;
  s.frame.setPosition(body, 0, 0, 0);
}

bool CreateHeroine() {
  Character& hero = g_Characters[0];
  hero.frame = g_D3DRM.createFrame(g_WorldFrame);
  if (!hero.frame) return false;
  hero.animSet = g_D3DRM.createAnimationSet();
  if (!hero.animSet) return false;
  if (!Ok(hero.animSet.load("obj/chr/heroine", hero.frame))) return false;
  // Must come before the findNamed calls below, which rely on the counter having started at 0 for
  // this model.
  NameAnimationFrames(hero.frame);
  if (!Ok(hero.frame.setPosition(g_SceneFrame, 0, 0, 0))) return false;
  if (!Ok(hero.frame.setOrientation(g_SceneFrame, kAlongZ, kUp))) return false;
  // Read back after placing her, so pos and prevPos start equal and the first tick sees no
  // movement.
  const auto pos = hero.frame.getPosition(g_SceneFrame);
  if (!pos) return false;
  hero.pos[0] = hero.prevPos[0] = pos->x;
  hero.pos[1] = hero.prevPos[1] = pos->y;
  hero.pos[2] = hero.prevPos[2] = pos->z;
  hero.iconFrame = g_D3DRM.createFrame(g_WorldFrame);
  if (!hero.iconFrame) return false;
  hero.iconMesh = g_D3DRM.createMeshBuilder();
  if (!hero.iconMesh) return false;
  if (!Ok(hero.iconMesh.load("obj/chr/Icon_hero"))) return false;
  if (!Ok(hero.iconFrame.addVisual(hero.iconMesh))) return false;
  // Called after her own frames are numbered, so a model shadow takes later numbers and leaves
  // hers unchanged.
  CreateShadow(0, 0);
  for (int32_t& allowed : hero.allowReaction) allowed = 1;
  hero.active = 1;
  hero.index = 0;
  for (int i = 0; i < 5; ++i) {
    // A model lacking one of the five frames fails the whole step, because the attack points below
    // hang from two of them.
    g_HeroNamedFrames[i] = g_D3DRM.findNamed(HeroFrameNames[i]);
    if (!g_HeroNamedFrames[i]) return false;
  }
  // Attack point 1 hangs below "AnimationFrame 1", attack point 0 below "AnimationFrame 3".
  const int hangs[2][2] = {{1, kAnimationFrame1}, {0, kAnimationFrame3}};
  for (const auto& [point, named] : hangs) {
    // As children of animated frames the attack points follow the model's motion without being
    // moved by hand.
    hero.attackFrames[point] = g_D3DRM.createFrame(g_HeroNamedFrames[named]);
    if (!hero.attackFrames[point]) return false;
    if (!Ok(hero.attackFrames[point].setPosition(g_HeroNamedFrames[named], 0, -0.45f, 0))) return false;
  }
  return true;
}

bool CreateRingFrames() {
  g_RingFrame = g_D3DRM.createFrame(g_WorldFrame);
  if (!g_RingFrame || !PlaceOutOfViewFacingZ(g_RingFrame, g_WorldFrame)) return false;
  // The ring is nested: world, g_RingFrame, g_RingRoot, entries. The menu moves and turns the
  // outer frame and scales the root, and the entries inherit both.
  g_RingRoot = g_D3DRM.createFrame(g_RingFrame);
  if (!g_RingRoot || !PlaceOutOfViewFacingZ(g_RingRoot, g_RingFrame)) return false;
  for (Frame& entry : g_RingItemFrames) {
    entry = g_D3DRM.createFrame(g_RingRoot);
    if (!entry) return false;
  }
  for (int i = 0; i < 3; ++i) {
    // The markers hang from the world instead, outside the root that the ring menu scales.
    g_RingMarkers[i] = g_D3DRM.createFrame(g_WorldFrame);
    if (!g_RingMarkers[i] || !PlaceOutOfViewFacingZ(g_RingMarkers[i], g_WorldFrame)) return false;
    if (!LoadModel(g_RingMarkerMeshes[i], RingMarkerFiles[i])) return false;
    if (!Ok(g_RingMarkers[i].addVisual(g_RingMarkerMeshes[i]))) return false;
  }
  return true;
}

bool LoadMagicModels() {
  // Meshes are loaded once and stay detached; the ring attaches them to its entries when it fills.
  // If one fails, those already loaded stay in their slots for the teardown.
  for (int i = 0; i < 6; ++i)
    if (!LoadModel(g_MagicModels[i], MagicModelFiles[i])) return false;
  return true;
}

bool LoadItemModels() {
  for (int i = 0; i < 10; ++i)
    if (!LoadModel(g_ItemModels[i], ItemModelFiles[i])) return false;
  return true;
}
