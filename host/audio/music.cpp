/*
 * Turns calls on music handles into work on a performance's sequencer. A performance needs init,
 * which gives it the engine of a sound device, and then addDefaultPort, which attaches a music
 * unit to that engine; only then does it pass the check in ready that the play and stop calls
 * make. Those calls hold the engine's mutex, because the engine runs the same sequencer while it
 * produces a block, and they pass the engine's clock as the present moment.
 */
#include "host/audio/music.hpp"

#include <optional>
#include <vector>

#include "host/audio/objects.hpp"
#include "host/system/backend.hpp"
#include "host/system/file.hpp"
#include "host/system/testing.hpp"

namespace host::music {
namespace {

using audio::PerformanceObj;
using audio::SegmentObj;

// The performance, ready to play: initialised, with its port, not closed down.
PerformanceObj* ready(Performance p) {
  PerformanceObj* o = audio::performances().get(p);
  return o && !o->closed && o->unit && o->engine ? o : nullptr;
}

// Reads chunks of up to 64 KiB until a read returns 0 bytes. An empty file gives an empty vector,
// while a failed open or read gives nullopt and drops what was read so far.
std::optional<std::vector<uint8_t>> readFile(std::string_view path) {
  File f = File::openExisting(path);
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  while (true) {
    std::optional<size_t> n = f.read(chunk, sizeof chunk);
    if (!n) return std::nullopt;
    if (*n == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + *n);
  }
}

void trace(std::string_view what, Segment s) {
  if (detail::tracing("music"))
    detail::traceCall("music", std::string(what) + " " + detail::labelOf("music.segment", s.id));
}

}  // namespace

Performance createPerformance() {
  if (detail::shouldFail("music.performance")) return {};
  return audio::performances().create(std::make_unique<PerformanceObj>());
}

Composer createComposer() {
  if (detail::shouldFail("music.composer")) return {};
  return audio::composers().create(std::make_unique<audio::ComposerObj>());
}

Loader createLoader() {
  if (detail::shouldFail("music.loader")) return {};
  return audio::loaders().create(std::make_unique<audio::LoaderObj>());
}

Status init(Performance performance, sfx::SoundDevice device) {
  PerformanceObj* p = audio::performances().get(performance);
  audio::DeviceObj* d = audio::devices().get(device);
  if (!p || !d || p->closed) return Status::InvalidObject;
  if (detail::shouldFail("music.init")) return Status::Failed;
  // The engine is set only once, so the unit is later detached from the same engine it was
  // attached to.
  if (p->engine) return Status::AlreadyExists;
  p->engine = d->engine;
  return Status::Ok;
}

Status addDefaultPort(Performance performance) {
  PerformanceObj* p = audio::performances().get(performance);
  if (!p || p->closed) return Status::InvalidObject;
  if (!p->engine) return Status::Failed;
  if (detail::shouldFail("music.port")) return Status::Failed;
  if (p->unit) return Status::Ok;
  auto port = audio::SynthPort::take(!headless() || audio::realSynthWhenHeadless(), headless());
  if (!port) return Status::Failed;
  auto unit = std::make_shared<audio::MusicUnit>();
  unit->port = std::move(port);
  // Process walks the engine's music list under this lock, so the list may only grow while it is
  // held.
  std::lock_guard<std::mutex> g(p->engine->mutex());
  p->engine->attach(unit);
  p->unit = std::move(unit);
  return Status::Ok;
}

Segment loadSegment(Loader loader, std::string_view path) {
  if (!audio::loaders().get(loader)) return {};
  if (detail::shouldFail("music.load")) return {};
  auto bytes = readFile(path);
  if (!bytes) return {};
  auto song = audio::parseSmf(bytes->data(), bytes->size());
  if (!song) return {};
  auto obj = std::make_unique<SegmentObj>();
  // Shared and const, so a playing piece keeps its song alive through its own pointer even after
  // the segment object is destroyed.
  obj->song = std::make_shared<const audio::Song>(std::move(*song));
  return audio::segments().create(std::move(obj));
}

Status setParam(Segment segment, SegmentParam, Performance performance) {
  if (!audio::segments().get(segment) || !audio::performances().get(performance)) return Status::InvalidObject;
  return Status::Ok;
}

Status setLoopPoints(Segment segment, uint32_t start, uint32_t end) {
  if (!audio::segments().get(segment)) return Status::InvalidObject;
  return start == 0 && end == 0 ? Status::Ok : Status::Unsupported;
}

Status setRepeats(Segment segment, uint32_t repeats) {
  SegmentObj* s = audio::segments().get(segment);
  if (!s) return Status::InvalidObject;
  // The count is copied into the sequencer when the segment is played, so a piece already playing
  // or pending keeps its old one. That copy is also why no lock is needed here.
  s->repeats = repeats;
  return Status::Ok;
}

Status playPrimary(Performance performance, Segment segment) {
  PerformanceObj* p = ready(performance);
  SegmentObj* s = audio::segments().get(segment);
  if (!p || !s) return Status::InvalidObject;
  trace("play", segment);
  std::lock_guard<std::mutex> g(p->engine->mutex());
  // The key packs both numbers of the handle: id 3 with gen 2 gives 0x300000002. A segment with
  // the same id but another gen is therefore a different piece to the sequencer.
  p->unit->sequencer.playPrimary(*p->unit->port, {audio::segmentKey(segment), s->song, s->repeats}, p->engine->now());
  return Status::Ok;
}

Status transition(Composer composer, Performance performance, Segment segment, TransitionCommand,
                  TransitionFlags) {
  PerformanceObj* p = ready(performance);
  SegmentObj* s = audio::segments().get(segment);
  if (!audio::composers().get(composer) || !p || !s) return Status::InvalidObject;
  trace("transition", segment);
  std::lock_guard<std::mutex> g(p->engine->mutex());
  p->unit->sequencer.transition(*p->unit->port, {audio::segmentKey(segment), s->song, s->repeats}, p->engine->now());
  return Status::Ok;
}

// The segment is not looked up in its pool; only its key is compared with those of the playing and
// pending pieces. A piece whose segment object is gone can thus still be stopped, and a segment
// that is neither playing nor pending gives Ok with no effect.
Status stop(Performance performance, Segment segment) {
  PerformanceObj* p = ready(performance);
  if (!p || !segment) return Status::InvalidObject;
  trace("stop", segment);
  std::lock_guard<std::mutex> g(p->engine->mutex());
  p->unit->sequencer.stop(*p->unit->port, audio::segmentKey(segment), p->engine->now());
  return Status::Ok;
}

Status stopAll(Performance performance) {
  PerformanceObj* p = ready(performance);
  if (!p) return Status::InvalidObject;
  std::lock_guard<std::mutex> g(p->engine->mutex());
  p->unit->sequencer.stopAll(*p->unit->port, p->engine->now());
  return Status::Ok;
}

Status closeDown(Performance performance) {
  PerformanceObj* p = audio::performances().get(performance);
  if (!p || p->closed) return Status::InvalidObject;
  // Set first and never cleared, so ready refuses the performance from here on, even when it had
  // no engine or port to shut down.
  p->closed = true;
  if (p->engine && p->unit) {
    std::lock_guard<std::mutex> g(p->engine->mutex());
    // The notes are ended before the unit is detached, because the engine no longer runs this
    // sequencer afterwards.
    p->unit->sequencer.stopAll(*p->unit->port, p->engine->now());
    p->engine->detach(p->unit.get());
  }
  return Status::Ok;
}

Performance addRef(Performance p) { return audio::performances().addRef(p); }
Composer addRef(Composer c) { return audio::composers().addRef(c); }
Loader addRef(Loader l) { return audio::loaders().addRef(l); }
Segment addRef(Segment s) { return audio::segments().addRef(s); }
void release(Performance& p) { audio::performances().release(p); }
void release(Composer& c) { audio::composers().release(c); }
void release(Loader& l) { audio::loaders().release(l); }
void release(Segment& s) { audio::segments().release(s); }

}  // namespace host::music

namespace host::audio {

// Covers a performance destroyed without closeDown. After closeDown it does no harm: the sequencer
// is empty, so stopAll sends nothing, and detach finds no unit to remove.
PerformanceObj::~PerformanceObj() {
  if (engine && unit) {
    std::lock_guard<std::mutex> g(engine->mutex());
    unit->sequencer.stopAll(*unit->port, engine->now());
    engine->detach(unit.get());
  }
}

}  // namespace host::audio
