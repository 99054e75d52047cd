// The effect builders and animators: each works on slot base + its fighter, group or attack
// point number (see effect_slots.hpp).
#pragma once

// Builders (fighters/effect_builders*): each turns slot base + n into a built, parked slot
// and returns true, or, when a frame, a material or a frame placement fails, releases what it
// made and returns false. The slot's state is left as it was. Those marked "reused" return
// true at once for a slot that is already built.
// Permanent slots, built once by CreateEffects.
bool BuildShadowEffect(int fighter);
bool BuildAuraRingEffect(int fighter);
bool BuildDamageNumberEffects(int fighter);  // all five slots; stops at the first failure
// On-request slots, built by their animators (all reused).
bool BuildHitBurstEffect(int fighter);
bool BuildDustRingEffect(int fighter);
bool BuildBarrierEffect(int fighter);
bool BuildChargeInEffect(int fighter);
bool BuildCrystalSpikeEffect(int fighter);
bool BuildThunderShotEffect(int fighter);
bool BuildThunderWaveEffect(int fighter);
bool BuildThunderStormEffect(int fighter);
bool BuildBeamEffect(int fighter);
bool BuildHealSparkleEffect(int fighter);
bool BuildIceSpikeEffect(int group);
bool BuildWhirlwindEffect(int fighter);
bool BuildSwordGlowEffect(int point);     // texture by g_ItemData.selectedSkill
bool BuildMagicShotEffect(int fighter);   // heroine: by selected skill (plays its sound); enemy: by kind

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
