/*
 * Tests slots for readiness, moves frames and ages trails. FadeTrail does not check the elements
 * or `count`, so EffectSlotBuilt must have passed first.
 */
#include "fighters/effect_frames.hpp"

bool EffectSlotBuilt(int slot, int count) {
  const EffectSlot& s = g_EffectSlots[slot];
  return s.frame && s.elements != nullptr && s.count >= count;
}

void MoveEffectFrame(const host::scene::Frame& frame, float x, float y, float z) { frame.setPosition(frame, x, y, z); }

float RandomSpread(int m, float scale, float offset) { return static_cast<float>(EffectRandom(m)) * scale - offset; }

bool FadeTrail(EffectSlot& slot, int count, const TrailFade& fade) {
  bool fading = false;
  for (int i = 0; i < count; ++i) {
    EffectElement& e = slot.elements[i];
    if (e.t > 1.0f) {
      e.t = 1.0f;
      ParkEffectFrame(e.frame, slot.frame);
    }
    if (e.t > 0.0f && e.t < 1.0f) {
      // With a step of 0.1, an element at 0.95 reaches 1.05 and is still drawn in this call; the
      // next call parks it at 1.
      e.t += fade.step;
      const float grey = fade.bright - fade.slope * e.t;
      SetEffectColour(e, grey, grey, grey);
      if (fade.faceFirst) FaceEffectCamera(e.frame);
      MoveEffectFrame(e.frame, 0.0f, fade.rise, 0.0f);
      if (!fade.faceFirst) FaceEffectCamera(e.frame);
      fading = true;
    }
  }
  return fading;
}
