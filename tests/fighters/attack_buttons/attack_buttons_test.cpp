// Attack buttons: press lengths to queued attacks and charge codes, the release of both, the
// combo chains driven by real input words, and the charge starts.
#include <vector>

#include "tests/fighters/fight_world.hpp"

namespace fight_test {
namespace {

using AttackButtonsTest = FightWorld;

// Feeds the words to ReadAttackButtons alone while the heroine is stunned (no attack starts).
void ReadWords(Character& hero, const std::vector<uint32_t>& words) {
  for (uint32_t w : words) {
    // One word is one tick: it has to be pushed before the buttons are read, or the reader would
    // see the previous input.
    PushInput(hero, w);
    ReadAttackButtons(&hero);
  }
}

struct PressCase {
  int ticks;
  int32_t queued;  // first queue entry (button L)
  int32_t code;    // charge code with L; R gives code + 3
};

TEST_F(AttackButtonsTest, PressLengthChoosesQueuedAttackOrChargeStrength) {
  // The lengths sit on both sides of the limits: up to 17 ticks queue a normal attack, 18 to 38
  // give strength 1, 39 to 58 strength 2 and 59 to 97 strength 3. At 98 the counter has wrapped
  // and the release counts as short again.
  const PressCase cases[] = {
      {1, kQueuedL, 0},  {17, kQueuedL, 0}, {18, 0, 1}, {38, 0, 1}, {39, 0, 2},
      {58, 0, 2},        {59, 0, 3},        {97, 0, 3}, {98, kQueuedL, 0},  // counter wrapped
  };
  for (const PressCase& c : cases) {
    for (uint32_t button : {kButtonL, kButtonR}) {
      SCOPED_TRACE(testing::Message() << c.ticks << " ticks of " << button);
      // The hold counters are globals, so without a reset one case would leak into the next.
      ResetFighterGlobals();
      Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
      hero.state = 9;
      ReadWords(hero, Press(button, c.ticks, 4));
      const bool isL = button == kButtonL;
      EXPECT_EQ(hero.comboQueue[0], c.queued == 0 ? 0 : (isL ? kQueuedL : kQueuedR));
      // 39 ticks of L give code 2, the same press of R gives 2 + 3 = 5.
      EXPECT_EQ(hero.chargeCode, c.code == 0 ? 0 : (isL ? c.code : c.code + 3));
      EXPECT_EQ(g_HoldL + g_HoldR, 0);
    }
  }
}

TEST_F(AttackButtonsTest, BothReleasedWithinTwoTicksCountAsOneRelease) {
  const uint32_t both = kButtonL | kButtonR;
  for (int gap : {0, 1, 2, 3}) {
    SCOPED_TRACE(gap);
    ResetFighterGlobals();
    Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
    hero.state = 9;
    // Both buttons are held for 5 ticks, then R alone for `gap` ticks, then nothing. With a gap of
    // 3, R has been down for 8 ticks, still a short press, so L and R are queued separately in the
    // order of their release.
    std::vector<uint32_t> words(5, both);
    words.insert(words.end(), gap, kButtonR);
    words.insert(words.end(), 6, 0u);
    ReadWords(hero, words);
    if (gap <= 2) {
      EXPECT_EQ(hero.comboQueue[0], 0);
    } else {
      EXPECT_EQ(hero.comboQueue[0], kQueuedL);
      EXPECT_EQ(hero.comboQueue[1], kQueuedR);
    }
  }
}

TEST_F(AttackButtonsTest, BothChargedGiveSkillCodeByTheWeakerCounter) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  hero.state = 9;
  // L held 70 ticks, R joins for the last 45, both released together.
  std::vector<uint32_t> words(25, kButtonL);
  words.insert(words.end(), 45, kButtonL | kButtonR);
  words.insert(words.end(), 4, 0u);
  ReadWords(hero, words);
  // L's 70 ticks alone would reach strength 3, R's 45 reach strength 2. The weaker one decides,
  // and the codes for both buttons start above 6: 6 + 2 = 8.
  EXPECT_EQ(hero.chargeCode, 8);
  EXPECT_EQ(hero.comboQueue[0], 0);
}

struct ArmCase {
  const char* name;
  int32_t state;
  int32_t motion;
  int32_t armed;
};

TEST_F(AttackButtonsTest, ShortReleaseOfBothArmsPlaybackOnlyWhenStanding) {
  // The last case stands in state 0 like the first, so it shows that the motion is checked as well
  // as the state.
  const ArmCase cases[] = {
      {"idle", 0, 0, 1},
      {"in a hit reaction", 3, 0, 0},
      {"after the burst escape", 0, 26, 0},
  };
  for (const ArmCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFighterGlobals();
    Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
    hero.state = c.state;
    hero.motion = c.motion;
    hero.t = 30.0f;
    ReadWords(hero, Press(kButtonL | kButtonR, 5, 4));
    EXPECT_EQ(g_ComboPlayState, c.armed);
    EXPECT_EQ(hero.chargeCode, 0);
  }
}

TEST_F(AttackButtonsTest, SeventhQueuedPressIsDropped) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  hero.state = 9;
  for (int i = 0; i < 6; ++i) ReadWords(hero, Press(kButtonL, 1, 1));
  // The seventh press is R and not L, so that an overwritten entry would show up in the check
  // below.
  ReadWords(hero, Press(kButtonR, 1, 4));
  for (int32_t entry : hero.comboQueue) EXPECT_EQ(entry, kQueuedL);
}

