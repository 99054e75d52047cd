// The game's resources and their asset lists: textures, sprites, the heroine, the ring's
// frames, the skill and item models, the model shadows, and their release at the end of the run.
#pragma once

#include <cstdint>
#include <string>

#include "host/display/display.hpp"
#include "host/scene/render_backend.hpp"
#include "host/scene/scene.hpp"
#include "platform/bitmap.hpp"

// The game's textures in their fixed numbering; the first 36 are loaded, a failed one keeps a
// null texture and handle 0 (drawn untextured).
constexpr int kTextureCount = 40;
constexpr int kLoadedTextureCount = 36;
extern TextureEntry g_Textures[kTextureCount];

// The 18 sound effects and the 21 music segments, in their fixed numbering.
bool LoadWaves();
bool LoadMidis();

// Creates the game's models, textures, effects, sprites and HUD quads (once per run, by the title
// scene). False on the first failure; every failing step but the last has then run the common
// teardown and shown its message.
bool CreateGameResources();
// The steps of CreateGameResources.
bool LoadTextures();  // never fails: a texture that cannot be made leaves its entry empty
bool LoadPictures();
bool CreateHeroine();
bool CreateRingFrames();
bool LoadMagicModels();
bool LoadItemModels();

// Clears the game's object pointers and records (at start-up, by the graphics reset).
void ClearGameObjectPointers();

// Releases every game resource that exists (part of the common teardown); safe to repeat.
void ReleaseGameResources();

// A picture blitted onto the back buffer by the game scene; only rectangle 0 is used.
struct Sprite {
  host::Surface surface;
  host::Rect src[5];
  host::Rect dst[5];
};
// Record 1 the gauge frame "pic/gauge", record 2 the banner "pic/words"; 0, 3 and 4 stay empty.
extern Sprite g_Sprites[5];

// A fighter's model shadow (option shadowtype 2): a frame under g_WorldFrame and an animation
// set that follows the fighter's animation time. Null when not made.
struct ModelShadow {
  host::scene::Frame frame;
  host::scene::AnimationSet animSet;
};
extern ModelShadow g_Shadows[4];

// Gives fighter 0..3 its shadow of `shadowKind` (0 the heroine, enemy kind + 1 an enemy) as the
// option shadowtype selects. Failures are silent.
void CreateShadow(int fighter, int shadowKind);
// Names every frame of a loaded hierarchy "AnimationFrame <n>" (post-order, numbers never reused).
void NameAnimationFrames(const host::scene::Frame& frame);
// The number the next named frame gets; 0 at start-up, never reset.
extern int32_t g_AnimationFrameCounter;

// The heroine model's frames "AnimationFrame 0", "1", "3", "6" and "9", in this order; "6" and
// "9" are hit points of her techniques.
extern host::scene::Frame g_HeroNamedFrames[5];
// The index in g_HeroNamedFrames of each frame, by its name.
enum HeroNamedFrame : int {
  kAnimationFrame0,
  kAnimationFrame1,
  kAnimationFrame3,
  kAnimationFrame6,
  kAnimationFrame9,
};

// The skill models (index = skill 0..5) and the item models (index = item id - 1), shown on
// the pickups and the ring; null until the game's resources are created.
extern host::scene::MeshBuilder g_MagicModels[6];
extern host::scene::MeshBuilder g_ItemModels[10];
// The three ring marker meshes: the star over the selected skill and two spares.
extern host::scene::MeshBuilder g_RingMarkerMeshes[3];

// Their files, by the same indices.
extern const char* const MagicModelFiles[6];
extern const char* const ItemModelFiles[10];
extern const char* const RingMarkerFiles[3];
extern const char* const ShadowModelFiles[9];
extern const char* const TextureFiles[kLoadedTextureCount];

// The texture loader of the scene's models: a texture file named inside a model is read with
// the game's bitmap reader into the display's pixel format. False (silently) when it cannot
// be read; its faces then stay untextured.
bool LoadModelTexture(const std::string& path, host::scene::TextureImage& out);
