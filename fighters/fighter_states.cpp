// The action-state handlers. Every handler first poses the model at the `t` left by the previous
// tick (so the pose shown lags the logic by one tick), then advances `t`. All arithmetic on `t`
// is single precision with inclusive windows: the tick on which a window is entered depends on
// that rounding, and the timings of every state rely on it.
#include "fighters/fighter_states.hpp"

#include "fighters/attack_buttons.hpp"
#include "fighters/effect_slots.hpp"
#include "fighters/enemies.hpp"
#include "fighters/enemy_attacks.hpp"
#include "fighters/hero_motions.hpp"
#include "fighters/motion_script.hpp"
#include "platform/sound.hpp"
#include "story/score.hpp"
#include "world/game_scene.hpp"
#include "world/item_data.hpp"
#include "world/item_effects.hpp"
#include "world/options.hpp"

int32_t g_DownTimer[4] = {0, 0, 0, 0};

namespace {

constexpr int kDownSound = kSoundDown;
constexpr int kHealSound = kSoundHeal;
constexpr int kStepSound = kSoundStep;
constexpr int kStep2Sound = kSoundStep2;
constexpr int kReviveItem = 8;
constexpr int32_t kGuardAfterReaction = 90;

bool IsHero(const Character* f) { return f->index == 0; }
bool Within(float t, float a, float b) { return a <= t && t <= b; }

void RequestDustRing(const Character* f) { g_EffectSlots[kDustRingSlot + f->index].state = 1; }

// The end of a hit reaction: back to idle at frame 1 with queue and charge code cleared.
void EndReaction(Character* f) { EndMotion(f); }

void GetUp(Character* f) {
  f->guardTicks = kGuardAfterReaction;
  EndReaction(f);
}

// The heroine breaks out of a hit reaction with both attack buttons newly pressed.
bool TryBurstEscape(Character* f) {
  const uint32_t both = kButtonL | kButtonR;
  if (!IsHero(f) || f->hp <= 10) return false;
  if ((f->keys[0] & both) != both || (f->keys[1] & both) != 0) return false;
  f->hp -= 10;
  f->guardTicks = kGuardAfterReaction;
  f->state = 11;
  f->motion = 26;
  f->t = 60.0f;
  return true;
}

// The defeated fighter has lain long enough: an enemy is removed, the heroine revives with
// item 8 or the game is over.
void EndDefeat(Character* f) {
  g_DownTimer[f->index] = 0;
  ClearComboAndCharge(f);
  if (!IsHero(f)) {
    g_KillCount += 1;
    ReleaseEnemy(f->index);
    return;
  }
  for (int32_t& item : g_ItemData.items) {
    if (item == kReviveItem) {
      item = 0;
      PlaySoundEffect(kHealSound);
      if (g_Options.difficulty == 0) {
        f->hp = f->maxHp;
      } else if (g_Options.difficulty == 1) {
        f->hp = f->maxHp / 2;
      } else {
        f->hp = f->maxHp / 4;
      }
      g_EffectSlots[kHealSlot].state = 1;
      return;
    }
  }
  PlayMusicTransition(kMusicGameOver, 60000);
  g_PlayState = 2;
}

struct Window {
  float from, to;
};

// Walk and run: the step, the heroine's two footsteps, and her stop when no direction is held
// (idle at frame 1). True when she stopped.
bool StepOnFoot(Character* f, float step, Window footstep, Window footstep2) {
  Pose(f);
  f->t += step;
  if (!IsHero(f)) return false;
  if (Within(f->t, footstep.from, footstep.to)) PlaySoundEffect(kStepSound);
  if (Within(f->t, footstep2.from, footstep2.to)) PlaySoundEffect(kStep2Sound);
  if (f->keys[0] & kDirectionBits) return false;
  f->t = 1.0f;
  f->state = 0;
  return true;
}

}  // namespace

void MoveFighter(Character* fighter, float d) {
  fighter->frame.setPosition(fighter->frame, 0.0f, 0.0f, d);
}

bool UpdateFighterIdle(Character* f) {
  Pose(f);
  f->t += 0.1f;
  if ((f->keys[0] & kDirectionBits) && g_PlayState != 1 && g_PlayState != 4) f->state = 1;
  if (IsHero(f) && g_ItemData.pendingItem > 0) {
    f->t = 60.0f;
    f->state = 10;
    return true;
  }
  if (f->t >= 5.0f) f->t = 1.0f;
  return true;
}

bool UpdateFighterWalk(Character* f) {
  if (StepOnFoot(f, 0.13f, {12.92f, 13.08f}, {15.92f, 16.08f})) return true;
  if (f->t < 10.0f) f->t = 10.0f;  // a walk begun from idle jumps to the walk cycle
  if (f->t >= 18.0f) f->t = 12.0f;
  return true;
}

bool UpdateFighterRun(Character* f) {
  if (StepOnFoot(f, 0.15f, {22.92f, 23.08f}, {25.92f, 26.08f})) return true;
  if (f->t >= 28.0f) f->t = 22.0f;
  return true;
}

