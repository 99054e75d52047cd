// The texts drawn over the game scene: the technique or combo banner, the enemy's name, the ring
// menu's texts and the practice texts.
#include "story/game_texts.hpp"

#include <cstring>

#include "fighters/character.hpp"
#include "platform/graphics_device.hpp"
#include "story/game_text_tables.hpp"
#include "story/text_font.hpp"
#include "world/game_scene.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/practice.hpp"
#include "world/resources.hpp"
#include "world/ring_menu.hpp"

int32_t g_ComboBannerLatch;
int32_t g_ComboBannerState;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr int kMotionState = 11;
constexpr int kPracticeMenuState = 4;
constexpr int kRingState = 1;

using host::text::Align;

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

// A combo record's name: up to its terminator, never past its field.
const char* ComboName(int index, int& length) {
  // A null result leaves length unset, so callers test the pointer before using it.
  if (index < 0 || index >= 3) return nullptr;
  const char* name = g_ComboRecords[index].name;
  length = static_cast<int>(strnlen(name, sizeof g_ComboRecords[index].name));
  return name;
}

// Word-wrapped text in the rectangle from (x, y) to the screen's bottom-right corner.
void DrawFrom(host::text::TextContext& dc, int x, int y, const char* text, int length = -1) {
  // The default length suits the terminated constants; combo names pass their own, since a full
  // name field has no terminator.
  dc.drawText(host::Rect{x, y, g_ScreenWidth, g_ScreenHeight}, text, length);
}

// The index into TechniqueNames of the heroine's motion, 0 for none.
int TechniqueIndex(int motion, int skill) {
  // Motion 11 gives entry 1 and motion 19 gives entry 9.
  if (motion >= 11 && motion <= 19) return motion - 10;
  // Three motions per skill: skill 4 with motion 22 gives 10 + 9 + 2 = 21. A skill outside 1 to 4
  // gives 0, and so no banner.
  if (motion >= 20 && motion <= 22) return skill >= 1 && skill <= 4 ? 10 + 3 * (skill - 1) + (motion - 20) : 0;
  // These follow the twelve skill entries: motion 23 gives 22 and motion 25 gives 24, the last
  // name.
  if (motion >= 23 && motion <= 25) return motion - 1;
  return 0;
}

// The banner sprite goes down first so that the name lies on top of it. If no text context can be
// had, the empty banner stays.
void DrawBanner(const char* name, int length) {
  const Sprite& banner = g_Sprites[2];
  g_BackBuffer.blit(banner.dst[0], banner.surface, banner.src[0], host::BlitKeySource | host::BlitWait);
  auto dc = BeginText(kBlack, Align::Center);
  if (!dc) return;
  dc->textOut(11 * g_ScreenWidth / 40, g_ScreenHeight / 30, name, length);
  dc->close();
}

}  // namespace

// A combo takes the banner over from single techniques. While g_ComboPlayState is nonzero the
// heroine's state is recorded on each frame; once it is 0, the latch keeps the name up until her
// state differs from the recorded one. A combo that ends in state 11 thus keeps its name until she
// leaves state 11.
void DrawTechniqueName() {
  const Character& hero = g_Characters[0];
  if (g_ComboPlayState > 0 || g_ComboBannerLatch == 1) {
    g_ComboBannerLatch = 1;
    if (g_ComboPlayState != 0) {
      g_ComboBannerState = hero.state;
    } else if (g_ComboBannerState != hero.state) {
      // Cleared now, but the name still shows on this frame.
      g_ComboBannerLatch = 0;
      g_ComboBannerState = 0;
    }
    int length = 0;
    if (const char* name = ComboName(g_SelectedCombo, length)) DrawBanner(name, length);
    // Returns even when the selected combo has no valid index, so a technique name never replaces
    // the combo's while the latch is set.
    return;
  }
  if (hero.state != kMotionState) return;
  const int index = TechniqueIndex(hero.motion, g_ItemData.selectedSkill);
  // Entry 0 of the table is null and must not reach strlen.
  if (index == 0) return;
  DrawBanner(TechniqueNames[index], Length(TechniqueNames[index]));
}

