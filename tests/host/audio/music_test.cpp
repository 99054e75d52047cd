// Music on the fake audio clock: transitions at the next bar line, the last request winning,
// stops, and the loop of the whole piece with its repeat count.
#include <gtest/gtest.h>

#include "host/audio/music.hpp"
#include "host/audio/testing.hpp"
#include "host/system/testing.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace host;
using support::Track;

// Each test gets a fresh device, performance, composer and loader. The performance is initialised
// with the device before it gets its port, because without a port it refuses to play.
class Music : public testing::Test {
 protected:
  void SetUp() override {
    device = sfx::createDevice();
    perf = music::createPerformance();
    composer = music::createComposer();
    loader = music::createLoader();
    ASSERT_EQ(music::init(perf, device), Status::Ok);
    ASSERT_EQ(music::addDefaultPort(perf), Status::Ok);
  }

  // Writes and loads a piece with the given repeat count.
  music::Segment load(const std::string& name, const std::string& bytes, uint32_t repeats = 60000) {
    dir.write(name, bytes);
    music::Segment s = music::loadSegment(loader, name);
    EXPECT_TRUE(s) << name;
    // With both loop points at 0 the whole piece repeats, from its first tick to its end of track.
    EXPECT_EQ(music::setLoopPoints(s, 0, 0), Status::Ok);
    EXPECT_EQ(music::setRepeats(s, repeats), Status::Ok);
    return s;
  }
  // Eight bars of 4/4 at 120 bpm (2 s a bar), one note on each bar's first beat.
  static std::string plainPiece(Track t = Track()) {
    // Times are deltas: 480 ticks of note and 1440 of rest make a bar of 1920. Events already in t
    // come first and the notes count on from them, so a tempo change at tick 1920 also moves the
    // first note there.
    for (int bar = 0; bar < 8; ++bar) t.on(bar ? 1440 : 0, 0, 60).off(480, 0, 60);
    return support::smf(0, 480, {t.end(1440)});
  }
  music::Segment primary() { return test::musicState(perf)->primary; }
  music::Segment pending() { return test::musicState(perf)->pending; }
  // The request returns Ok whether the piece starts at once or waits, so callers check primary and
  // pending themselves.
  void transition(music::Segment s) {
    EXPECT_EQ(music::transition(composer, perf, s, music::TransitionCommand::End,
                                music::TransitionFlags::AtMeasure),
              Status::Ok);
  }

  // The folder is declared first and so destroyed last, after the handles that were used with its
  // files.
  support::TempDir dir;
  sfx::SoundDevice device;
  music::Performance perf;
  music::Composer composer;
  music::Loader loader;
};

TEST_F(Music, TransitionWaitsForTheNextBarLineOfThePlayingPiece) {
  struct Case {
    const char* name;
    Track conductor;
    uint32_t requestMs;
    uint64_t barFrame;
  } cases[] = {
      {"4/4 at 120", Track(), 2500, 176400},
      {"3/4 at 120", Track().meter(0, 3, 2), 2500, 132300},
      {"tempo change to 60 after the first bar", Track().tempo(1920, 1000000), 2500, 88200 + 176400},
      {"request on a bar line", Track(), 2000, 88200},
  };
  for (const Case& c : cases) {
    music::Segment a = load("a.mid", plainPiece(c.conductor));
    music::Segment b = load("b.mid", plainPiece());
    ASSERT_EQ(music::playPrimary(perf, a), Status::Ok);
    test::advanceAudio(c.requestMs);
    uint64_t requested = test::audioFrames();
    // The clock runs on from case to case, so the start of this piece is worked out from its
    // position and used as the base for the bar line.
    uint64_t pieceStart = requested - test::musicState(perf)->positionFrames;
    transition(b);
    // A request made exactly on a bar line starts the new piece at once and does not wait for the
    // following bar.
    if (pieceStart + c.barFrame == requested) {
      EXPECT_EQ(primary(), b) << c.name;
    } else {
      EXPECT_EQ(pending(), b) << c.name;
      EXPECT_EQ(test::musicState(perf)->pendingStartFrame, pieceStart + c.barFrame) << c.name;
      // Stopping one frame short and then adding that frame pins the change to the exact frame.
      test::advanceAudioFrames(pieceStart + c.barFrame - requested - 1);
      EXPECT_EQ(primary(), a) << c.name;
      test::advanceAudioFrames(1);
      EXPECT_EQ(primary(), b) << c.name;
      EXPECT_FALSE(pending()) << c.name;
    }
    EXPECT_EQ(test::musicState(perf)->positionFrames, 0u) << c.name;
    // Nothing may be left playing here, or the next case would not begin from silence.
    music::stopAll(perf);
    music::release(a);
    music::release(b);
  }
}

