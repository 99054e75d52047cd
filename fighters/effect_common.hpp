// Small operations every effect animator uses: the frame an effect is placed against, element
// colours, parking, facing the camera, per-tick spin and the game's random numbers.
#pragma once

#include "fighters/effect_slots.hpp"
#include "host/scene/scene.hpp"

// A fighter's body frame, or g_SceneFrame when the fighter has none (a released enemy), so an
// effect never places itself against a missing frame.
const host::scene::Frame& EffectFighterFrame(int fighter);

// Writes the element's emissive colour as computed (values outside 0..1 are kept).
void SetEffectColour(EffectElement& element, float r, float g, float b);
void SetEffectColours(EffectSlot& slot, int first, int end, float r, float g, float b);

// Parks a frame out of view: (0, 100, 0) relative to `ref` (g_SceneFrame by default).
void ParkEffectFrame(const host::scene::Frame& frame);
void ParkEffectFrame(const host::scene::Frame& frame, const host::scene::Frame& ref);

// Turns the frame towards g_CameraFrame without roll; a degenerate direction keeps the turn.
void FaceEffectCamera(const host::scene::Frame& frame);

// The spin applied by every move of the scene: `degrees` about the frame's own y axis.
void SpinEffectFrame(const host::scene::Frame& frame, int degrees);

// rand() mod n of the game's generator.
int EffectRandom(int n);

// The slot's elements, or null when the slot is not built.
inline EffectElement* EffectElements(int slot) { return g_EffectSlots[slot].elements; }

// The life of a simple on-request slot: a request (state 1) ends at once in 100 when
// `mayStart` is false or the build fails, else runs `start` (which sets state 2) and goes on to
// the step in the same call; state 2 runs `step` (which sets 100 when the effect is over);
// state 100 releases the slot. A running state written into an unbuilt slot ends it.
struct EffectStages {
  bool (*build)(int n);
  void (*start)(int n, EffectSlot& slot);
  void (*step)(int n, EffectSlot& slot);
};
void RunEffectStages(int slot, int n, bool mayStart, const EffectStages& stages);
