// The title scene: loads its pictures, plays the two logos, runs the menu, dissolves into the
// loading picture and starts the story (event 0) or practice.
#include "story/title.hpp"

#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "host/system/clock.hpp"
#include "fighters/character.hpp"
#include "platform/failure_box.hpp"
#include "platform/fixed_step.hpp"
#include "platform/graphics_device.hpp"
#include "platform/scene_table.hpp"
#include "platform/sound.hpp"
#include "story/event.hpp"
#include "story/picture_deps.hpp"
#include "story/score.hpp"
#include "world/game_scene.hpp"
#include "world/new_game.hpp"
#include "world/resources.hpp"
#include "world/room_map.hpp"
#include "world/rooms.hpp"

int g_PracticeMode;
int g_TitleStep;
TitleState g_TitleState;

// Records 0 and 3 read the same file because record 0 is the canvas the scene draws over, while
// record 3 stays unchanged as the menu background. Records 6 and 7 also share one: 6 stays bright,
// 7 is dimmed after loading.
const char TitlePictureNames[8][24] = {
    "pic/title", "pic/logo_orvo", "pic/logo_prul", "pic/title", "pic/load", "pic/load_p", "pic/title_word", "pic/title_word",
};

const PictureStep TitleSteps[4] = {LoadTitlePictures, ShowTitleLogos, UpdateTitleMenu, StartGameFromTitle};

namespace {

// The menu picture: two entries of 96 x 21 pixels, one above the other.
constexpr int kWordWidth = 96;
constexpr int kWordHeight = 42;

// Reads the menu picture into record `index` (surface only, keyed); a picture smaller than the
// two entries is refused, since the menu copies all of them.
bool ReadTitleWords(int index) {
  // The size check comes after the read because the real size is known only from the surface
  // itself.
  Picture& p = g_Pictures[index];
  if (!ReadBmp(TitlePictureNames[index], &p.surface, 1, 0)) return FailReadBmp(TitlePictureNames[index]);
  p.loaded = 1;
  auto desc = p.surface.describe();
  if (!desc || desc->width < kWordWidth || desc->height < kWordHeight) return FailReadBmp(TitlePictureNames[index]);
  return true;
}

// Every pixel of the surface at half its value, channel by channel.
bool HalvePixels(host::Surface surface) {
  auto desc = surface.describe();
  if (!desc) return false;
  auto locked = surface.lock();
  if (!locked) return false;
  auto* row = reinterpret_cast<uint8_t*>(locked->pixels);
  // Rows advance by the pitch, which can be larger than the width times two bytes.
  for (int y = 0; y < desc->height; ++y, row += locked->pitchBytes) {
    auto* px = reinterpret_cast<uint16_t*>(row);
    for (int x = 0; x < desc->width; ++x) {
      unsigned out = 0;
      for (int c = 0; c < 3; ++c) {
        // Each channel is brought down to its own value before halving, so no low bit slips into
        // the neighbouring channel: a full 5-bit channel goes from 31 to 15.
        const unsigned v = (px[x] & g_PixelFormat.mask[c]) >> g_PixelFormat.shift[c];
        out |= (v / 2) << g_PixelFormat.shift[c];
      }
      px[x] = static_cast<uint16_t>(out);
    }
  }
  surface.unlock();
  return true;
}

// The loading picture of the chosen game.
int LoadingPicture() { return g_PracticeMode == 0 ? 4 : 5; }

}  // namespace

bool RunTitleScene() {
  static uint32_t frameTime;
  // The frame time is static so that it lasts from call to call. A step moves the scene on by
  // writing g_TitleStep itself.
  return RunPictureFrame(frameTime, kPictureFramePeriod, TitleSteps, g_TitleStep);
}

void PrefetchTitlePictures() {
  PrefetchBmps(std::vector<std::string>(std::begin(TitlePictureNames), std::end(TitlePictureNames)));
}

bool LoadTitlePictures() {
  for (int i = 0; i <= 5; ++i) {
    // Records already loaded are skipped, so a repeated call reads just what is missing.
    if (g_Pictures[i].loaded) continue;
    if (!LoadPictureRecord(i, TitlePictureNames[i])) return false;
  }
  if (!g_Pictures[6].loaded && !ReadTitleWords(6)) return false;
  // The dimming sits inside the loaded check; otherwise a second call would halve the same pixels
  // again. The packed copy is taken after the halving and so holds the dimmed values.
  if (!g_Pictures[7].loaded) {
    if (!ReadTitleWords(7)) return false;
    Picture& dim = g_Pictures[7];
    dim.pixels = new (std::nothrow) uint16_t[kWordWidth * kWordHeight]();
    if (!dim.pixels || !HalvePixels(dim.surface) || !CopySurfaceToPacked(dim.surface, dim.pixels, kWordWidth, kWordHeight))
      return FailReadBmp(TitlePictureNames[7]);
  }
  for (int i = 0; i < kMusicSegmentCount; ++i) StopMusic(i);
  g_TitleStep = 1;
  return true;
}