TEST_F(Music, TransitionStartsAtOnceWhenNothingPlays) {
  music::Segment b = load("b.mid", plainPiece());
  transition(b);
  EXPECT_EQ(primary(), b);
  EXPECT_FALSE(pending());
  // Its first note went out at once.
  auto events = test::musicEvents(perf);
  ASSERT_FALSE(events.empty());
  // The very first event is the note-on, so with nothing playing no all-notes-off goes ahead of
  // it.
  EXPECT_EQ(events[0].status, 0x90);
  EXPECT_EQ(events[0].frame, test::audioFrames());
}

TEST_F(Music, TheLastRequestWins) {
  music::Segment a = load("a.mid", plainPiece());
  music::Segment b = load("b.mid", plainPiece());
  music::Segment c = load("c.mid", plainPiece());
  music::playPrimary(perf, a);
  // At 0.5 s both requests fall in the first bar and wait for the same line at 2 s; the later one
  // replaces the earlier.
  test::advanceAudio(500);
  transition(b);
  transition(c);
  EXPECT_EQ(pending(), c);
  test::advanceAudio(2000);
  EXPECT_EQ(primary(), c);

  // A direct play drops a pending transition.
  transition(a);
  EXPECT_EQ(pending(), a);
  music::playPrimary(perf, b);
  EXPECT_EQ(primary(), b);
  EXPECT_FALSE(pending());
  // Four seconds cover two bar lines of the new piece, so a transition that was still waiting
  // would have shown itself.
  test::advanceAudio(4000);
  EXPECT_EQ(primary(), b);
}

TEST_F(Music, StopIsImmediateAndCancelsAPendingStart) {
  music::Segment a = load("a.mid", plainPiece());
  music::Segment b = load("b.mid", plainPiece());
  music::playPrimary(perf, a);
  test::advanceAudio(500);
  transition(b);
  // The piece being stopped is the one that waits, not the one that plays, so only its start is
  // cancelled and the other plays on.
  ASSERT_EQ(music::stop(perf, b), Status::Ok);
  EXPECT_FALSE(pending());
  test::advanceAudio(4000);
  EXPECT_EQ(primary(), a);

  // Stopping the playing piece silences it at once; a pending start then begins at once.
  transition(b);
  // The event count from before the stop marks where the events caused by it begin.
  size_t before = test::musicEvents(perf).size();
  music::stop(perf, a);
  EXPECT_EQ(primary(), b);
  auto events = test::musicEvents(perf);
  // MIDI has 16 channels, and more than 16 new events are expected between silencing the old piece
  // and starting the new one.
  ASSERT_GT(events.size(), before + 16);
  EXPECT_EQ(events[before].status, 0xB0);  // all notes off first
  EXPECT_EQ(events[before].data1, 123);
  EXPECT_EQ(events[before].frame, test::audioFrames());

  music::stop(perf, b);
  EXPECT_FALSE(primary());
  // Stopping a piece that does not play changes nothing.
  EXPECT_EQ(music::stop(perf, a), Status::Ok);
}

