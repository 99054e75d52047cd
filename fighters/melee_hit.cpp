#include "fighters/melee_hit.hpp"

#include <cmath>

#include "fighters/effect_slots.hpp"
#include "fighters/enemies.hpp"
#include "platform/graphics_device.hpp"
#include "platform/room_grid.hpp"
#include "platform/sound.hpp"
#include "story/event.hpp"
#include "story/title.hpp"
#include "world/resources.hpp"
#include "world/game_scene.hpp"
#include "world/options.hpp"
#include "world/rooms.hpp"

int32_t g_ComboHits = 0;
int32_t g_ComboDamage = 0;
int32_t g_ComboDisplay = 0;

namespace {

using host::scene::Frame;
using host::scene::Vec3;

constexpr int kHitSound = kSoundRAttack;
constexpr int32_t kComboHitCap = 49;  // a 51st hit on a reacting victim is refused
constexpr int32_t kComboDamageCap = 999;

// The damage element of the sword glow's texture (fire2, thunderball, ice2, holy), 0 for others.
int GlowElement(int32_t texture) {
  switch (texture) {
    case 33: return 1;
    case 32: return 2;
    case 35: return 3;
    case 34: return 4;
    default: return 0;
  }
}

bool IsTurningPoint(const Frame& point, const Character& attacker) {
  for (const Frame& f : attacker.attackFrames) {
    if (f && f == point) return true;
  }
  const Frame& frame9 = g_HeroNamedFrames[kAnimationFrame9];
  const Frame& frame6 = g_HeroNamedFrames[kAnimationFrame6];
  return (frame9 && point == frame9) || (frame6 && point == frame6);
}

// Turns `who` so that its +z points from `other` to it (models look along -z, so it faces
// `other`). Fighters at the same x and z keep their orientation.
void TurnAwayFrom(const Character& who, const Character& other) {
  const Vec3 dir{who.pos[0] - other.pos[0], 0.0f, who.pos[2] - other.pos[2]};
  if (dir.x * dir.x + dir.z * dir.z < 1e-12f) return;
  who.frame.setOrientation(g_SceneFrame, dir, Vec3{0.0f, 1.0f, 0.0f});
}

// States in which a fighter lies still, falls far or flies high and cannot be hit.
bool OutOfReachByState(const Character& v) {
  switch (v.state) {
    case 5: return v.t > 38.0f;
    case 6: return v.t > 53.0f;
    case 7: return v.t > 38.0f;
    case 8: return v.t < 34.0f || v.t > 38.0f;
    default: return false;
  }
}

int32_t Damage(const Character& v, float power, int element) {
  float p = power;
  const float floor = static_cast<float>(v.defence + 1);
  if (p < floor) p = floor;
  float raw;
  if (element >= 1 && element <= 4) {
    raw = static_cast<float>(v.resist[element - 1]) * p / 100.0f - static_cast<float>(v.defence);
  } else {
    raw = p - static_cast<float>(v.defence);
  }
  const int32_t damage = static_cast<int32_t>(raw);  // truncated toward zero
  return damage < 0 ? 0 : damage;
}

int32_t CurrentRoom() {
  if (g_CurrentCell < 0 || g_CurrentCell >= kGridRows * kGridColumns) return kNoRoom;
  return RoomGrid[g_CurrentCell / kGridColumns][g_CurrentCell % kGridColumns];
}

// The two boss fights end in an event instead of the enemy lying down.
void StartBossEvent(int v) {
  const int32_t room = CurrentRoom();
  if (room == 32 && g_Rooms[32].storyState == 1) {
    ReleaseEnemy(v);
    StartEvent(4);
  } else if (room == 15 && g_Rooms[15].storyState == 1) {
    ReleaseEnemy(v);
    StartEvent(g_Options.difficulty == 0 ? 9 : 7);
  } else if (room == 15 && g_Rooms[15].storyState == 2) {
    ReleaseEnemy(v);
    StartEvent(8);
  }
}

}  // namespace

bool ApplyMeleeHit(const Frame& attackPoint, int attacker, float reach, float power, float step,
                   int element, int reaction) {
  bool nothingHit = true;
  const Character& a = g_Characters[attacker];
  for (int v = 0; v < 4; ++v) {
    Character& victim = g_Characters[v];
    if (!victim.active || v == attacker || (attacker != 0 && v != 0)) continue;

    const auto point = attackPoint.getPosition(g_SceneFrame);
    if (!point) continue;
    const float lift =
        (victim.t > 35.0f && victim.t < 37.0f) ? victim.radius * 2.5f : victim.radius * 1.5f;
    const float dx = point->x - victim.pos[0];
    const float dy = point->y - (victim.pos[1] + lift);
    const float dz = point->z - victim.pos[2];
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < reach + victim.radius)) continue;
    if (victim.guardTicks != 0) continue;
    if (OutOfReachByState(victim)) continue;

    if (IsTurningPoint(attackPoint, a)) TurnAwayFrom(a, victim);
    TurnAwayFrom(victim, a);

    int hitElement = element;
    const EffectSlot& glow = g_EffectSlots[kSwordGlowSlot];
    if (attacker == 0 && glow.state == 2 && glow.elements != nullptr) {
      const int fromGlow = GlowElement(glow.elements[0].visual.texture);
      if (fromGlow != 0) hitElement = fromGlow;
    }
    const int32_t damage = Damage(victim, power, hitElement);
    const int32_t shown = victim.hp < damage ? victim.hp : damage;

    if (victim.state >= 3 && victim.state <= 9) {
      // Deliberately reports "nothing hit" even after an earlier victim of this call was hit.
      if (g_ComboHits > kComboHitCap) return true;
      g_ComboHits += 1;
      g_ComboDamage += shown;
      if (g_ComboDamage > kComboDamageCap) g_ComboDamage = kComboDamageCap;
    } else {
      g_ComboHits = 1;
      g_ComboDisplay = 1;
      g_ComboDamage = shown;
    }

    PlaySoundEffect(kHitSound);
    for (int k = 0; k < 5; ++k) {
      EffectSlot& number = g_EffectSlots[kDamageNumberSlot + 4 * k + v];
      if (number.state == 0) {
        number.state = shown;
        break;
      }
    }

    victim.hp -= damage;
    g_EffectSlots[kHitBurstSlot + v].state = 1;
    if (g_PracticeMode == 1) victim.hp = victim.maxHp;
    if (victim.hp < 0) victim.hp = 0;

    if (v != 0 && victim.hp == 0) StartBossEvent(v);

    ReactToHit(&victim, step, reaction);
    nothingHit = false;
  }
  return nothingHit;
}
