// Practice mode: the practice menu's four pages, the name grid and the practice enemy's cycle.
// The combo files, recorder and player are in practice_combos.cpp.
#include "world/practice.hpp"

#include "fighters/character.hpp"
#include "fighters/enemies.hpp"
#include "platform/input.hpp"
#include "platform/scene_table.hpp"
#include "story/title.hpp"
#include "world/game_scene.hpp"
#include "world/hud_quads.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"
#include "world/room_contents.hpp"

// Runs a paged menu as a small state machine: each RunPracticeMenu call invokes the handler
// indexed by g_PracticeMenuPage, and that handler draws its quads, reads the heroine's keys and
// picks the page for the next call. The pages share one cursor, so a handler that opens another
// page has to leave it in a range that page accepts. The name page edits the selected combo record
// in place and writes it to disk when it is left. CyclePracticeEnemy stands apart from the menu
// and swaps the enemy according to the points earned.
int32_t g_PracticeMenuPage;
int32_t g_PracticeCursor;
int32_t g_NameGridColumn;
int32_t g_ComboNameLength;
int32_t g_PracticeCloseTicks;
int32_t g_PracticeEnemyKind;

namespace {

constexpr uint32_t kDirections = kInputUp | kInputDown | kInputLeft | kInputRight;

constexpr int kWindowQuad = 16, kCursorQuad = 17, kMarkQuad = 18;
constexpr int kNameLetters = 8;

// The name grid: ten rows of ten two-byte characters (the full-width space included).
const char kNameGrid[10][21] = {
    "アカサタナハマヤラワ", "イキシチニヒミ　リヲ", "ウクスツヌフムユルン", "エケセテネヘメ　レ－",
    "オコソトノホモヨロ！", "ァガザダバパャ＆０５", "ィギジヂビピュ・１６", "ゥグズヅブプョ♪２７",
    "ェゲゼデベペッ◆３８",  "ォゴゾドボポヴ★４９",
};

Character& Hero() { return g_Characters[0]; }
// Keeps the bits set now but clear in the previous word: keys[0] = 0b0110 with keys[1] = 0b0010
// gives 0b0100. A held key therefore counts once.
uint32_t Pressed() { return Hero().keys[0] & ~Hero().keys[1]; }

// The direction of a fresh press (no direction held before), or 0.
uint32_t FreshDirection() {
  // Rolling from one direction to another gives nothing until a tick with no direction has passed.
  // A diagonal comes back as two bits and matches none of the equality tests in the pages, so it
  // moves no cursor.
  if ((Hero().keys[1] & kDirections) != 0) return 0;
  return Hero().keys[0] & kDirections;
}

void MoveWithin(int32_t& value, int delta, int32_t low, int32_t high) {
  value += delta;
  if (value < low) value = low;
  if (value > high) value = high;
}

// Integer fractions of the screen, summed before they become floats.
int W(int n, int d) { return n * g_ScreenWidth / d; }
// Multiplying first keeps the fraction: at a height of 480, H(17, 60) is 8160 / 60 = 136, whereas
// 17 / 60 alone would be 0.
int H(int n, int d) { return n * g_ScreenHeight / d; }

void ShowQuad(int quad, int x, int y, int w, int h) {
  SetHudQuadRect(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                 static_cast<float>(h));
  g_HudQuads[quad].visible = 1;
}

void HideQuads(int last) {
  for (int q = kWindowQuad; q <= last; ++q) g_HudQuads[q].visible = 0;
}

ComboRecord& SelectedRecord() {
  // The same fallback to record 0 as Selected() in the combo code, so the name edited here belongs
  // to the record WriteComboFile saves.
  return g_ComboRecords[g_SelectedCombo >= 0 && g_SelectedCombo <= 2 ? g_SelectedCombo : 0];
}

// Has to run before SaveItemData, or the save would hold the previous choice.
void KeepSelectedCombo() { g_ItemData.selectedCombo = g_SelectedCombo; }

void FinishNamePage() {
  HideQuads(kMarkQuad);
  g_ComboNameLength = 0;
  g_PracticeCursor = 0;
  g_PracticeMenuPage = 0;
}

}  // namespace

