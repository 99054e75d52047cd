// The sound and music lists: the index of each file is its sound or music number everywhere.
#include "platform/sound.hpp"
#include "world/resources.hpp"

namespace {

// Sound 5 is a second, independent buffer of the same file as sound 2.
const char* const WaveFiles[18] = {
    "wave/Lattack.wav", "wave/Rattack.wav", "wave/swing.wav",  "wave/down.wav",    "wave/churge.wav",
    "wave/swing.wav",   "wave/fire.wav",    "wave/thunder.wav", "wave/sword.wav",  "wave/cursor.wav",
    "wave/select.wav",  "wave/shout.wav",   "wave/shout2.wav", "wave/item.wav",    "wave/door.wav",
    "wave/heal.wav",    "wave/step.wav",    "wave/step2.wav",
};

const char* const MidiFiles[kMusicSegmentCount] = {
    "midi/openning.mid", "midi/practice.mid", "midi/gameover.mid", "midi/staff.mid",    "midi/tower.mid",
    "midi/garden.mid",   "midi/castle.mid",   "midi/church.mid",   "midi/boss1.mid",    "midi/boss2.mid",
    "midi/boss3.mid",    "midi/boss3_c.mid",  "midi/boss3_cb.mid", "midi/event1.mid",   "midi/event1_2.mid",
    "midi/event2.mid",   "midi/event3.mid",   "midi/event4.mid",   "midi/event5.mid",   "midi/event6.mid",
    "midi/event_i.mid",
};

}  // namespace

bool LoadWaves() {
  for (int number = 0; number < 18; ++number)
    if (!LoadWave(WaveFiles[number], &g_SoundBuffers[number])) return false;
  return true;
}

bool LoadMidis() {
  for (int number = 0; number < kMusicSegmentCount; ++number)
    if (!LoadMidi(&g_MusicSegments[number], MidiFiles[number])) return false;
  return true;
}