void DrawEnemyName(int slot) {
  // Slot 0 is the heroine, who has no entry among the enemy names.
  if (slot < 1 || slot > 3) return;
  const int kind = g_Characters[slot].kind;
  if (kind < 0 || kind > 7) return;
  auto dc = BeginText(kWhite, Align::Right);
  if (!dc) return;
  // Right-aligned, so longer names grow to the left from a fixed edge: x = 560 on a screen 640
  // wide.
  dc->textOut(35 * g_ScreenWidth / 40, 3 * g_ScreenHeight / 60, EnemyNames[kind], Length(EnemyNames[kind]));
  dc->close();
}

void DrawRingTitle() {
  auto dc = BeginText(kWhite, Align::Left);
  if (!dc) return;
  const int W = g_ScreenWidth, H = g_ScreenHeight;
  dc->textOut(W / 20, 28 * H / 30, RingKeyHelp, Length(RingKeyHelp));
  // Entry 0 of the titles is null, so a ring of another kind shows the key help alone.
  if (g_RingKind == 1 || g_RingKind == 2) dc->textOut(W / 20, 21 * H / 30, RingTitles[g_RingKind], Length(RingTitles[g_RingKind]));
  dc->close();
}

void DrawRingDescription() {
  const int entry = GetSelectedRingEntry();
  int index = -1;
  if (g_RingKind == 1 && entry >= 0 && entry <= 5) index = entry;
  // Item descriptions follow the six skills; no item under the cursor (0) shows the last skill's,
  // as the ring always has.
  if (g_RingKind == 2 && entry >= 0 && entry <= 10) index = 5 + entry;
  // Leaves before a text context is opened, so there is nothing to close.
  if (index < 0) return;
  auto dc = BeginText(kWhite, Align::Left);
  if (!dc) return;
  const int W = g_ScreenWidth, H = g_ScreenHeight;
  // The rectangle ends at 28/30 of the height, where DrawRingTitle puts the key help, so the two
  // do not share rows.
  dc->drawText(host::Rect{W / 20, 23 * H / 30, W, 28 * H / 30}, RingDescriptions[index], -1);
  dc->close();
}

// In the menu, the page picks the body and its help line. Outside it, g_ComboRecordState alone
// picks the bottom line: play help for 0, the waiting prompt for 1 and 2, the recording prompt for
// 3.
void DrawPracticeText() {
  auto dc = BeginText(kWhite, Align::Left);
  if (!dc) return;
  const int W = g_ScreenWidth, H = g_ScreenHeight;
  const int helpX = 2 * W / 40, helpY = 28 * H / 30;
  int length = 0;
  if (g_PlayState == kPracticeMenuState) {
    const int page = g_PracticeMenuPage;
    if (page == 0) DrawFrom(*dc, 16 * W / 40, 12 * H / 30, PracticeMenuText);
    if (page == 1)
      for (int i = 0; i < 3; ++i)
        if (const char* name = ComboName(i, length)) DrawFrom(*dc, 16 * W / 40, (12 + i) * H / 30, name, length);
    if (page == 2) DrawFrom(*dc, 15 * W / 40, 12 * H / 30, PracticeNameGrid);
    DrawFrom(*dc, 14 * W / 40, 9 * H / 30, PracticeSelectedLabel);
    if (const char* name = ComboName(g_SelectedCombo, length)) DrawFrom(*dc, 16 * W / 40, 10 * H / 30, name, length);
    if (page == 0 || page == 1) DrawFrom(*dc, helpX, helpY, PracticeMenuHelp);
    // The help changes with the name's length because X does something different on an empty name.
    if (page == 2) DrawFrom(*dc, helpX, helpY, GetComboNameLength() > 0 ? PracticeNameHelpBack : PracticeNameHelpCancel);
  } else if (g_ComboRecordState == 0) {
    DrawFrom(*dc, helpX, helpY, PracticePlayHelp);
  }
  // Tested apart from the chain above, so a prompt is drawn whether or not the menu is up.
  if (g_ComboRecordState == 1 || g_ComboRecordState == 2) DrawFrom(*dc, helpX, helpY, PracticeWaitingPrompt);
  if (g_ComboRecordState == 3) DrawFrom(*dc, helpX, helpY, PracticeRecordingPrompt);
  dc->close();
}