bool ShowTitleLogos() {
  TitleState& s = g_TitleState;
  // The phases are separate ifs, so a phase that ends lets the next one begin in the same call. A
  // dissolve or morph reports 0 once it has finished.
  if (s.logoPhase == 0) {
    if (DissolveInPicture(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) s.logoPhase = 1;
  }
  if (s.logoPhase == 1) {
    ++s.logoCounter;
    // The first morph step comes at count 63, the first multiple of 3 above 60, and then on every
    // third call until the morph ends.
    if (s.logoCounter > 60 && s.logoCounter % 3 == 0 && MorphPicture(2, 1, 1) == 0) {
      s.logoCounter = 0;
      s.logoPhase = 2;
    }
  }
  if (s.logoPhase == 2) {
    if (++s.logoCounter > 100) {
      s.logoCounter = 0;
      s.logoPhase = 3;
    }
  }
  if (s.logoPhase == 3) {
    ++s.logoCounter;
    if (s.logoCounter % 3 == 0 && MorphPicture(3, 2, 1) == 0) {
      s.logoPhase = 0;
      s.logoCounter = 0;
      g_TitleStep = 2;
    }
  }
  BlitCanvas();
  return true;
}

bool UpdateTitleMenu() {
  TitleState& s = g_TitleState;
  Picture& words = g_Pictures[6];
  // Runs once per visit and falls through into phase 1, so the menu is drawn on the same call.
  if (s.menuPhase == 0) {
    PlayMusic(kMusicOpening, 1);
    words.src[0] = host::Rect{0, 0, 96, 21};
    words.dest[0] = host::Rect{114, 160, 210, 181};
    words.src[1] = host::Rect{0, 21, 96, 42};
    words.dest[1] = host::Rect{114, 181, 210, 202};
    s.menuPhase = 1;
  }
  if (s.menuPhase == 1) {
    const uint32_t* keys = g_Characters[0].keys;
    // The low four bits hold the directions. A move needs exactly one direction now and none on
    // the tick before, so holding a key or rolling from one direction to another does not move the
    // cursor.
    const uint32_t now = keys[0] & 0xF, before = keys[1] & 0xF;
    if (now == kInputUp && before == 0) {
      if (s.cursor != 0) PlaySoundEffect(kSoundCursor);
      s.cursor = 0;
    }
    if (now == kInputDown && before == 0) {
      if (s.cursor != 1) PlaySoundEffect(kSoundCursor);
      s.cursor = 1;
    }
    // The choice acts on a held button, not only on a new press.
    if (PictureButtonHeld()) {
      PlaySoundEffect(kSoundSelect);
      s.menuPhase = 2;
      // Fixed here because the loading picture and the final step both read it after the cursor
      // has been reset.
      g_PracticeMode = s.cursor;
    }
    host::Surface canvas = g_Pictures[0].surface;
    const host::Rect whole{0, 0, kPictureWidth, kPictureHeight};
    // The whole background is copied first to wipe the entries of the previous frame, whose
    // brightness may have changed.
    canvas.blit(whole, g_Pictures[3].surface, whole, host::BlitWait);
    for (int i = 0; i < 2; ++i) {
      // Both records use the rectangles stored in record 6; the entry under the cursor comes from
      // the bright picture, the other from the dimmed one.
      const Picture& entry = g_Pictures[s.cursor == i ? 6 : 7];
      canvas.blit(words.dest[i], entry.surface, words.src[i], host::BlitKeySource | host::BlitWait);
    }
  } else if (s.menuPhase == 2) {
    if (DissolveOutPicture(0, 0, 1, 4, 2, 110, 0, 130, 0, 2, 0, 2, 320, 20, 100) == 0) s.menuPhase = 3;
  } else if (s.menuPhase == 3) {
    if (DissolveInPicture(0, LoadingPicture(), 2, 2, 2, 90, 0, 150, 320, 2, 2, 2, 2, 1, 16) == 0) {
      s.menuPhase = 0;
      s.cursor = 0;
      g_TitleStep = 3;
    }
  }
  BlitCanvas();
  return true;
}

bool StartGameFromTitle() {
  TitleState& s = g_TitleState;
  if (!s.resourcesCreated) {
    // Set before the attempt, so creation is tried once per run whatever its outcome.
    s.resourcesCreated = true;
    if (!CreateGameResources()) return ShutdownAndWarn("シーンの作成に失敗しました。");
  }
  if (DissolveOutPicture(0, LoadingPicture(), 2, 2, 2, 90, 0, 150, 320, 2, 2, 2, 2, 1, 16) != 0) {
    BlitCanvas();
    return true;
  }
  // The dissolve reads these records, so they are released after its last frame.
  ReleasePictureRecords(8);
  g_TitleStep = 0;
  g_Scene = 1;
  StartNewGame();
  if (g_PracticeMode == 0) {
    LoadRoomMap(0);
    StartEvent(0);
    // Stamped after StartNewGame, which leaves the start time at 0; earlier, the stamp would be
    // lost.
    g_PlayStartTime = host::nowMs();
  } else {
    g_Scene = 1;
    g_PlayState = 3;
    g_CurrentCell = g_PreviousCell = 0;
    EnterRoom();
    PlayMusicTransition(kMusicPractice, 60000);
  }
  // Read after the room and its resources are loaded, so that time is not part of the first tick.
  g_LastTick = CurrentTime();
  return true;
}
