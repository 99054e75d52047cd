/*
 * Looks up, colours, parks and turns the frames and elements of effects, and runs the request, run
 * and release life that simple slots share. An animator hands its build, start and step functions
 * to RunEffectStages, which reads and advances the slot's state, so progress between calls lives
 * in g_EffectSlots.
 */
#include "fighters/effect_common.hpp"

#include "fighters/character.hpp"
#include "fighters/turning.hpp"
#include "host/render/render.hpp"
#include "host/system/clock.hpp"
#include "platform/graphics_device.hpp"

const host::scene::Frame& EffectFighterFrame(int fighter) {
  if (fighter >= 0 && fighter < 4 && g_Characters[fighter].frame) return g_Characters[fighter].frame;
  return g_SceneFrame;
}

void SetEffectColour(EffectElement& element, float r, float g, float b) {
  if (!element.material) return;
  host::MaterialDesc desc;  // every other term stays zero
  desc.emissive = {r, g, b, 0.0f};
  element.material.set(desc);
}

// The range excludes `end` and is cut at the slot's count.
void SetEffectColours(EffectSlot& slot, int first, int end, float r, float g, float b) {
  if (!slot.elements) return;
  for (int e = first; e < end && e < slot.count; ++e) SetEffectColour(slot.elements[e], r, g, b);
}

void ParkEffectFrame(const host::scene::Frame& frame) { ParkEffectFrame(frame, g_SceneFrame); }

void ParkEffectFrame(const host::scene::Frame& frame, const host::scene::Frame& ref) {
  frame.setPosition(ref, 0.0f, 100.0f, 0.0f);
}

void FaceEffectCamera(const host::scene::Frame& frame) { frame.lookAt(g_CameraFrame, g_SceneFrame); }

void SpinEffectFrame(const host::scene::Frame& frame, int degrees) {
  SpinAboutOwnY(frame, static_cast<float>(degrees));
}

// n must not be zero.
int EffectRandom(int n) { return host::random15() % n; }

void RunEffectStages(int slot, int n, bool mayStart, const EffectStages& stages) {
  EffectSlot& s = g_EffectSlots[slot];
  if (s.state == 1) {
    // mayStart is tested for a request only; an effect already running goes on when it turns
    // false.
    if (!mayStart || !stages.build(n)) {
      s.state = 100;
      return;
    }
    stages.start(n, s);
  }
  if (s.state == 2) {
    if (!s.elements) s.state = 100;
    else stages.step(n, s);
    // Returning here leaves a 100 set by the step to be released in the next call.
    return;
  }
  if (s.state == 100) ReleaseEffectSlot(slot);
}
