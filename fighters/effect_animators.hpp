// The effect builders and animators: each works on slot base + its fighter, group or attack
// point number (see effect_slots.hpp).
#pragma once

// Builders of the permanent slots; false when a frame or material cannot be made.
bool BuildShadowEffect(int fighter);
bool BuildAuraRingEffect(int fighter);
bool BuildDamageNumberEffects(int fighter);

// Builders of the on-request slots, called by their animators on a start request; each returns
// at once (true) when its slot is already built, false when a frame cannot be made or placed.
bool BuildCrystalSpikeEffect(int fighter);
bool BuildIceSpikeEffect(int group);
bool BuildThunderShotEffect(int fighter);
bool BuildThunderWaveEffect(int fighter);
bool BuildThunderStormEffect(int fighter);
bool BuildBeamEffect(int fighter);
bool BuildHealSparkleEffect(int fighter);
bool BuildWhirlwindEffect(int fighter);
bool BuildSwordGlowEffect(int point);
bool BuildMagicShotEffect(int fighter);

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
