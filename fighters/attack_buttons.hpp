// The heroine's two attack buttons: short presses queue combo attacks, holds charge a charge
// attack, a release of both together charges a skill or arms the recorded-combo playback.
#pragma once

#include <cstdint>

#include "fighters/character.hpp"

constexpr uint32_t kButtonL = 0x10;  // key X
constexpr uint32_t kButtonR = 0x20;  // key Z
constexpr uint32_t kDirectionBits = 0x0F;

// Queue entries: 0 free, 1 button L, 2 button R, 4 consumed.
constexpr int32_t kQueuedL = 1;
constexpr int32_t kQueuedR = 2;
constexpr int32_t kQueueConsumed = 4;

// Hold counters of L and R (0..99): 2 on the tick a press is seen, +1 per tick held.
extern int32_t g_HoldL;
extern int32_t g_HoldR;
// One latch for the whole game: a chain input was seen before the current motion's window.
extern int32_t g_ComboLatch;

// Turns the input history into queued presses, charge codes and hold counters; ends with
// AdvanceCombo on every path.
void ReadAttackButtons(Character* hero);
// Starts attacks from standing and makes the chain steps of the combo motions.
void AdvanceCombo(Character* hero);
// Clears the queue and starts the motion of the pending charge code (the code is kept).
void StartChargeAttack(Character* hero);

// The six queue entries back to free.
void ClearComboQueue(Character* fighter);
// Queue and charge code cleared, as at the end of a hit reaction.
void ClearComboAndCharge(Character* fighter);
