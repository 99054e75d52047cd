#include "fighters/attack_buttons.hpp"

#include "fighters/hero_charge_motions.hpp"
#include "platform/sound.hpp"
#include "world/item_data.hpp"
#include "world/practice.hpp"

int32_t g_HoldL = 0;
int32_t g_HoldR = 0;
int32_t g_ComboLatch = 0;

namespace {

constexpr uint32_t kBothButtonsMask = 0x7CF;  // every input bit but the two attack buttons
constexpr int kChurgeSound = kSoundCharge;
constexpr int kChargeThreshold = 20;

// When the latch of a chain row is cleared once its window is reached.
enum class LatchClear { OnChainMade, OnWindow, Never };

struct ChainTransition {
  int32_t input;  // queue value that selects it (0: unused entry)
  int32_t motion;
  float frame;
};

struct ChainRow {
  float window;  // W: chain decided once t >= W
  int entry;     // queue entry k of the next step, -1 for charge-only rows
  ChainTransition transitions[2];
  LatchClear clear;
};

// Chain steps of combo motions 0 to 8 (R chain 0..4, L chain 5..8, branches to 9 and 10).
constexpr ChainRow kChainRows[9] = {
    {83.0f, 1, {{kQueuedR, 1, 83.0f}, {0, 0, 0.0f}}, LatchClear::OnChainMade},
    {85.0f, 2, {{kQueuedL, 9, 140.0f}, {kQueuedR, 2, 85.0f}}, LatchClear::OnWindow},
    {88.0f, 3, {{kQueuedR, 3, 88.0f}, {0, 0, 0.0f}}, LatchClear::OnWindow},
    {91.0f, 4, {{kQueuedR, 4, 91.0f}, {0, 0, 0.0f}}, LatchClear::OnWindow},
    {99.0f, -1, {{0, 0, 0.0f}, {0, 0, 0.0f}}, LatchClear::Never},
    {113.0f, 1, {{kQueuedL, 6, 113.0f}, {0, 0, 0.0f}}, LatchClear::OnWindow},
    {117.0f, 2, {{kQueuedL, 7, 117.0f}, {0, 0, 0.0f}}, LatchClear::OnWindow},
    {121.0f, 3, {{kQueuedL, 8, 121.0f}, {kQueuedR, 10, 146.0f}}, LatchClear::OnWindow},
    {126.0f, -1, {{0, 0, 0.0f}, {0, 0, 0.0f}}, LatchClear::Never},
};

struct MotionStart {
  int32_t motion;
  float frame;
};

// Charge codes 1 to 6: one motion each.
constexpr MotionStart kChargeStarts[6] = {
    {14, 165.0f}, {15, 179.0f}, {16, 210.0f}, {11, 150.0f}, {12, 155.0f}, {13, 223.0f},
};
// Codes 7 to 9 by selected skill: skill 0, skills 1 to 4, skill 5.
constexpr MotionStart kSkillStarts[3][3] = {
    {{17, 160.0f}, {20, 228.0f}, {23, 216.0f}},
    {{18, 195.0f}, {21, 205.0f}, {24, 180.0f}},
    {{19, 216.0f}, {22, 233.0f}, {25, 80.0f}},
};

// Hold counter step for one button: presses are read two ticks late (keys[3] to keys[2]).
void CountHold(int32_t& hold, const uint32_t* keys, uint32_t bit) {
  if ((keys[2] & bit) && !(keys[3] & bit)) hold += 1;
  if (hold > 0) {
    hold += 1;
    if (hold == 100) hold = 0;  // the charge is lost and counting stops until the next press
  }
  if (!(keys[2] & bit) && !(keys[3] & bit)) hold = 0;
}

// 0 below the threshold, else 1, 2 or 3 by strength.
int32_t ChargeLevel(int32_t hold) {
  int32_t level = 1;
  if (hold > 40) level = 2;
  if (hold > 60) level = 3;
  return level;
}

// A single button's release: a short press queues, a long one sets a charge code.
void ReleaseButton(Character* hero, int32_t& hold, const uint32_t* keys, uint32_t bit,
                   int32_t queued, int32_t firstCode) {
  if (!(keys[2] & bit) && (keys[3] & bit)) {
    if (hold < kChargeThreshold) {
      for (int32_t& entry : hero->comboQueue) {
        if (entry == 0) {
          entry = queued;
          break;
        }
      }
    } else if (hold < 100) {
      hero->chargeCode = firstCode + ChargeLevel(hold) - 1;
    }
    hold = 0;
  }
}

void ChainStep(Character* hero, const ChainRow& row) {
  const bool entryMatches = [&] {
    if (row.entry < 0) return false;
    for (const ChainTransition& tr : row.transitions) {
      if (tr.input != 0 && hero->comboQueue[row.entry] == tr.input) return true;
    }
    return false;
  }();
  if (hero->t < row.window) {
    if (entryMatches || hero->chargeCode > 0) g_ComboLatch = 1;
    return;
  }
  if (g_ComboLatch != 1) return;
  bool made = false;
  if (row.entry >= 0) {
    for (const ChainTransition& tr : row.transitions) {
      if (tr.input != 0 && hero->comboQueue[row.entry] == tr.input) {
        hero->comboQueue[row.entry] = kQueueConsumed;
        hero->motion = tr.motion;
        hero->t = tr.frame;
        made = true;
        break;
      }
    }
  }
  if (!made && hero->chargeCode > 0) {
    StartChargeAttack(hero);
    made = true;
  }
  if (row.clear == LatchClear::OnWindow || (row.clear == LatchClear::OnChainMade && made)) {
    g_ComboLatch = 0;
  }
}

}  // namespace

