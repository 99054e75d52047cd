// Sound effects and music: the sound device with one buffer per sound number, and the music
// performance with its composer, loader and segments. Everything exists only with the option
// `sound` at 1; otherwise every operation does nothing.
#pragma once

#include "host/audio/music.hpp"
#include "host/audio/sfx.hpp"
#include "host/window/window.hpp"

constexpr int kSoundBufferCount = 20;   // sound numbers; 0 to 17 are loaded
constexpr int kMusicSegmentCount = 21;  // music numbers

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
