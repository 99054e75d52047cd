// The hit-point bars, hold gauges and hit counter against hand-computed grid positions at
// 320 x 240 (one pixel per grid unit) and 640 x 480.
#include <gtest/gtest.h>

#include "fighters/attack_buttons.hpp"
#include "fighters/character.hpp"
#include "fighters/melee_hit.hpp"
#include "story/title.hpp"
#include "world/hud_gauges.hpp"
#include "world/hud_quads.hpp"
#include "world/options.hpp"

namespace {

// Sets hit points, hold times and combo counts in the game's globals, runs one update call per
// frame and reads the vertices left in g_HudQuads. The updates remember things between calls, such
// as the hit points last seen and the timers, so the number and order of calls are part of each
// test. The constructor clears that memory, and the destructor releases and empties the quads for
// the next test.
class HudGauges : public testing::Test {
 protected:
  HudGauges() {
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    // Comes after the screen size, from which the layout is computed.
    InitHudQuads();
    ResetCharacters();
    g_PracticeMode = 0;
    g_HoldL = g_HoldR = 0;
    g_ComboHits = g_ComboDamage = g_ComboDisplay = 0;
    for (int32_t& hp : g_EnemyHpSeen) hp = 0;
    g_EnemyBarSlot = g_EnemyBarTimer = 0;
    g_HitCounterTimer = g_HitCounterZoom = g_HitCounterSeenHits = 0;
  }
  ~HudGauges() override {
    ReleaseHudQuads();
    for (HudQuad& q : g_HudQuads) q = HudQuad{};
    ResetCharacters();
  }
};

// Refers to the live quad, so each use sees the result of the latest update.
const HudQuad& Q(int i) { return g_HudQuads[i]; }

TEST_F(HudGauges, HeroineBarFollowsHerHitPoints) {
  g_Characters[0].hp = 50;
  UpdateHealthBars();
  EXPECT_EQ(Q(4).visible, 1);
  EXPECT_EQ(Q(14).visible, 1);
  // A full bar is 141 - 33 = 108 wide; 50 of 100 hit points give 54, and 33 + 54 = 87.
  EXPECT_FLOAT_EQ(Q(4).v[1].x, 87);  // b = 54
  EXPECT_FLOAT_EQ(Q(4).v[3].x, 87);
  EXPECT_FLOAT_EQ(Q(4).v[1].tu, 55.0f / 128);
  EXPECT_FLOAT_EQ(Q(4).v[0].x, 33);  // the outer end stays
  g_Characters[0].hp = 100;
  UpdateHealthBars();
  EXPECT_FLOAT_EQ(Q(4).v[1].x, 141);
}

TEST_F(HudGauges, EnemyBarComesUpOnDamageAndStaysForAHundredTwentyFrames) {
  Character& e = g_Characters[2];
  e.active = 1;
  e.kind = 3;
  e.maxHp = 200;
  e.hp = 200;
  UpdateHealthBars();  // first sight at full hit points: no bar
  EXPECT_EQ(Q(5).visible, 0);
  e.hp = 100;
  UpdateHealthBars();
  EXPECT_EQ(Q(5).visible, 1);
  EXPECT_EQ(Q(15).visible, 1);
  EXPECT_EQ(Q(15).texture, 25);
  EXPECT_EQ(g_EnemyBarSlot, 2);
  // This bar is fixed at its right end, 287, and shrinks towards it: 100 of 200 is again 54 wide.
  EXPECT_FLOAT_EQ(Q(5).v[1].x, 287 - 54);
  EXPECT_FLOAT_EQ(Q(5).v[1].tu, 55.0f / 128);
  // The call that saw the damage is not among these 120; the bar goes down on the one after them.
  for (int frame = 0; frame < 120; ++frame) UpdateHealthBars();
  EXPECT_EQ(Q(5).visible, 1);
  UpdateHealthBars();
  EXPECT_EQ(Q(5).visible, 0);
  e.hp = 200;  // healed back to the maximum: no bar
  UpdateHealthBars();
  EXPECT_EQ(Q(5).visible, 0);
  e.hp = 0;  // knocked to 0: an empty bar
  UpdateHealthBars();
  EXPECT_EQ(Q(5).visible, 1);
  // Width 0 puts both ends at 287, and the texture edge follows as (0 + 1) / 128.
  EXPECT_FLOAT_EQ(Q(5).v[1].x, 287);
  EXPECT_FLOAT_EQ(Q(5).v[1].tu, 1.0f / 128);
}

TEST_F(HudGauges, FirstChangedEnemyInSlotOrderWinsAndPracticeNeverShowsTheBar) {
  for (int s : {1, 3}) {
    g_Characters[s].active = 1;
    g_Characters[s].maxHp = 100;
    g_Characters[s].hp = 100;
  }
  UpdateHealthBars();
  g_Characters[1].hp = 80;
  g_Characters[3].hp = 60;
  // Both enemies have changed, but the scan stops at slot 1, which leaves slot 3's change to be
  // found by the next call.
  UpdateHealthBars();
  EXPECT_EQ(g_EnemyBarSlot, 1);
  UpdateHealthBars();  // slot 3 is looked at on the next frame
  EXPECT_EQ(g_EnemyBarSlot, 3);
  g_EnemyBarTimer = 0;
  UpdateHealthBars();
  g_PracticeMode = 1;
  g_Characters[1].hp = 10;
  UpdateHealthBars();
  EXPECT_EQ(Q(5).visible, 0);
  // Entry 0 belongs to slot 1. Practice still records the new value although it shows no bar.
  EXPECT_EQ(g_EnemyHpSeen[0], 10);
}

TEST_F(HudGauges, HoldGaugeSegmentsAndFlash) {
  struct Case {
    int hold;
    float outer;      // quad 0's outer x
    bool flash;
    float fl, ft, fb; // flash outer x, top, bottom
    uint32_t grey;
  };
  // The fill is 24 wide at hold 20, 63 at 40 and 116 from 60 on, with whole-number steps between:
  // 21 gives 24 + 39 / 20 = 25, so 158 - 25 = 133. The flash shrinks onto the segment just filled
  // during the next 20 counts. At 21 it still overhangs by 19 across and 38 up and down (17 - 38 =
  // -21, 49 + 38 = 87) with grey 255 / 20 = 12; at 40 it fits exactly at 255.
  const Case cases[] = {
      {0, 158, false, 0, 0, 0, 0},
      {20, 134, false, 0, 0, 0, 0},
      {21, 133, true, 115, -21, 87, 12},
      {40, 95, true, 134, 17, 49, 255},
      {41, 93, true, 76, -21, 87, 12},  // 63 + 53/20 = 65; flash 158 - 63 - 19
      {60, 42, true, 95, 17, 49, 255},
      {80, 42, true, 42, 17, 49, 255},
      {81, 42, false, 0, 0, 0, 0},
      {99, 42, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    // Equal holds let one row check both gauges, the second as 320 - x.
    g_HoldR = c.hold;
    g_HoldL = c.hold;
    UpdateGaugeQuads();
    for (int q = 0; q < 4; ++q) EXPECT_EQ(Q(q).visible, 1);
    EXPECT_FLOAT_EQ(Q(0).v[0].x, c.outer);
    EXPECT_FLOAT_EQ(Q(0).v[2].x, c.outer);
    EXPECT_FLOAT_EQ(Q(0).v[1].x, 158);
    // The texture edge moves with the fill, so the picture is uncovered from the middle, not
    // squeezed.
    EXPECT_FLOAT_EQ(Q(0).v[0].tu, (126.0f - (158 - c.outer)) / 128);
    EXPECT_FLOAT_EQ(Q(1).v[0].x, 320 - c.outer);  // mirrored about the middle
    EXPECT_FLOAT_EQ(Q(1).v[1].x, 162);
    if (c.flash) {
      EXPECT_FLOAT_EQ(Q(2).v[0].x, c.fl);
      EXPECT_FLOAT_EQ(Q(2).v[1].x, 158);
      EXPECT_FLOAT_EQ(Q(2).v[0].y, c.ft);
      EXPECT_FLOAT_EQ(Q(2).v[3].y, c.fb);
      // The multiplication copies the grey into all four colour bytes: 12 becomes 0x0C0C0C0C.
      EXPECT_EQ(Q(2).v[3].color, c.grey * 0x01010101u);
      EXPECT_FLOAT_EQ(Q(3).v[0].x, 320 - c.fl);
      EXPECT_EQ(Q(3).v[0].color, c.grey * 0x01010101u);
    } else {
      // Without a flash the quad stays visible, but its corners meet in one point and it covers
      // nothing.
      for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(Q(2).v[k].x, -1);
        EXPECT_FLOAT_EQ(Q(2).v[k].y, -1);
      }
      EXPECT_EQ(Q(2).v[3].color, 0u);
    }
  }
}

TEST_F(HudGauges, GridScalesInFloatingPoint) {
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  g_HoldR = 21;
  UpdateGaugeQuads();
  // 133 * 2.5 = 332.5 keeps its fraction here, unlike the layout made by InitHudQuads.
  EXPECT_FLOAT_EQ(Q(0).v[0].x, 133 * 800 * 0.003125f);
  EXPECT_FLOAT_EQ(Q(2).v[3].y, 87 * 600 * 0.004166667f);
}

TEST_F(HudGauges, HitCounterDigitsBlanksAndTimer) {
  g_ComboHits = 7;
  g_ComboDamage = 45;
  g_ComboDisplay = 1;
  UpdateHitCounter();
  EXPECT_EQ(g_ComboDisplay, 0);
  for (int q = 6; q <= 12; ++q) EXPECT_EQ(Q(q).visible, 1);
  // Each digit takes a tenth of the texture's width, so 7 spans 0.7 to 0.8.
  EXPECT_FLOAT_EQ(Q(7).v[0].tu, 0.7f);
  EXPECT_FLOAT_EQ(Q(7).v[1].tu, 0.8f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(Q(6).v[k].tu, 0.01f);  // tens of 7 hits: blank
    EXPECT_FLOAT_EQ(Q(9).v[k].tu, 0.01f);  // hundreds of 45 damage: blank
  }
  EXPECT_FLOAT_EQ(Q(10).v[0].tu, 0.4f);
  EXPECT_FLOAT_EQ(Q(11).v[0].tu, 0.5f);
  // Zoom 9 on the first frame: the digits 9 units larger on every side.
  EXPECT_FLOAT_EQ(Q(7).v[0].x, 232 - 9);
  EXPECT_FLOAT_EQ(Q(7).v[3].x, 248 + 9);
  EXPECT_FLOAT_EQ(Q(7).v[0].y, 58 - 9);
  EXPECT_FLOAT_EQ(Q(8).v[0].x, 248);  // labels stay
  // The zoom drops by one per call, from 9 to 0.
  for (int f = 0; f < 9; ++f) UpdateHitCounter();
  EXPECT_FLOAT_EQ(Q(7).v[0].x, 232);
  // A change of damage alone redraws the digits but does not restart the 40 frames.
  g_ComboDamage = 100;
  UpdateHitCounter();
  EXPECT_FLOAT_EQ(Q(9).v[0].tu, 0.1f);
  g_ComboDamage = 99;
  UpdateHitCounter();
  EXPECT_FLOAT_EQ(Q(9).v[0].tu, 0.01f);
  // Visible on the 40 frames from the change: 12 so far, 28 more, then hidden.
  for (int f = 0; f < 28; ++f) UpdateHitCounter();
  EXPECT_EQ(Q(7).visible, 1);
  UpdateHitCounter();
  EXPECT_EQ(Q(7).visible, 0);
}

TEST_F(HudGauges, ANewChangeKeepsTheCounterUpAndRestartsTheZoom) {
  g_ComboHits = 3;
  for (int f = 0; f < 30; ++f) UpdateHitCounter();
  g_ComboHits = 4;
  UpdateHitCounter();
  // 39 frames remain after this one, which makes 40 from the change.
  EXPECT_EQ(g_HitCounterTimer, 39);
  EXPECT_EQ(g_HitCounterZoom, 9);
  EXPECT_EQ(Q(7).visible, 1);
  g_ComboDisplay = 100;  // a new game clears it
  UpdateHitCounter();
  EXPECT_EQ(Q(7).visible, 0);
  EXPECT_EQ(g_HitCounterTimer + g_HitCounterZoom + g_HitCounterSeenHits + g_ComboDisplay, 0);
}

}  // namespace
