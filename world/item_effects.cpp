#include "world/item_effects.hpp"

#include <algorithm>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "platform/sound.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"

namespace {

constexpr int kHealSound = kSoundHeal;
constexpr int kSaveSound = kSoundCursor;

void Heal(int32_t amount) {
  Character& hero = g_Characters[0];
  hero.hp = std::min(hero.hp + amount, hero.maxHp);
  g_EffectSlots[kHealSlot].state = 1;
  PlaySoundEffect(kHealSound);
}

}  // namespace

void ApplyItemEffect() {
  const int32_t item = g_ItemData.pendingItem;
  g_ItemData.pendingItem = 0;
  const Character& hero = g_Characters[0];
  switch (item) {
    case 1: Heal(30); break;
    case 2: Heal(50); break;
    case 3:
      for (int i = 0; i < 4; ++i) g_EffectSlots[kIceSpikeSlot + i].state = 1;
      break;
    case 4: g_EffectSlots[kThunderStormSlot].state = 1; break;
    case 5:
      // Saved with no item pending and the combo in use.
      PlaySoundEffect(kSaveSound);
      g_ItemData.selectedCombo = g_SelectedCombo;
      SaveItemData();
      break;
    case 8: {
      // Any other difficulty heals nothing here: each rule keeps its own literal reading.
      int32_t amount = 0;
      if (g_Options.difficulty == 0) amount = hero.maxHp - hero.hp;
      else if (g_Options.difficulty == 1) amount = hero.maxHp / 2;
      else if (g_Options.difficulty == 2) amount = hero.maxHp / 4;
      Heal(amount);
      break;
    }
    default: break;  // the keys, the doll and the last item do nothing
  }
}
