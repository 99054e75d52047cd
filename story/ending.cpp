#include "story/ending.hpp"

#include "platform/fixed_step.hpp"
#include "platform/scene_table.hpp"
#include "platform/sound.hpp"
#include "story/scenes.hpp"

int g_EndingStep;
int g_EndingPhase;
int g_EndingCounter;
const PictureStep EndingSteps[2] = {LoadEndingPictures, UpdateEnding};

const char EndingPictureNames[15][24] = {
    "pic/ending00", "pic/ending00", "pic/ending01", "pic/ending02", "pic/ending03", "pic/ending04", "pic/ending05", "pic/ending06",
    "pic/ending07", "pic/ending08", "pic/ending09", "pic/ending10", "pic/ending11", "pic/ending12", "pic/ending13",
};

namespace {

enum class Act { DissolveIn, Morph, DissolveOut };

struct EndingPhase {
  Act act;
  int picture;  // shown by the dissolve, or the morph's target (its source is the one before)
  int wait;     // a morph or dissolve-out acts once the counter is above this
};

// Morphs step on frames with an even counter; dissolve-outs on every frame.
constexpr EndingPhase kPhases[17] = {
    {Act::DissolveIn, 1, 0},   {Act::Morph, 2, 60},        {Act::Morph, 3, 85},  {Act::Morph, 4, 85},
    {Act::Morph, 5, 85},       {Act::Morph, 6, 85},        {Act::Morph, 7, 85},  {Act::Morph, 8, 85},
    {Act::Morph, 9, 85},       {Act::DissolveOut, 9, 70},  {Act::DissolveIn, 10, 0}, {Act::Morph, 11, 70},
    {Act::DissolveOut, 11, 70}, {Act::DissolveIn, 12, 0},  {Act::Morph, 13, 40}, {Act::Morph, 14, 60},
    {Act::DissolveOut, 14, 40},
};

// One frame of the current phase; true when its transition ended.
bool RunPhase(const EndingPhase& p) {
  if (p.act == Act::DissolveIn) return DissolveInPicture(0, p.picture, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0;
  ++g_EndingCounter;
  if (g_EndingCounter <= p.wait) return false;
  if (p.act == Act::Morph) return g_EndingCounter % 2 == 0 && MorphPicture(p.picture, p.picture - 1, 1) == 0;
  return DissolveOutPicture(0, p.picture, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0;
}

}  // namespace

bool RunEndingScene() {
  static uint32_t frameTime;
  return RunPictureFrame(frameTime, kEndingFramePeriod, EndingSteps, g_EndingStep);
}

bool LoadEndingPictures() {
  for (int i = 0; i < 15; ++i)
    if (!LoadPictureRecord(i, EndingPictureNames[i])) return false;
  PlayMusic(kMusicStaff, 0);
  g_EndingStep = 1;
  return true;
}

bool UpdateEnding() {
  const EndingPhase& phase = kPhases[g_EndingPhase];
  if (RunPhase(phase)) {
    // The counter is reset only when a morph or dissolve-out ends.
    if (phase.act != Act::DissolveIn) g_EndingCounter = 0;
    if (g_EndingPhase == 16) {
      LeavePictureScene(15, g_EndingStep, g_EndingPhase, 5);
      return true;
    }
    ++g_EndingPhase;
  }
  BlitCanvas();
  return true;
}
