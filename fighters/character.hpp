// The fighter record: the heroine in slot 0 and up to three enemies in slots 1 to 3 of
// g_Characters, which lives for the whole run.
#pragma once

#include <cstdint>

#include "host/scene/scene.hpp"

struct Character {
  host::scene::Frame frame;               // body frame under g_WorldFrame; the model looks along -z
  host::scene::AnimationSet animSet;      // the model's one animation timeline
  host::scene::Frame attackFrames[3];     // attack points used by the hit test
  host::scene::Frame iconFrame;           // radar icon
  host::scene::MeshBuilder iconMesh;
  uint32_t keys[5];                       // input history: [0] this tick, [1] the previous, ...
  int32_t kind;                           // enemy kind 0..7; 0 for the heroine
  int32_t aiKind;
  float speed;                            // step per tick when walking
  float radius;                           // body radius for separation and the hit test
  int32_t maxHp;
  int32_t hp;
  int32_t attack;
  int32_t defence;                        // subtracted from the power of every hit taken
  int32_t allowReaction[4];               // knock-down and fall, knock-back, launch, stun
  int32_t resist[4];                      // damage percent for fire, thunder, ice, holy
  int32_t guardTicks;                     // ticks of invulnerability left
  int32_t stunTicks;
  float pos[3];
  float prevPos[3];
  float gravity;                          // of the jump arc
  float airTime;                          // time on the current jump arc
  float jumpSpeed;                        // upward speed at the start of the arc
  float baseHeight;                       // height at which the arc started
  float floorPoint[3];                    // the floor point below the fighter
  int32_t comboQueue[6];                  // 0 free, 1 button L, 2 button R, 4 consumed
  int32_t chargeCode;                     // pending charge attack, 0 none, 1..9
  float reactionStep;                     // per-tick animation step of stagger and flinch
  float t;                                // animation time in key frames of animSet
  int32_t motion;                         // motion script run in state 11
  int32_t state;                          // action state 0..11
  int32_t index;                          // own slot 0..3
  uint8_t active;
};

// Slot 0 the heroine, 1 to 3 the enemies of the room; all four hold the start-up defaults
// until the first game starts.
extern Character g_Characters[4];

// Puts every record back to the start-up defaults (no objects, inactive).
void ResetCharacters();

// Writes the start-up defaults of a fighter's numbers: 100 of 100 HP, speed 0.06, radius 0.8,
// every resist 100 and gravity 2.5. Everything else is left as it is.
void SetStartDefaults(Character& fighter);
