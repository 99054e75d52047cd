// Fighter action states: one handler per state, run once per game tick for each active fighter.
// States: 0 idle, 1 walk, 2 run, 3 stagger, 4 flinch, 5 knock-down (and death), 6 fall,
// 7 knock-back, 8 airborne, 9 stun, 10 item use, 11 motion (runs a motion script).
#pragma once

#include <cstdint>

#include "fighters/character.hpp"

using FighterHandler = bool (*)(Character* fighter);

bool UpdateFighterIdle(Character* fighter);
bool UpdateFighterWalk(Character* fighter);
bool UpdateFighterRun(Character* fighter);
bool UpdateFighterStagger(Character* fighter);
bool UpdateFighterFlinch(Character* fighter);
bool UpdateFighterKnockDown(Character* fighter);
bool UpdateFighterFall(Character* fighter);
bool UpdateFighterKnockBack(Character* fighter);
bool UpdateFighterAirborne(Character* fighter);
bool UpdateFighterStun(Character* fighter);
bool UpdateFighterUseItem(Character* fighter);
bool UpdateFighterMotion(Character* fighter);

// The 12 handlers in state order; every handler returns true.
extern const FighterHandler FighterStateTable[12];

// Ticks a defeated fighter has lain at frame 40, per slot.
extern int32_t g_DownTimer[4];

// Moves the body by d along its own z (negative d is forward).
void MoveFighter(Character* fighter, float d);
