#include "fighters/effect_frames.hpp"

bool EffectSlotBuilt(int slot, int count) {
  const EffectSlot& s = g_EffectSlots[slot];
  return s.frame && s.elements != nullptr && s.count >= count;
}

void MoveEffectFrame(const host::scene::Frame& frame, float x, float y, float z) { frame.setPosition(frame, x, y, z); }

float RandomSpread(int m, float scale, float offset) { return static_cast<float>(EffectRandom(m)) * scale - offset; }