TEST_F(AttackButtonsTest, ChurgeSoundRestartsEveryTickOnceACounterPasses10) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  hero.state = 9;
  int sounds = 0;
  for (uint32_t w : Press(kButtonR, 30, 4)) {
    // Cleared before each tick, so the count covers the sounds of this tick alone.
    host::test::clearTrace();
    PushInput(hero, w);
    ReadAttackButtons(&hero);
    const bool played = CountCalls("PlaySoundEffect 4") == 1;
    EXPECT_EQ(played, g_HoldR > 10);
    sounds += played;
  }
  // 21 of the 30 held ticks sound; the first nine are silent.
  EXPECT_EQ(sounds, 21);  // counters 11 to 31 while held; none on the release tick
}

struct ChainCase {
  const char* name;
  std::vector<uint32_t> words;
  std::vector<int32_t> motions;  // motions entered, in order
};

TEST_F(AttackButtonsTest, QueuedPressesChainTheComboMotions) {
  const auto R = Press(kButtonR, 2);
  const auto L = Press(kButtonL, 2);
  // L L L R enters five motions from four presses, because motion 10 runs on into motion 4 without
  // a further press.
  const ChainCase cases[] = {
      {"R x5", Concat({R, R, R, R, R}), {0, 1, 2, 3, 4}},
      {"R R L", Concat({R, R, L}), {0, 1, 9}},
      {"L L L R", Concat({L, L, L, R}), {5, 6, 7, 10, 4}},
      {"R L: no chain from motion 0 with L", Concat({R, L}), {0}},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFighterGlobals();
    Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
    hero.t = 1.0f;
    std::vector<int32_t> entered;
    int32_t current = -1;
    // The words are used up early; the remaining ticks feed no input, so that the chain can play
    // out and return to idle.
    for (int tick = 0; tick < 400; ++tick) {
      HeroTick(hero, tick < static_cast<int>(c.words.size()) ? c.words[tick] : 0u);
      // Outside state 11 the motion reads as -1, so a motion entered again after idle would be
      // recorded a second time.
      const int32_t now = hero.state == 11 ? hero.motion : -1;
      if (now != current && now >= 0) entered.push_back(now);
      current = now;
    }
    EXPECT_EQ(entered, c.motions);
    EXPECT_EQ(hero.state, 0);
    for (int32_t entry : hero.comboQueue) EXPECT_EQ(entry, 0);
  }
}

TEST_F(AttackButtonsTest, PressAfterTheWindowWaitsAndIsClearedAtTheEnd) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  hero.t = 1.0f;
  // The second press comes too late for motion 0 to chain, though early enough to be queued while
  // that motion still plays.
  std::vector<uint32_t> words = Concat({Press(kButtonR, 2, 14), Press(kButtonR, 2, 30)});
  std::vector<int32_t> motions;
  for (uint32_t w : words) {
    HeroTick(hero, w);
    if (hero.state == 11 && (motions.empty() || motions.back() != hero.motion)) {
      motions.push_back(hero.motion);
    }
  }
  EXPECT_EQ(motions, (std::vector<int32_t>{0}));
  EXPECT_EQ(hero.state, 0);
  // Entry 0 belongs to the press that started the motion, so the late press lands in entry 1.
  EXPECT_EQ(hero.comboQueue[1], 0);
}

