// The constant texts of the game scene (CP932 at run time).
#pragma once

// Names of the techniques, indexed 1..24 (entry 0 unused).
extern const char* const TechniqueNames[25];
// Names of the enemies by kind 0..7.
extern const char* const EnemyNames[8];
// Titles of the skill ring (1) and the item ring (2).
extern const char* const RingTitles[3];
extern const char RingKeyHelp[];
// Four lines each: skills 0..5, then items 1..10 at entry 5 + id.
extern const char RingDescriptions[16][100];

extern const char PracticeMenuText[];
extern const char PracticeSelectedLabel[];
extern const char PracticeNameGrid[];
extern const char PracticePlayHelp[];
extern const char PracticeMenuHelp[];
extern const char PracticeNameHelpBack[];
extern const char PracticeNameHelpCancel[];
extern const char PracticeWaitingPrompt[];
extern const char PracticeRecordingPrompt[];
