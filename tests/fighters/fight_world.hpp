// A small headless world for fighter tests: a scene root, up to four fighters with body and
// attack-point frames, every global the fighters touch back at its start value, and the sound
// calls traced as they are made.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighters/attack_buttons.hpp"
#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "fighters/fighter_states.hpp"
#include "fighters/hero_motions.hpp"
#include "fighters/melee_hit.hpp"
#include "host/scene/scene.hpp"
#include "host/system/testing.hpp"
#include "tests/support/recorded_calls.hpp"
#include "platform/graphics_device.hpp"
#include "story/score.hpp"
#include "story/title.hpp"
#include "world/resources.hpp"
#include "world/game_scene.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"
#include "world/rooms.hpp"

namespace fight_test {

using host::scene::Frame;
using host::scene::Vec3;

// Position, previous position and floor point (the floor lies at the feet).
inline void SetPos(Character& c, Vec3 p) {
  const float v[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) c.pos[i] = c.prevPos[i] = c.floorPoint[i] = v[i];
}

inline void ResetFighterGlobals() {
  ResetCharacters();
  for (int i = 0; i < 4; ++i) {
    g_Characters[i].index = i;
    g_DownTimer[i] = 0;
  }
  for (EffectSlot& s : g_EffectSlots) s = EffectSlot{};
  for (int32_t& f : g_ComboMotionHitFlags) f = 0;
  for (Frame& f : g_HeroNamedFrames) f = Frame{};
  for (RoomRecord& r : g_Rooms) r = RoomRecord{};
  g_HoldL = g_HoldR = g_ComboLatch = 0;
  g_ComboHits = g_ComboDamage = 0;
  g_ComboDisplay = 100;
  g_FieldOfView = 0.8f;
  g_PlayState = 0;
  g_ComboPlayState = 0;
  g_PracticeMode = 0;
  g_KillCount = 0;
  g_CurrentCell = 0;
  g_ItemData = ItemData{};
  g_Options = Options{};
  g_SceneFrame = Frame{};
  g_WorldFrame = Frame{};
}

using support::CountCalls;
using support::RecordedCalls;

class FightWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFighterGlobals();
    api = host::scene::create();
    g_SceneFrame = api.createFrame(Frame{});
    g_WorldFrame = api.createFrame(g_SceneFrame);
    host::test::trace(true, {"sound"});
    host::test::clearTrace();
  }
  void TearDown() override { ResetFighterGlobals(); }

  // An active fighter standing at `pos`, looking along -z, with its attack points 1.0 up and
  // 0.6 in front of the body; the heroine also gets her two named hit points there.
  Character& AddFighter(int slot, Vec3 pos) {
    Character& c = g_Characters[slot];
    c.frame = api.createFrame(g_WorldFrame);
    c.frame.setPosition(g_SceneFrame, pos.x, pos.y, pos.z);
    SetPos(c, pos);
    c.baseHeight = pos.y;
    for (int i = 0; i < 2; ++i) {
      c.attackFrames[i] = api.createFrame(c.frame);
      c.attackFrames[i].setPosition(c.frame, 0.0f, 1.0f, -0.6f);
    }
    if (slot == 0) {
      c.radius = 0.4f;
      for (int i = 0; i < 5; ++i) {
        g_HeroNamedFrames[i] = api.createFrame(c.frame);
        g_HeroNamedFrames[i].setPosition(c.frame, 0.0f, 1.0f, -0.6f);
      }
    } else {
      c.kind = 0;
    }
    for (int32_t& a : c.allowReaction) a = 1;
    c.active = 1;
    return c;
  }

  // Runs the fighter's state handler `ticks` times.
  static void Run(Character& c, int ticks = 1) {
    for (int i = 0; i < ticks; ++i) FighterStateTable[c.state](&c);
  }

  // Runs the handler until the state changes; returns the tick on which it did (0: never).
  static int RunUntilStateLeaves(Character& c, int limit) {
    const int32_t start = c.state;
    for (int tick = 1; tick <= limit; ++tick) {
      FighterStateTable[c.state](&c);
      if (c.state != start) return tick;
    }
    return 0;
  }

  host::scene::SceneApi api;
};

}  // namespace fight_test

namespace fight_test {

// One tick's input word as the input reader stores it: the history shifts by one.
inline void PushInput(Character& hero, uint32_t word) {
  for (int i = 4; i > 0; --i) hero.keys[i] = hero.keys[i - 1];
  hero.keys[0] = word;
}

// The fighters' part of a game tick for the heroine alone: attack buttons, then her handler.
inline void HeroTick(Character& hero, uint32_t word) {
  PushInput(hero, word);
  ReadAttackButtons(&hero);
  FighterStateTable[hero.state](&hero);
}

// Input words: `on` ticks with `bits`, then `off` ticks with none.
inline std::vector<uint32_t> Press(uint32_t bits, int on, int off = 2) {
  std::vector<uint32_t> words(on, bits);
  words.insert(words.end(), off, 0u);
  return words;
}

inline std::vector<uint32_t> Concat(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace fight_test