// The position in this table is the page number the handlers assign, so reordering it means
// changing those assignments too.
const PracticePage PracticeMenuPages[4] = {UpdatePracticeMainPage, UpdateComboSelectPage, UpdateComboNamePage,
                                           ClosePracticeMenu};

void RunPracticeMenu() {
  if (g_PracticeMenuPage < 0 || g_PracticeMenuPage > 3) g_PracticeMenuPage = 0;
  PracticeMenuPages[g_PracticeMenuPage]();
}

void UpdatePracticeMainPage() {
  const uint32_t dir = FreshDirection();
  if (dir == kInputUp) MoveWithin(g_PracticeCursor, -1, 0, 3);
  if (dir == kInputDown) MoveWithin(g_PracticeCursor, 1, 0, 3);
  ShowQuad(kWindowQuad, W(13, 40), H(17, 60), W(14, 40), H(18, 60));
  // The last entry skips the empty line above it.
  const int underline =
      g_PracticeCursor <= 2 ? H(25, 60) + g_PracticeCursor * g_ScreenHeight / 30 : H(27, 60) + H(3, 30);
  // At a height of 480 the underline sits at 200, 216 and 232 for the first three entries and at
  // 216 + 48 = 264 for the last.
  ShowQuad(kCursorQuad, W(15, 40), underline, W(1, 4), H(1, 60));

  const uint32_t pressed = Pressed();
  if (pressed & kInputX) {
    g_PracticeCursor = 0;
    g_PracticeMenuPage = 3;
  }
  // Tested after X and on the cursor X has just zeroed, so both keys in one tick open the combo
  // choice.
  if (pressed & kInputZ) {
    switch (g_PracticeCursor) {
      case 0:
        g_PracticeMenuPage = 1;
        g_PracticeCursor = 0;
        break;
      case 1:
        g_PracticeMenuPage = 2;
        g_NameGridColumn = 0;
        g_PracticeCursor = 0;
        break;
      case 2:
        g_PracticeMenuPage = 3;
        // Arms the recorder. While this state is above 0 PlayRecordedCombo returns early, so
        // playback cannot replace the keys being recorded.
        g_ComboRecordState = 1;
        break;
      default:
        g_PlayState = 2;
        KeepSelectedCombo();
        SaveItemData();
        break;
    }
    HideQuads(kCursorQuad);
  }
}

void UpdateComboSelectPage() {
  const uint32_t dir = FreshDirection();
  if (dir == kInputUp) MoveWithin(g_PracticeCursor, -1, 0, 2);
  if (dir == kInputDown) MoveWithin(g_PracticeCursor, 1, 0, 2);
  ShowQuad(kWindowQuad, W(13, 40), H(17, 60), W(14, 40), H(14, 60));
  ShowQuad(kCursorQuad, W(15, 40), H(25, 60) + g_PracticeCursor * g_ScreenHeight / 30, W(1, 4), H(1, 60));

  bool closed = false;
  const uint32_t pressed = Pressed();
  if (pressed & kInputX) {
    g_PracticeMenuPage = 0;
    closed = true;
  }
  if (pressed & kInputZ) {
    g_SelectedCombo = g_PracticeCursor;
    g_PracticeCursor = 0;
    g_PracticeMenuPage = 0;
    HideQuads(kCursorQuad);
    closed = true;
  }
  // Both ways out meet here for a single save; X leaves g_SelectedCombo as it was.
  if (closed) {
    KeepSelectedCombo();
    SaveItemData();
  }
}

