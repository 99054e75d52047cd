// The damage numbers: up to five numbers per fighter rising above the fighter hit. The slot's
// state is the number shown (0 free); element 0's t is the number's clock.
#include "fighters/character.hpp"
#include "fighters/effect_animators.hpp"
#include "fighters/effect_common.hpp"
#include "platform/effect_visual.hpp"

namespace {

// Texture 7 holds the digits 0 to 9 side by side; a blank digit (d < 0) shows u = 0 only.
void ShowDigit(EffectElement& element, int d) {
  EffectVertex* v = element.visual.vertices;
  if (!v || element.visual.count < 4) return;
  const float left = d < 0 ? 0.0f : static_cast<float>(d) * 0.1f;
  const float right = d < 0 ? 0.0f : static_cast<float>(d + 1) * 0.1f;
  v[0].u = v[1].u = left;  // the quad's +x edge
  v[2].u = v[3].u = right;
}

void UpdateDamageNumber(int i, int slot) {
  EffectSlot& s = g_EffectSlots[slot];
  const int v = s.state;
  if (v <= 0 || !s.elements) return;
  float& t = s.elements[0].t;
  const host::scene::Frame& body = EffectFighterFrame(i);
  if (!g_Characters[i].active) {  // the fighter left: the number is dropped
    s.state = 0;
    t = 0.0f;
    ParkEffectFrame(s.frame, body);
    return;
  }
  if (t <= 0.01f) {  // a new number starts above the fighter and no longer follows it
    t = 0.02f;
    s.frame.setPosition(body, 0.0f, 1.0f, 0.0f);
  }
  t = t + 0.04f;
  if (t > 1.0f) {
    t = 0.0f;
    s.state = 0;
    ParkEffectFrame(s.frame, body);
    return;
  }
  SetEffectColours(s, 0, 3, 2.0f - 2.0f * t, 1.5f - 1.5f * t, 1.5f - 3.0f * t);
  // Element 0 (x = -0.2) ends up rightmost once the slot faces the camera.
  ShowDigit(s.elements[0], v % 10);
  ShowDigit(s.elements[1], v > 9 ? (v / 10) % 10 : -1);
  ShowDigit(s.elements[2], v > 99 ? (v / 100) % 10 : -1);
  FaceEffectCamera(s.frame);
  s.frame.setPosition(s.frame, 0.0f, 0.2f - 0.3f * t, 0.0f);  // rises, slows, sinks after t = 2/3
}

}  // namespace

void UpdateDamageNumberEffects(int i) {
  for (int k = 0; k < kDamageNumbersPerFighter; ++k) UpdateDamageNumber(i, kDamageNumberSlot + 4 * k + i);
}
