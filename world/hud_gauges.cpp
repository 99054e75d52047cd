// The hit-point bars, the hold gauges and the hit counter: vertex rewrites of the HUD quads,
// once per rendered frame of the game scene.
#include "world/hud_gauges.hpp"

#include "fighters/attack_buttons.hpp"
#include "fighters/character.hpp"
#include "fighters/melee_hit.hpp"
#include "story/game_texts.hpp"
#include "story/title.hpp"
#include "world/hud_quads.hpp"
#include "world/options.hpp"

int32_t g_EnemyHpSeen[3];
int32_t g_EnemyBarSlot;
int32_t g_EnemyBarTimer;
int32_t g_HitCounterTimer;
int32_t g_HitCounterZoom;
int32_t g_HitCounterSeenHits;

namespace {

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Grid units to pixels, the product of the integers taken first.
float GridX(int x) { return static_cast<float>(x * g_ScreenWidth) * 0.003125f; }
float GridY(int y) { return static_cast<float>(y * g_ScreenHeight) * 0.004166667f; }

// The outer vertices are the left ones of a quad (at the right end in a mirrored quad).
void SetOuter(HudQuad& q, float x, float tu) {
  q.v[TopLeft].x = q.v[BottomLeft].x = x;
  q.v[TopLeft].tu = q.v[BottomLeft].tu = tu;
}
void SetInner(HudQuad& q, float x, float tu) {
  q.v[TopRight].x = q.v[BottomRight].x = x;
  q.v[TopRight].tu = q.v[BottomRight].tu = tu;
}
void SetRows(HudQuad& q, float top, float bottom) {
  q.v[TopLeft].y = q.v[TopRight].y = top;
  q.v[BottomLeft].y = q.v[BottomRight].y = bottom;
}
void SetColor(HudQuad& q, uint32_t grey) {
  for (HudVertex& v : q.v) v.color = grey * 0x01010101u;
}

// The filled part of a hit-point bar in grid units, 0 to 108.
int BarLength(const Character& c) { return c.maxHp > 0 ? c.hp * 108 / c.maxHp : 0; }

// One gauge: `gauge` and `flash` are the quad numbers, `inner` the fixed grid x of the inner
// end and `sign` the direction in which the gauge grows (-1 to the left, +1 to the right).
void UpdateGauge(int gauge, int flash, int inner, int sign, int hold) {
  HudQuad& g = g_HudQuads[gauge];
  HudQuad& f = g_HudQuads[flash];
  g.visible = f.visible = 1;
  f.v[BottomRight].color = 0;
  for (HudVertex& v : f.v) v.x = v.y = -1;
  if (hold <= 100) {
    const int d = GaugeFill(hold);
    SetOuter(g, GridX(inner + sign * d), static_cast<float>(126 - d) / 128);
    SetInner(g, GridX(inner), 126.0f / 128);
  }
  const int segmentEnds[3] = {24, 63, 116};
  for (int j = 1; j <= 3; ++j) {
    if (hold < 20 * j + 1 || hold > 20 * j + 20) continue;
    const int k = hold - 20 * j, end = segmentEnds[j - 1], r = 20 - k;
    const int grey = k * 256 / 20 > 255 ? 255 : k * 256 / 20;
    SetOuter(f, GridX(inner + sign * (end + r)), static_cast<float>(126 - end) / 128);
    SetInner(f, GridX(inner), 0.984375f);
    SetRows(f, GridY(17 - 2 * r), GridY(49 + 2 * r));
    f.v[TopLeft].tv = f.v[TopRight].tv = 0;
    f.v[BottomLeft].tv = f.v[BottomRight].tv = 1;
    SetColor(f, static_cast<uint32_t>(grey));
  }
}

void ShowCounter(uint8_t visible) {
  for (int q = 6; q <= 12; ++q) g_HudQuads[q].visible = visible;
}

void PlaceDigit(int quad, int x0, int x1, int y0, int y1, int z) {
  HudQuad& q = g_HudQuads[quad];
  q.v[TopLeft].x = q.v[BottomLeft].x = GridX(x0 - z);
  q.v[TopRight].x = q.v[BottomRight].x = GridX(x1 + z);
  SetRows(q, GridY(y0 - z), GridY(y1 + z));
}

// Digit n of the strip, or the blank when `blank`.
void SetDigit(int quad, int n, bool blank) {
  HudQuad& q = g_HudQuads[quad];
  if (blank) {
    for (HudVertex& v : q.v) v.tu = 0.01f;
    return;
  }
  const float left = static_cast<float>(n) * 0.1f;
  q.v[TopLeft].tu = q.v[BottomLeft].tu = left;
  q.v[TopRight].tu = q.v[BottomRight].tu = left + 0.1f;
}

}  // namespace