TEST_F(Music, RepeatsPlayTheWholePieceNPlusOneTimes) {
  // One bar of notes, then silence up to an end of track 1.5 bars in: 3 s a pass.
  std::string bytes = support::smf(0, 480, {Track().on(0, 0, 60).off(480, 0, 60).end(2400)});
  // Two repeats mean three passes: the first one and two more.
  music::Segment s = load("s.mid", bytes, 2);
  music::playPrimary(perf, s);
  test::advanceAudioFrames(3 * 132300 - 1);
  EXPECT_EQ(primary(), s);
  // Passes count from 0, so 2 is the third and last one, still running one frame before 9 s.
  EXPECT_EQ(test::musicState(perf)->pass, 2u);
  test::advanceAudioFrames(1);
  EXPECT_FALSE(primary());

  int notes = 0;
  std::vector<uint64_t> noteFrames;
  for (auto& e : test::musicEvents(perf))
    if (e.status == 0x90) noteFrames.push_back(e.frame);
  notes = static_cast<int>(noteFrames.size());
  EXPECT_EQ(notes, 3);
  // Note starts lie a full 3 s apart, so the silence before the end of track belongs to each pass
  // and is not cut off.
  EXPECT_EQ(noteFrames[1] - noteFrames[0], 132300u);
  EXPECT_EQ(noteFrames[2] - noteFrames[1], 132300u);
}

TEST_F(Music, ATransitionNearTheEndStartsWhenThePieceEnds) {
  // 1.5 bars: the pass ends before the second bar line.
  music::Segment a = load("a.mid", support::smf(0, 480, {Track().end(2880)}), 0);
  music::Segment b = load("b.mid", plainPiece());
  music::playPrimary(perf, a);
  test::advanceAudio(2500);
  transition(b);
  EXPECT_EQ(test::musicState(perf)->pendingStartFrame, 132300u);
  test::advanceAudioFrames(132300 - test::audioFrames());
  EXPECT_EQ(primary(), b);
}

TEST_F(Music, FailuresAndDeadObjects) {
  dir.write("format2.mid", support::smf(2, 480, {Track().end()}));
  EXPECT_FALSE(music::loadSegment(loader, "format2.mid"));
  EXPECT_FALSE(music::loadSegment(loader, "missing.mid"));
  dir.write("ok.mid", plainPiece());
  // An injected failure is used up by one call, so the second load of the same file succeeds.
  test::injectFailure("music.load");
  EXPECT_FALSE(music::loadSegment(loader, "ok.mid"));
  music::Segment s = music::loadSegment(loader, "ok.mid");
  ASSERT_TRUE(s);

  for (const char* name : {"music.performance", "music.composer", "music.loader"}) test::injectFailure(name);
  EXPECT_FALSE(music::createPerformance());
  EXPECT_FALSE(music::createComposer());
  EXPECT_FALSE(music::createLoader());
  music::Performance p = music::createPerformance();
  test::injectFailure("music.init");
  EXPECT_EQ(music::init(p, device), Status::Failed);
  EXPECT_EQ(music::init(p, device), Status::Ok);
  test::injectFailure("music.port");
  EXPECT_EQ(music::addDefaultPort(p), Status::Failed);

  // A performance without a port, closed down, or released plays nothing and never crashes.
  EXPECT_EQ(music::playPrimary(p, s), Status::InvalidObject);
  EXPECT_EQ(music::closeDown(perf), Status::Ok);
  EXPECT_EQ(music::playPrimary(perf, s), Status::InvalidObject);
  // The copy keeps the old handle, so the call after the release still names the released piece.
  music::Segment dead = s;
  music::release(s);
  EXPECT_EQ(music::setRepeats(dead, 1), Status::InvalidObject);
  music::release(p);
  EXPECT_EQ(music::stopAll(p), Status::InvalidObject);
}

}  // namespace
