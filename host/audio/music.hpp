// Music: a performance that plays Standard MIDI Files through a General MIDI synthesiser, a
// composer for transitions at the next bar line, a loader and its segments.
//
// Music time runs on the audio output clock. One piece leads at a time; a transition waits for
// the next bar line of the playing piece, and the last request always wins. Every call through
// a null or released handle fails with InvalidObject.
// Injections: "music.performance", "music.composer", "music.loader", "music.init",
// "music.port", "music.load".
#pragma once

#include <cstdint>
#include <string_view>

#include "host/audio/sfx.hpp"
#include "host/system/handle.hpp"
#include "host/system/status.hpp"

namespace host::music {

struct PerformanceTag {};
struct ComposerTag {};
struct LoaderTag {};
struct SegmentTag {};
using Performance = Handle<PerformanceTag>;
using Composer = Handle<ComposerTag>;
using Loader = Handle<LoaderTag>;
using Segment = Handle<SegmentTag>;

enum class SegmentParam { StandardMidiFile, Download };
enum class TransitionCommand { End };
enum class TransitionFlags { AtMeasure };

Performance createPerformance();
Composer createComposer();
Loader createLoader();

// Music mixes into the output of this sound device.
Status init(Performance performance, sfx::SoundDevice device);
// Real: FluidSynth with the General MIDI sound font (fails when it is missing).
// Headless: a port that records the events.
Status addDefaultPort(Performance performance);

// A Standard MIDI File opened as named relative to the current directory: formats 0 and 1 with
// ticks-per-quarter timing; a missing, short or malformed file, format 2 or SMPTE timing fails.
Segment loadSegment(Loader loader, std::string_view path);
// Accepted, no effect.
Status setParam(Segment segment, SegmentParam param, Performance performance);
// Only (0, 0), the whole piece, is supported.
Status setLoopPoints(Segment segment, uint32_t start, uint32_t end);
// The piece plays n + 1 times, then ends.
Status setRepeats(Segment segment, uint32_t repeats);

// The segment plays at once from its start; what played stops and a pending start is dropped.
Status playPrimary(Performance performance, Segment segment);
// At once when nothing plays; otherwise at the next bar line of the playing piece (or its end,
// when that comes first), the old piece stopping there. Replaces any pending request.
Status transition(Composer composer, Performance performance, Segment segment, TransitionCommand command,
                  TransitionFlags flags);
// Stops the segment at once if it plays (a pending start then starts at once); cancels it if
// it is pending.
Status stop(Performance performance, Segment segment);
Status stopAll(Performance performance);
// Stops everything and detaches the port; later calls fail harmlessly.
Status closeDown(Performance performance);

Performance addRef(Performance p);
Composer addRef(Composer c);
Loader addRef(Loader l);
Segment addRef(Segment s);
void release(Performance& p);
void release(Composer& c);
void release(Loader& l);
void release(Segment& s);

}  // namespace host::music
