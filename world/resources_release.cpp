// The start-up reset of the game's object pointers and the release of every game resource at
// the end of the run. The release may run at any point of start-up and more than once: each
// object is released only if it exists and its handle is cleared.
#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "fighters/enemies.hpp"
#include "platform/graphics_device.hpp"
#include "platform/sound.hpp"
#include "story/event.hpp"
#include "story/pictures.hpp"
#include "story/text_font.hpp"
#include "world/collision.hpp"
#include "world/hud_quads.hpp"
#include "world/map_objects.hpp"
#include "world/options.hpp"
#include "world/pickups.hpp"
#include "world/resources.hpp"
#include "world/ring_menu.hpp"

namespace {

using host::scene::Frame;
using host::scene::release;

// Removes `child` from `parent` when both exist, then releases it.
void RemoveAndRelease(const Frame& parent, Frame& child) {
  // Detached first, so the parent does not keep the child in the scene after this handle is gone.
  if (parent && child) parent.deleteChild(child);
  release(child);
}

// Only forgets the lists; freeing them is the work of FreeFaceList in the teardown.
void ClearFaceList(FaceList& list) {
  list.floors = list.walls = list.ceilings = nullptr;
  list.wallPlanes.clear();
  list.floorTriangles.clear();
}

}  // namespace

// Assigns empty handles and calls no release, so it belongs before anything is created. Running it
// on live objects would leave ReleaseGameResources with no handles to release.
void ClearGameObjectPointers() {
  for (Sprite& s : g_Sprites) s.surface = {};
  ClearFaceList(g_MapFaces);
  ClearFaceList(g_CameraFaces);
  for (int i = 0; i < 4; ++i) {
    Character& c = g_Characters[i];
    c.frame = {};
    c.animSet = {};
    for (Frame& f : c.attackFrames) f = {};
    c.iconFrame = {};
    c.iconMesh = {};
    SetStartDefaults(c);
    // Set after the defaults, so every fighter ends inactive whatever SetStartDefaults stores.
    c.active = 0;
    g_Shadows[i] = {};
  }
  for (auto& m : g_MagicModels) m = {};
  for (auto& m : g_ItemModels) m = {};
  for (EffectSlot& s : g_EffectSlots) {
    s.frame = {};
    s.elements = nullptr;
  }
  g_RingFrame = g_RingRoot = {};
  for (Frame& f : g_RingItemFrames) f = {};
  for (Frame& f : g_RingMarkers) f = {};
  for (auto& m : g_RingMarkerMeshes) m = {};
  g_EventSAnim = {};
  g_EventSFrame = {};
  g_EventAnim = {};
  g_EventFrame = {};
  g_CompassMesh = {};
}

void ReleaseGameResources() {
  ShutdownDirectMusic();
  ShutdownDirectSound();
  FreeFaceList(&g_MapFaces);
  FreeFaceList(&g_CameraFaces);
  DeleteTextFont();
  ReleasePictureRecords(kPictureCount);
  for (Sprite& s : g_Sprites) host::release(s.surface);
  for (TextureEntry& t : g_Textures) {
    // The entry's pointer is wrapped in a typed local so it can be released. That clears only the
    // local, hence the entry's pointer and handle are reset by hand.
    host::Texture3D texture(t.texture);
    host::release(texture);
    t.texture = {};
    t.handle = 0;
  }
  ReleaseHudQuads();
  release(g_EventSAnim);
  release(g_EventSFrame);
  release(g_EventAnim);
  release(g_EventFrame);
  for (auto& m : g_MagicModels) release(m);
  for (auto& m : g_ItemModels) release(m);
  for (Frame& f : g_RingItemFrames) release(f);
  // These handles came from findNamed and are released separately from hero.frame, which owns the
  // hierarchy.
  for (Frame& f : g_HeroNamedFrames) release(f);
  for (Frame& f : g_Pickups.frame) RemoveAndRelease(g_WorldFrame, f);
  for (auto& m : g_RingMarkerMeshes) release(m);
  for (Frame& f : g_RingMarkers) RemoveAndRelease(g_WorldFrame, f);
  release(g_CompassMesh);
  // Inner before outer: the entries went above, then the root, then the frame that carries it.
  release(g_RingRoot);
  release(g_RingFrame);
  ReleaseEnemy(1);
  ReleaseEnemy(2);
  ReleaseEnemy(3);
  Character& hero = g_Characters[0];
  for (Frame& f : hero.attackFrames) release(f);
  release(hero.iconMesh);
  release(hero.iconFrame);
  release(hero.animSet);
  release(hero.frame);
  // Only type 2 builds a model for the heroine's shadow; a type 1 shadow is an effect slot and
  // goes with the loop below.
  if (g_Options.shadowtype == 2) {
    release(g_Shadows[0].animSet);
    release(g_Shadows[0].frame);
  }
  for (int slot = 0; slot < kEffectSlotCount; ++slot) ReleaseEffectSlot(slot);
}