void UpdateComboNamePage() {
  const uint32_t dir = FreshDirection();
  if (dir == kInputUp) MoveWithin(g_PracticeCursor, -1, 0, 9);
  if (dir == kInputDown) MoveWithin(g_PracticeCursor, 1, 0, 9);
  if (dir == kInputLeft) MoveWithin(g_NameGridColumn, -1, 0, 9);
  if (dir == kInputRight) MoveWithin(g_NameGridColumn, 1, 0, 9);
  ShowQuad(kWindowQuad, W(13, 40), H(17, 60), W(14, 40), H(15, 30));
  ShowQuad(kCursorQuad, W(15, 40) + g_NameGridColumn * g_ScreenWidth / 40,
           H(25, 60) + g_PracticeCursor * g_ScreenHeight / 30, W(1, 40), H(1, 60));
  ShowQuad(kMarkQuad, W(16, 40) + g_ComboNameLength * g_ScreenWidth / 40, H(21, 60), W(1, 40), H(1, 60));

  char* name = SelectedRecord().name;
  bool closed = false;
  const uint32_t pressed = Pressed();
  if (pressed & kInputX) {
    if (g_ComboNameLength > 0) {
      g_ComboNameLength -= 1;
      // A letter is two bytes, so both are cleared: going from length 3 to 2 zeroes bytes 4 and 5.
      name[2 * g_ComboNameLength] = name[2 * g_ComboNameLength + 1] = 0;
    } else {
      FinishNamePage();
      closed = true;
    }
  }
  if (pressed & kInputZ) {
    if (g_ComboNameLength >= kNameLetters) {
      FinishNamePage();
      closed = true;
    } else {
      const int at = 2 * g_ComboNameLength;
      // Row 0, column 3 starts at byte 6. The 21-byte rows hold ten two-byte letters and a
      // terminator, so an encoding with longer letters would not fit the array.
      const char* letter = &kNameGrid[g_PracticeCursor][2 * g_NameGridColumn];
      name[at] = letter[0];
      name[at + 1] = letter[1];
      g_ComboNameLength += 1;
      // Ends the name after each letter, which also cuts off an older, longer name. The eighth
      // letter goes to bytes 14 and 15, so bytes 16 and 17 become the terminator.
      if (at + 3 < static_cast<int>(sizeof(ComboRecord::name))) name[at + 2] = name[at + 3] = 0;
    }
  } else if (pressed & kInputS) {
    FinishNamePage();
    closed = true;
  }
  if (closed) {
    KeepSelectedCombo();
    WriteComboFile();
    SaveItemData();
  }
}

void ClosePracticeMenu() {
  HideQuads(kMarkQuad);
  g_PracticeCloseTicks += 1;
  // The count is raised before the test, so the menu closes on the eleventh call.
  if (g_PracticeCloseTicks > 10) {
    // The key that closed the menu must not count as a press in play.
    Hero().keys[0] = Hero().keys[1] = 0;
    g_PracticeMenuPage = 0;
    g_PlayState = 0;
    g_PracticeCloseTicks = 0;
  }
}

int GetComboNameLength() { return g_ComboNameLength; }

void CyclePracticeEnemy() {
  // F1 reaches here from any scene; outside the game scene no room is loaded, and an enemy
  // loaded before the heroine would take her frame names.
  if (g_PracticeMode != 1 || g_Scene != 1) return;
  struct Step {
    int32_t from, to, points;
    bool orEqual;
  };
  static constexpr Step kCycle[] = {
      {0, 2, 200, false},  {2, 5, 500, false},   {5, 3, 1500, false}, {3, 1, 2500, false},
      {1, 6, 7000, false}, {6, 7, 10000, false}, {7, 4, 50000, true},
  };
  // Stays 0 when the row's points are not reached or the kind has no row. Kind 2 with 501 points
  // goes on to 5, with 500 back to 0; kind 4 always returns to 0.
  int32_t next = 0;
  for (const Step& s : kCycle) {
    if (s.from != g_PracticeEnemyKind) continue;
    const int32_t points = g_ItemData.totalPoints;
    if (points > s.points || (s.orEqual && points == s.points)) next = s.to;
  }
  g_PracticeEnemyKind = next;
  ReleaseEnemy(1);
  PopulateRoom();
}