void ClearComboQueue(Character* fighter) {
  for (int32_t& entry : fighter->comboQueue) entry = 0;
}

void ClearComboAndCharge(Character* fighter) {
  ClearComboQueue(fighter);
  fighter->chargeCode = 0;
}

void ReadAttackButtons(Character* hero) {
  uint32_t* keys = hero->keys;
  CountHold(g_HoldL, keys, kButtonL);
  CountHold(g_HoldR, keys, kButtonR);

  // Both released together: read between keys[3] and keys[0], two ticks of slack.
  const uint32_t both = kButtonL | kButtonR;
  if (!(keys[0] & both) && (keys[3] & both) == both) {
    for (int i = 0; i < 5; ++i) keys[i] &= kBothButtonsMask;
    if (g_HoldL >= kChargeThreshold && g_HoldR >= kChargeThreshold && g_HoldL < 100 &&
        g_HoldR < 100) {
      hero->chargeCode = 7;
      if (g_HoldL > 40 && g_HoldR > 40) hero->chargeCode = 8;
      if (g_HoldL > 60 && g_HoldR > 60) hero->chargeCode = 9;
    } else if (g_ComboPlayState == 0 && hero->state < 3 && hero->motion != 26) {
      g_ComboPlayState = 1;
    }
    g_HoldL = 0;
    g_HoldR = 0;
    AdvanceCombo(hero);
    return;
  }

  ReleaseButton(hero, g_HoldL, keys, kButtonL, kQueuedL, 1);
  ReleaseButton(hero, g_HoldR, keys, kButtonR, kQueuedR, 4);
  if (g_HoldL > 10 || g_HoldR > 10) PlaySoundEffect(kChurgeSound);
  AdvanceCombo(hero);
}

void AdvanceCombo(Character* hero) {
  if (hero->state >= 0 && hero->state <= 2) {
    if (hero->comboQueue[0] == kQueuedL) {
      hero->state = 11;
      hero->motion = 5;
      hero->t = 110.0f;
      hero->comboQueue[0] = kQueueConsumed;
    }
    if (hero->comboQueue[0] == kQueuedR) {
      hero->state = 11;
      hero->motion = 0;
      hero->t = 80.0f;
      hero->comboQueue[0] = kQueueConsumed;
    }
    // A pending charge replaces an attack just started.
    if (hero->chargeCode > 0) StartChargeAttack(hero);
  }
  if (hero->state == 11 && hero->motion >= 0 && hero->motion <= 8) {
    ChainStep(hero, kChainRows[hero->motion]);
  }
}

void StartChargeAttack(Character* hero) {
  ClearComboQueue(hero);
  const int32_t code = hero->chargeCode;
  const MotionStart* start = nullptr;
  if (code >= 1 && code <= 6) {
    start = &kChargeStarts[code - 1];
  } else if (code >= 7 && code <= 9) {
    const int32_t skill = g_ItemData.selectedSkill;
    int group = -1;
    if (skill == 0) group = 0;
    if (skill >= 1 && skill <= 4) group = 1;
    if (skill == 5) group = 2;
    // Any other skill value: only the queue is cleared, the code stays pending.
    if (group >= 0) start = &kSkillStarts[code - 7][group];
  }
  if (start == nullptr) return;
  hero->state = 11;
  hero->motion = start->motion;
  hero->t = start->frame;
  if (hero->motion == 25) ResetRush();
}
