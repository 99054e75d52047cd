// Picture records and the transition effects of the picture scenes (title, game over, ending,
// clear results), and the frame loop those scenes share.
//
// Pictures are 320x240 and 16 bits per pixel in the display format. Record 0 is the canvas: the
// effects work on its surface, and every frame of a picture scene stretches it over the back
// buffer. Each effect keeps its own static run state; a caller calls it once per frame until it
// returns 0, and the next call starts a new run.
#pragma once

#include <cstdint>

#include "host/display/display.hpp"

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
constexpr int kPictureCount = 20;

struct Picture {
  host::Surface surface;    // the picture as read, keyed, in system memory
  uint16_t* pixels;         // packed copy, rows of kPictureWidth pixels, top row first
  host::Rect dest[4];       // pair 0: the picture; pair 1: the whole screen; 2 and 3 unused
  host::Rect src[4];
  uint32_t loaded;
};

extern Picture g_Pictures[kPictureCount];

// Reads the picture file into record `index` and makes its packed copy. A failure shows
// "Failed to ReadBmp" and returns false (the scene then ends the program).
bool LoadPictureRecord(int index, const char* path);
// The picture scenes' failure: writes a line naming `path` and the current folder to standard
// error (a user who started the game outside its data tree sees which file is missing), shows
// the box "Failed to ReadBmp" and returns false.
bool FailReadBmp(const char* path);
// Releases records 0 to count-1, loaded or not.
void ReleasePictureRecords(int count);
// Copies the top-left width x height pixels of a surface into a packed buffer. False when the
// surface is smaller than that (nothing is read outside it) or cannot be locked.
bool CopySurfaceToPacked(host::Surface surface, uint16_t* packed, int width, int height);

unsigned Min3(unsigned a, unsigned b, unsigned c);
// Moves the canvas toward picture `target`, starting from picture `source`, by `speed`/32 of each
// channel's range per call. 1 while running, 0 on the call that ends it.
int MorphPicture(int target, int source, int speed);
// The canvas fades to black (dir 0) or white inside a growing band of rows. With pic not 0 the
// canvas first takes that picture. 1 while running, 0 on the call that ends it.
int DissolveOutPicture(int dir, int pic, int stepR, int stepG, int stepB, int top0, int left0, int bottom0,
                       int right0, int topGrow, int leftGrow, int bottomGrow, int rightGrow, int randDiv,
                       int allOnAt);
// Picture `pic` appears out of black (dir 0) or white inside a growing band of rows.
int DissolveInPicture(int dir, int pic, int stepR, int stepG, int stepB, int top0, int left0, int bottom0,
                      int right0, int topGrow, int leftGrow, int bottomGrow, int rightGrow, int randDiv,
                      int allOnAt);
// Stops any effect run in progress (a new game state for tests; the game itself never abandons one).
void ResetPictureEffects();

// The frame periods of the picture scenes, in milliseconds.
constexpr double kPictureFramePeriod = 16.67;  // title, game over, clear results
constexpr double kEndingFramePeriod = 33.33;   // ending

using PictureStep = bool (*)();

// One pass of a picture scene: waits (without sleeping) until `period` has passed since
// `frameTime`, reads the input, runs steps[step] (a false result posts the quit message), and
// copies the back buffer to the screen. Always true.
bool RunPictureFrame(uint32_t& frameTime, double period, const PictureStep* steps, int step);
// The end of a picture scene: releases records 0 to records-1, resets the scene's sub-step and
// phase, switches to scene `next` and sets the fixed-step clock to now.
void LeavePictureScene(int records, int& step, int& phase, int next);
// The canvas stretched over the whole back buffer (the last act of every sub-step that shows a
// picture).
void BlitCanvas();
// X, Z, S or C held in this tick's input word: the title menu, game over and clear results act
// on a held button, not only on a new press.
bool PictureButtonHeld();
