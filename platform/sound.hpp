// Sound effects and music: the sound device with one buffer per sound number, and the music
// performance with its composer, loader and segments. Everything exists only with the option
// `sound` at 1; otherwise every operation does nothing.
#pragma once

#include "host/audio/music.hpp"
#include "host/audio/sfx.hpp"
#include "host/window/window.hpp"

constexpr int kSoundBufferCount = 20;   // sound numbers; 0 to 17 are loaded
constexpr int kMusicSegmentCount = 21;  // music numbers

// The sound numbers by the wave file loaded into each (world/sound_lists.cpp). 5 is a second,
// independent buffer of 2's file.
constexpr int kSoundLAttack = 0;  // "wave/Lattack.wav"
constexpr int kSoundRAttack = 1;  // "wave/Rattack.wav"
constexpr int kSoundSwing = 2;    // "wave/swing.wav"
constexpr int kSoundDown = 3;     // "wave/down.wav"
constexpr int kSoundCharge = 4;   // "wave/churge.wav"
constexpr int kSoundSwing2 = 5;   // "wave/swing.wav"
constexpr int kSoundFire = 6;     // "wave/fire.wav"
constexpr int kSoundThunder = 7;  // "wave/thunder.wav"
constexpr int kSoundSword = 8;    // "wave/sword.wav"
constexpr int kSoundCursor = 9;   // "wave/cursor.wav"
constexpr int kSoundSelect = 10;  // "wave/select.wav"
constexpr int kSoundShout = 11;   // "wave/shout.wav"
constexpr int kSoundShout2 = 12;  // "wave/shout2.wav"
constexpr int kSoundItem = 13;    // "wave/item.wav"
constexpr int kSoundDoor = 14;    // "wave/door.wav"
constexpr int kSoundHeal = 15;    // "wave/heal.wav"
constexpr int kSoundStep = 16;    // "wave/step.wav"
constexpr int kSoundStep2 = 17;   // "wave/step2.wav"

// The music numbers by the MIDI file loaded into each (world/sound_lists.cpp).
constexpr int kMusicOpening = 0;   // "midi/openning.mid"
constexpr int kMusicPractice = 1;  // "midi/practice.mid"
constexpr int kMusicGameOver = 2;  // "midi/gameover.mid"
constexpr int kMusicStaff = 3;     // "midi/staff.mid"
constexpr int kMusicTower = 4;     // "midi/tower.mid"
constexpr int kMusicGarden = 5;    // "midi/garden.mid"
constexpr int kMusicCastle = 6;    // "midi/castle.mid"
constexpr int kMusicChurch = 7;    // "midi/church.mid"
constexpr int kMusicBoss1 = 8;     // "midi/boss1.mid"
constexpr int kMusicBoss2 = 9;     // "midi/boss2.mid"
constexpr int kMusicBoss3 = 10;    // "midi/boss3.mid"
constexpr int kMusicBoss3C = 11;   // "midi/boss3_c.mid"
constexpr int kMusicBoss3CB = 12;  // "midi/boss3_cb.mid"
constexpr int kMusicEvent1 = 13;   // "midi/event1.mid"
constexpr int kMusicEvent1B = 14;  // "midi/event1_2.mid"
constexpr int kMusicEvent2 = 15;   // "midi/event2.mid"
constexpr int kMusicEvent3 = 16;   // "midi/event3.mid"
constexpr int kMusicEvent4 = 17;   // "midi/event4.mid"
constexpr int kMusicEvent5 = 18;   // "midi/event5.mid"
constexpr int kMusicEvent6 = 19;   // "midi/event6.mid"
constexpr int kMusicEventI = 20;   // "midi/event_i.mid"

extern host::sfx::SoundDevice g_DirectSound;
extern host::sfx::SoundBuffer g_PrimarySoundBuffer;
extern host::sfx::SoundBuffer g_SoundBuffers[kSoundBufferCount];

extern host::music::Performance g_MusicPerformance;
extern host::music::Composer g_MusicComposer;
extern host::music::Loader g_MusicLoader;
extern host::music::Segment g_MusicSegments[kMusicSegmentCount];

bool InitDirectSound(host::Window window);
void ShutdownDirectSound();
// Loads one WAV file into a new buffer; every failure shows its own box.
bool LoadWave(const char* path, host::sfx::SoundBuffer* out);
// Plays sound `number` once from its start, cutting off its previous play.
void PlaySoundEffect(int number);

bool InitDirectMusic();
// Loads one Standard MIDI File as a segment.
bool LoadMidi(host::music::Segment* out, const char* path);
void ShutdownDirectMusic();
// Changes the music to segment `number` at the next bar line.
void PlayMusicTransition(int number, int repeats);
// Starts segment `number` at once as the leading piece.
void PlayMusic(int number, int repeats);
// Stops segment `number` at once.
void StopMusic(int number);

// Records "Name number" in the "sound" trace facility: tests of the callers observe which
// sound or piece was asked for without playing anything.
void TraceSoundCall(const char* name, int number);

host::music::Performance CreatePerformance();
host::music::Composer CreateComposer();
host::music::Loader CreateLoader();