int GaugeFill(int hold) {
  if (hold <= 20) return hold * 24 / 20;
  if (hold <= 40) return 24 + (hold - 20) * 39 / 20;
  if (hold <= 60) return 63 + (hold - 40) * 53 / 20;
  return 116;
}

void UpdateHealthBars() {
  const Character& hero = g_Characters[0];
  g_HudQuads[14].visible = g_HudQuads[4].visible = 1;
  const int b = BarLength(hero);
  SetInner(g_HudQuads[4], GridX(b + 33), static_cast<float>(b + 1) / 128);
  if (g_EnemyBarTimer > 0) {
    --g_EnemyBarTimer;
    DrawEnemyName(g_EnemyBarSlot);
  } else {
    g_HudQuads[15].visible = g_HudQuads[5].visible = 0;
  }
  for (int s = 1; s <= 3; ++s) {
    const Character& enemy = g_Characters[s];
    if (!enemy.active) continue;
    if (g_PracticeMode == 1) {
      g_EnemyHpSeen[s - 1] = enemy.hp;
      continue;
    }
    if (enemy.hp == g_EnemyHpSeen[s - 1]) continue;
    g_EnemyHpSeen[s - 1] = enemy.hp;
    if (enemy.hp == enemy.maxHp) continue;
    g_EnemyBarSlot = s;
    g_HudQuads[15].visible = g_HudQuads[5].visible = 1;
    g_EnemyBarTimer = 120;
    g_HudQuads[15].texture = 22 + enemy.kind;
    const int eb = BarLength(enemy);
    SetInner(g_HudQuads[5], GridX(287 - eb), static_cast<float>(eb + 1) / 128);
    break;
  }
}

void UpdateGaugeQuads() {
  UpdateGauge(0, 2, 158, -1, g_HoldR);
  UpdateGauge(1, 3, 162, 1, g_HoldL);
}

void UpdateHitCounter() {
  if (g_ComboDisplay == 100) {
    g_ComboDisplay = g_HitCounterTimer = g_HitCounterZoom = g_HitCounterSeenHits = 0;
    ShowCounter(0);
    return;
  }
  if (g_ComboHits != g_HitCounterSeenHits || g_ComboDisplay == 1) {
    g_ComboDisplay = 0;
    g_HitCounterTimer = 40;
    g_HitCounterZoom = 10;
  }
  if (--g_HitCounterTimer < 0) {
    ShowCounter(0);
    g_HitCounterTimer = 0;
  }
  if (--g_HitCounterZoom < 0) g_HitCounterZoom = 0;
  const int z = g_HitCounterZoom;
  PlaceDigit(6, 220, 236, 58, 74, z);
  PlaceDigit(7, 232, 248, 58, 74, z);
  PlaceDigit(9, 208, 224, 78, 94, z);
  PlaceDigit(10, 220, 236, 78, 94, z);
  PlaceDigit(11, 232, 248, 78, 94, z);
  if (g_HitCounterTimer > 0) {
    ShowCounter(1);
    SetDigit(7, g_ComboHits % 10, false);
    SetDigit(6, g_ComboHits / 10 % 10, g_ComboHits < 10);
    SetDigit(11, g_ComboDamage % 10, false);
    SetDigit(10, g_ComboDamage / 10 % 10, g_ComboDamage < 10);
    SetDigit(9, g_ComboDamage / 100 % 10, g_ComboDamage < 100);
  }
  g_HitCounterSeenHits = g_ComboHits;
}
