// The effect builders and animators: each works on slot base + its fighter, group or attack
// point number (see effect_slots.hpp).
#pragma once

// Builders of the permanent slots; false when a frame or material cannot be made.
bool BuildShadowEffect(int fighter);
bool BuildAuraRingEffect(int fighter);
bool BuildDamageNumberEffects(int fighter);

// Animators, called by UpdateEffects (the shadow's by the game tick).
void UpdateShadowEffect(int fighter);
void UpdateHitBurstEffect(int fighter);
void UpdateDustRingEffect(int fighter);
void UpdateAuraRingEffect(int fighter);
void UpdateDamageNumberEffects(int fighter);  // its five slots, 16 + fighter, 20 + fighter, ...
void UpdateBarrierEffect(int fighter);
void UpdateChargeInEffect(int fighter);
void UpdateCrystalSpikeEffect(int fighter);
void UpdateThunderShotEffect(int fighter);
void UpdateThunderWaveEffect(int fighter);
void UpdateThunderStormEffect(int fighter);
void UpdateBeamEffect(int fighter);
void UpdateHealSparkleEffect(int fighter);
void UpdateIceSpikeEffect(int group);
void UpdateWhirlwindEffect(int fighter);
void UpdateSwordGlowEffect(int point);
void UpdateMagicShotEffect(int fighter);
