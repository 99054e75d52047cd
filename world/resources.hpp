// The game's resources and their asset lists.
#pragma once

#include "host/scene/scene.hpp"
#include "platform/bitmap.hpp"

// The game's textures in their fixed numbering; the first 36 are loaded, a failed one keeps a
// null texture and handle 0 (drawn untextured).
constexpr int kTextureCount = 40;
extern TextureEntry g_Textures[kTextureCount];

// The 18 sound effects and the 21 music segments, in their fixed numbering.
bool LoadWaves();
bool LoadMidis();

// Creates the game's models, textures, effects, sprites and HUD quads (once per run, by the title
// scene). False on the first failure.
bool CreateGameResources();

// Clears the game's object pointers and records (at start-up, by the graphics reset).
void ClearGameObjectPointers();

// Releases every game resource that exists (part of the common teardown).
void ReleaseGameResources();

// The heroine model's frames "AnimationFrame 0", "1", "3", "6" and "9", in this order.
extern host::scene::Frame g_HeroNamedFrames[5];

// The skill models (index = skill 0..5) and the item models (index = item id - 1), shown on
// the pickups and the ring; null until the game's resources are created.
extern host::scene::MeshBuilder g_MagicModels[6];
extern host::scene::MeshBuilder g_ItemModels[10];

// The model shadow of one fighter slot (option `shadowtype` 2): a frame under g_WorldFrame and
// its animation set.
struct ModelShadow {
  host::scene::Frame frame;
  host::scene::AnimationSet animSet;
};
extern ModelShadow g_Shadows[4];

// Gives fighter 0..3 its shadow of `shadowKind` (0 the heroine, enemy kind + 1 an enemy) as the
// option `shadowtype` selects. Failures are silent.
void CreateShadow(int fighter, int shadowKind);
// Names every frame of a loaded hierarchy "AnimationFrame <n>" (post-order, numbers never reused).
void NameAnimationFrames(const host::scene::Frame& frame);
