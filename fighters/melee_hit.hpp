// The one hit test of the game: every swing, enemy blow and damaging effect goes through
// ApplyMeleeHit, which turns the fighters, deals damage, keeps the combo count, requests the
// hit effects and hands each victim to ReactToHit for its reaction state.
#pragma once

#include <cstdint>

#include "fighters/character.hpp"
#include "host/scene/scene.hpp"

// Hits of the running combo (at most 50 counted), its damage (at most 999), and the display
// control: 1 when a new combo starts, 100 hidden.
extern int32_t g_ComboHits;
extern int32_t g_ComboDamage;
extern int32_t g_ComboDisplay;

// Tests `attackPoint` against every fighter the attacker (slot 0..3) may hit. Returns FALSE when
// at least one fighter was hit and TRUE when none was; callers set their once-flag on false.
// Reactions: 0 stagger, 1 flinch, 2 knock-down, 3 fall, 4 knock-back, 5 and 6 launch, 7 stun.
bool ApplyMeleeHit(const host::scene::Frame& attackPoint, int attacker, float reach, float power,
                   float step, int element, int reaction);

// Chooses the victim's reaction state for a hit (called by ApplyMeleeHit only).
void ReactToHit(Character* victim, float step, int reaction);
