#include "fighters/effect_slots.hpp"

EffectSlot g_EffectSlots[kEffectSlotCount];
