// Music: the performance, the composer for transitions at the next bar line, the loader and
// the 21 segments.
#include "host/system/com.hpp"
#include "platform/failure_box.hpp"
#include "platform/sound.hpp"
#include "world/options.hpp"

host::music::Performance g_MusicPerformance;
host::music::Composer g_MusicComposer;
host::music::Loader g_MusicLoader;
host::music::Segment g_MusicSegments[kMusicSegmentCount];

namespace {

// The segment of a music number, when music plays at all.
host::music::Segment* PlayableSegment(int number) {
  // An empty performance, as before InitDirectMusic, turns every play and stop request into a
  // no-op.
  if (g_Options.sound == 0 || !g_MusicPerformance) return nullptr;
  // With 21 segments, 0 to 20 pass; -1 and 21 give null, which callers treat as nothing to do.
  if (number < 0 || number >= kMusicSegmentCount) return nullptr;
  return &g_MusicSegments[number];
}

}  // namespace

host::music::Performance CreatePerformance() { return host::music::createPerformance(); }
host::music::Composer CreateComposer() { return host::music::createComposer(); }
host::music::Loader CreateLoader() { return host::music::createLoader(); }

// Stops at the first failing step, and whatever was already made stays in its global. COM comes
// first because the objects are created under it; g_DirectSound is handed to the performance, so
// InitDirectSound has to run before this.
bool InitDirectMusic() {
  if (host::comInitialize() != host::Status::Ok) return ShowFailure("CoInitialize失敗");
  g_MusicPerformance = CreatePerformance();
  if (!g_MusicPerformance) return ShowFailure("CreatePerformance失敗");
  g_MusicComposer = CreateComposer();
  if (!g_MusicComposer) return ShowFailure("CreateComposer失敗");
  if (host::music::init(g_MusicPerformance, g_DirectSound) != host::Status::Ok) return ShowFailure("Init失敗");
  if (host::music::addDefaultPort(g_MusicPerformance) != host::Status::Ok) return ShowFailure("AddPort失敗");
  g_MusicLoader = CreateLoader();
  if (!g_MusicLoader) return ShowFailure("CreateLoader失敗");
  return true;
}

// Needs g_MusicLoader and g_MusicPerformance from InitDirectMusic. *out is overwritten even when
// loading fails.
bool LoadMidi(host::music::Segment* out, const char* path) {
  *out = host::music::loadSegment(g_MusicLoader, path);
  if (!*out) return ShowFailure("GetObject失敗");
  // The segment is marked as a MIDI file before its instruments are downloaded to the performance,
  // as the mark affects how they are chosen.
  host::music::setParam(*out, host::music::SegmentParam::StandardMidiFile, g_MusicPerformance);
  host::music::setParam(*out, host::music::SegmentParam::Download, g_MusicPerformance);
  return true;
}

void PlayMusicTransition(int number, int repeats) {
  // Traced ahead of the check, so a request that plays nothing is still recorded.
  TraceSoundCall("PlayMusicTransition", number);
  host::music::Segment* s = PlayableSegment(number);
  if (!s) return;
  // Start and end both 0 make the whole segment the loop.
  host::music::setLoopPoints(*s, 0, 0);
  // Repeats come on top of the first pass: 0 plays once, 2 plays three times.
  host::music::setRepeats(*s, static_cast<uint32_t>(repeats));
  host::music::transition(g_MusicComposer, g_MusicPerformance, *s, host::music::TransitionCommand::End,
                          host::music::TransitionFlags::AtMeasure);
}

void PlayMusic(int number, int repeats) {
  TraceSoundCall("PlayMusic", number);
  host::music::Segment* s = PlayableSegment(number);
  if (!s) return;
  host::music::setLoopPoints(*s, 0, 0);
  host::music::setRepeats(*s, static_cast<uint32_t>(repeats));
  host::music::playPrimary(g_MusicPerformance, *s);
}

void StopMusic(int number) {
  TraceSoundCall("StopMusic", number);
  host::music::Segment* s = PlayableSegment(number);
  if (!s) return;
  host::music::stop(g_MusicPerformance, *s);
}

void ShutdownDirectMusic() {
  if (!g_MusicPerformance) return;
  // Playback ends before the segments are released, so none is freed while sounding.
  host::music::stopAll(g_MusicPerformance);
  host::music::closeDown(g_MusicPerformance);
  for (host::music::Segment& s : g_MusicSegments) host::music::release(s);
  host::music::release(g_MusicLoader);
  host::music::release(g_MusicComposer);
  // Goes after everything that was used with it; COM closes last, once its objects are released.
  host::music::release(g_MusicPerformance);
  host::comUninitialize();
}