bool UpdateFighterStagger(Character* f) {
  Pose(f);
  f->t += f->reactionStep;
  if (f->t <= 31.0f) MoveFighter(f, 0.025f);
  if (TryBurstEscape(f)) return true;
  if (f->t >= 32.0f) EndReaction(f);
  return true;
}

bool UpdateFighterFlinch(Character* f) {
  Pose(f);
  f->t += f->reactionStep;
  if (TryBurstEscape(f)) return true;
  if (f->t >= 47.0f) EndReaction(f);
  return true;
}

bool UpdateFighterKnockDown(Character* f) {
  Pose(f);
  if (f->t <= 34.0f && TryBurstEscape(f)) return true;
  const bool defeated = f->hp < 1;
  f->t += defeated ? 0.08f : 0.13f;
  if (Within(f->t, 38.0f, 38.2f)) {
    PlaySoundEffect(kDownSound);
    RequestDustRing(f);
  }
  if (f->t <= 38.0f) MoveFighter(f, (45.0f - f->t) * (defeated ? 0.002f : 0.005f));
  if (f->t >= 45.0f) GetUp(f);
  if (f->t >= 40.0f && f->hp < 1) {
    f->t = 40.0f;
    g_DownTimer[f->index] += 1;
    if (g_DownTimer[f->index] == 119) RequestDustRing(f);
    if (g_DownTimer[f->index] > 120) EndDefeat(f);
  }
  return true;
}

bool UpdateFighterFall(Character* f) {
  Pose(f);
  if (f->t <= 48.0f && TryBurstEscape(f)) return true;
  f->t += (f->t <= 52.0f) ? 0.08f : 0.1f;
  if (Within(f->t, 53.0f, 53.2f)) {
    PlaySoundEffect(kDownSound);
    RequestDustRing(f);
  }
  if (f->t >= 60.0f) GetUp(f);
  return true;
}

bool UpdateFighterKnockBack(Character* f) {
  Pose(f);
  f->t += 0.1f;
  if (Within(f->t, 38.0f, 38.2f)) {
    PlaySoundEffect(kDownSound);
    RequestDustRing(f);
  }
  if (f->t <= 40.0f) MoveFighter(f, (40.0f - f->t) * 0.05f);
  if (f->t >= 45.0f) GetUp(f);
  return true;
}

bool UpdateFighterAirborne(Character* f) {
  Pose(f);
  // Vertical speed of the last physics tick.
  const float v = f->jumpSpeed - f->gravity * f->airTime;
  if (f->t < 38.1f) {
    f->t += 0.08f;
    if (v > 0.0f) {
      MoveFighter(f, 0.02f);
      if (f->t > 36.0f) f->t = 36.0f;
    } else {
      if (f->pos[1] > f->floorPoint[1]) {
        MoveFighter(f, 0.02f);
        if (f->t > 38.0f) f->t = 38.0f;
      }
      if (f->pos[1] <= f->floorPoint[1] && v < 0.0f) f->t = 38.1f;  // the landing pose
    }
  } else {
    f->t += 0.12f;
  }
  if (f->t >= 45.0f) GetUp(f);
  return true;
}

bool UpdateFighterStun(Character* f) {
  Pose(f);
  f->t += 0.05f;
  f->stunTicks -= 1;
  if (f->stunTicks < 0) {
    f->stunTicks = 0;
    EndReaction(f);
  }
  if (f->t >= 9.0f) f->t = 6.0f;
  return true;
}

bool UpdateFighterUseItem(Character* f) {
  Pose(f);
  f->t += 0.05f;
  if (Within(f->t, 61.8f, 62.2f)) f->t -= 0.04f;  // the pose is held near frame 62
  // Four consecutive ticks request the effects; the item itself is applied on the first.
  if (Within(f->t, 61.0f, 61.2f)) {
    g_EffectSlots[kHeroAuraSlot].state = 1;
    g_EffectSlots[kChargeInSlot].state = 1;
    ApplyItemEffect();
  }
  if (f->t >= 63.0f) {
    f->t = 1.0f;
    f->state = 0;
  }
  return true;
}

bool UpdateFighterMotion(Character* f) {
  // A motion number outside the tables would call through a wild pointer: stand idle instead.
  if (IsHero(f)) {
    if (f->motion < 0 || f->motion > 26) {
      f->state = 0;
      f->t = 1.0f;
      return true;
    }
    return HeroMotionTable[f->motion](f);
  }
  const int script = f->kind * 3 + f->motion;
  if (f->kind < 0 || f->motion < 0 || f->motion > 2 || script >= 24) {
    f->state = 0;
    f->t = 1.0f;
    return true;
  }
  return EnemyAttackTable[script](f);
}

const FighterHandler FighterStateTable[12] = {
    UpdateFighterIdle,   UpdateFighterWalk,     UpdateFighterRun,      UpdateFighterStagger,
    UpdateFighterFlinch, UpdateFighterKnockDown, UpdateFighterFall,    UpdateFighterKnockBack,
    UpdateFighterAirborne, UpdateFighterStun,   UpdateFighterUseItem, UpdateFighterMotion,
};