TEST_F(AttackButtonsTest, LatchLeftFromAnEarlierComboLetsALatePressChain) {
  for (int32_t leftover : {0, 1}) {
    SCOPED_TRACE(leftover);
    ResetFighterGlobals();
    Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
    hero.state = 11;
    hero.motion = 0;
    hero.t = 80.0f;
    g_ComboLatch = leftover;  // as motion 4 or 8 leave it after a charge
    for (int tick = 0; tick < 16; ++tick) {  // past the window (the jump is on tick 14)
      AdvanceCombo(&hero);
      FighterStateTable[hero.state](&hero);
    }
    // Nothing was queued while the window was open, so the motion must still be the first one
    // whatever the latch held.
    ASSERT_EQ(hero.motion, 0);
    hero.comboQueue[1] = kQueuedR;  // queued after the window
    AdvanceCombo(&hero);
    // A latch left at 1 stands in for the window and lets the late press chain to motion 1; with 0
    // the same press does nothing. Either way the latch ends at 0.
    EXPECT_EQ(hero.motion, leftover ? 1 : 0);
    EXPECT_EQ(g_ComboLatch, 0);
  }
}

struct ChargeStart {
  int32_t code;
  int32_t skill;
  int32_t motion;
  float t;
};

TEST_F(AttackButtonsTest, ChargeCodesStartTheirMotions) {
  // L charges 1 to 3 start motions 14 to 16, R charges 4 to 6 start 11 to 13. For codes 7 to 9 the
  // selected skill decides: skill 0 gives 17 to 19, and skill 5 gives 23 to 25.
  const ChargeStart cases[] = {
      {1, 0, 14, 165.0f}, {2, 0, 15, 179.0f}, {3, 0, 16, 210.0f}, {4, 0, 11, 150.0f},
      {5, 0, 12, 155.0f}, {6, 0, 13, 223.0f}, {7, 0, 17, 160.0f}, {7, 1, 20, 228.0f},
      {7, 4, 20, 228.0f}, {7, 5, 23, 216.0f}, {8, 0, 18, 195.0f}, {8, 2, 21, 205.0f},
      {8, 5, 24, 180.0f}, {9, 0, 19, 216.0f}, {9, 3, 22, 233.0f}, {9, 5, 25, 80.0f},
  };
  for (const ChargeStart& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " skill " << c.skill);
    ResetFighterGlobals();
    Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
    g_ItemData.selectedSkill = c.skill;
    hero.chargeCode = c.code;
    // An entry left in the queue, to show that starting a charge empties it.
    hero.comboQueue[0] = kQueuedR;
    StartChargeAttack(&hero);
    EXPECT_EQ(hero.state, 11);
    EXPECT_EQ(hero.motion, c.motion);
    EXPECT_EQ(hero.t, c.t);
    EXPECT_EQ(hero.chargeCode, c.code);  // kept by the charge motion until it ends
    EXPECT_EQ(hero.comboQueue[0], 0);
  }
}

TEST_F(AttackButtonsTest, SkillCodeWithAnUnknownSkillOnlyClearsTheQueue) {
  Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
  g_ItemData.selectedSkill = 6;
  hero.chargeCode = 8;
  hero.comboQueue[0] = kQueuedR;
  // An arbitrary frame that no start would leave in place, so a motion begun by mistake would be
  // noticed.
  hero.t = 3.0f;
  StartChargeAttack(&hero);
  EXPECT_EQ(hero.state, 0);
  EXPECT_EQ(hero.t, 3.0f);
  EXPECT_EQ(hero.chargeCode, 8);
  EXPECT_EQ(hero.comboQueue[0], 0);
}

TEST_F(AttackButtonsTest, ChargeBeforeTheLastWindowReplacesTheComboAfterItWaitsForIdle) {
  for (bool early : {true, false}) {
    SCOPED_TRACE(early ? "before frame 99" : "after frame 99");
    ResetFighterGlobals();
    Character& hero = AddFighter(0, {0.0f, 0.0f, 0.0f});
    hero.state = 11;
    hero.motion = 4;
    hero.t = early ? 95.0f : 99.5f;
    hero.chargeCode = 4;
    int32_t sawIdle = 0;
    for (int tick = 0; tick < 80 && hero.motion != 11; ++tick) {
      AdvanceCombo(&hero);
      // Stops before the state handler runs, since one step would already move `t` past the start
      // frame of 150.
      if (hero.motion == 11) break;
      FighterStateTable[hero.state](&hero);
      // Tells the two routes apart: the early charge cuts straight in from the combo, the late one
      // has to pass through idle first.
      sawIdle |= hero.state == 0;
    }
    EXPECT_EQ(hero.motion, 11);
    EXPECT_EQ(hero.t, 150.0f);
    EXPECT_EQ(sawIdle, early ? 0 : 1);
  }
}

}  // namespace
}  // namespace fight_test
