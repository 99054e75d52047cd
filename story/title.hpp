// The title scene (scene 0): logos, the two-entry menu (story or practice), the loading picture,
// and the start of the chosen game.
#pragma once

#include "story/pictures.hpp"

// 1 when the practice mode was chosen on the title menu.
extern int g_PracticeMode;

// The title's sub-step 0..3 into TitleSteps; 0 whenever the title is entered.
extern int g_TitleStep;
extern const PictureStep TitleSteps[4];
// Pictures of records 0 to 7.
extern const char TitlePictureNames[8][24];

// The title's own progress; all 0 when the title is entered. `resourcesCreated` lives for the
// whole run: the game's resources are created on the first start only.
struct TitleState {
  int logoPhase;
  int logoCounter;
  int menuPhase;
  int cursor;  // 0 story, 1 practice
  bool resourcesCreated;
};
extern TitleState g_TitleState;

// Starts reading the title's pictures on a thread of their own (real backend), so that
// LoadTitlePictures finds them read and converted; what is missing there fails as always.
void PrefetchTitlePictures();
bool LoadTitlePictures();
bool ShowTitleLogos();
bool UpdateTitleMenu();
bool StartGameFromTitle();
