// The MIDI file reader: what loads, what fails, and the time maps built from the file.
#include <gtest/gtest.h>

#include "host/audio/song.hpp"
#include "tests/support/audio_files.hpp"

namespace {

using host::audio::parseSmf;
using host::audio::SmfError;
using host::audio::Song;
using support::Track;

// Data pointer and size are passed separately, so zero bytes inside the file do not cut it short.
// err may stay null when the caller only needs to know whether the file loads.
std::optional<Song> parse(const std::string& bytes, SmfError* err = nullptr) {
  return parseSmf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), err);
}

// This is the smallest useful track: one note of 480 ticks, a quarter note at the division used
// here, and the end of track.
Track oneNote() { return Track().on(0, 0, 60).off(480, 0, 60).end(); }

TEST(SmfReader, FailsOnBadFiles) {
  std::string good = support::smf(0, 480, {oneNote()});
  std::string body = oneNote().body();
  struct Case {
    const char* name;
    std::string bytes;
    SmfError error;
  } cases[] = {
      {"empty", "", SmfError::Truncated},
      {"short header", good.substr(0, 10), SmfError::Truncated},
      {"track cut short", good.substr(0, good.size() - 2), SmfError::Truncated},
      {"not a MIDI file", "RIFF" + good.substr(4), SmfError::Malformed},
      {"format 2", support::smf(2, 480, {oneNote()}), SmfError::Format2},
      {"SMPTE timing", support::smf(1, 0xE728, {oneNote()}), SmfError::Smpte},
      {"zero division", support::smf(0, 0, {oneNote()}), SmfError::Malformed},
      {"format 0 with two tracks", support::smf(0, 480, {oneNote(), oneNote()}), SmfError::Malformed},
      {"fewer tracks than declared", support::smfHeader(1, 2, 480) + oneNote().chunk(), SmfError::Truncated},
      {"no end of track", support::smf(0, 480, {Track().on(0, 0, 60)}), SmfError::Malformed},
      {"running status first", support::smf(0, 480, {Track().raw(0, "\x3C\x40").end()}), SmfError::Malformed},
      {"status byte as data", support::smf(0, 480, {Track().raw(0, "\x90\x3C\x90").end()}), SmfError::Malformed},
      {"delta of five bytes",
       support::smfHeader(0, 1, 480) + "MTrk" + support::be32(8) + std::string("\x81\x81\x81\x81\x01\xFF\x2F\x00", 8),
       SmfError::Malformed},
      {"tempo of zero", support::smf(0, 480, {Track().tempo(0, 0).end()}), SmfError::Malformed},
      {"bar of no beats", support::smf(0, 480, {Track().meter(0, 0, 2).end()}), SmfError::Malformed},
      {"meta longer than track", support::smf(0, 480, {Track().raw(0, "\xFF\x01\x7F" "abc")}),
       SmfError::Truncated},
      {"real-time byte", support::smf(0, 480, {Track().raw(0, "\xF8").end()}), SmfError::Malformed},
  };
  for (const Case& c : cases) {
    // The error is reset for each row, so a reader that failed without setting it would be
    // noticed.
    SmfError err = SmfError::None;
    EXPECT_FALSE(parse(c.bytes, &err)) << c.name;
    EXPECT_EQ(err, c.error) << c.name;
  }
  // The unspoiled file loads, which shows that the failures above come from the changes made to
  // it.
  EXPECT_TRUE(parse(good));
}

TEST(SmfReader, MergesTracksAndSkipsWhatItDoesNotPlay) {
  // Track 0: tempo and metre; track 1: running status, a system-exclusive message and a text
  // event between notes; an unknown chunk between the tracks.
  Track conductor = Track().tempo(0, 250000).meter(0, 3, 2).end(960);
  Track notes = Track()
                    .program(0, 1, 5)
                    .on(0, 1, 60)
                    .raw(240, std::string("\x3C\x00", 2))            // running status: note 60 off
                    .raw(0, std::string("\xF0\x03\x7E\x01\xF7", 5))  // system exclusive
                    .raw(0, std::string("\xFF\x01\x02hi", 5))        // text
                    .on(0, 1, 64)
                    .off(240, 1, 64)
                    .end(0);
  // The header declares two tracks and the unknown chunk is not one of them, so it must be skipped
  // without using up a place.
  std::string file = support::smfHeader(1, 2, 480) + conductor.chunk() + "XTRA" + support::be32(2) + "zz" +
                     notes.chunk();
  auto song = parse(file);
  ASSERT_TRUE(song);
  // The five are the program change and two pairs of note on and off. Tempo, metre, text and
  // system exclusive leave no event in the list.
  ASSERT_EQ(song->events.size(), 5u);
  EXPECT_EQ(song->events[0].status, 0xC1);
  // A program change has one data byte, so it takes 2 bytes with its status.
  EXPECT_EQ(song->events[0].size, 2);
  EXPECT_EQ(song->events[2].status, 0x91);  // the running-status note
  // A note-on with velocity 0 acts as a note off. The reader keeps it as it stands, status 0x91
  // and all, and does not turn it into 0x8n.
  EXPECT_EQ(song->events[2].data2, 0);
  EXPECT_EQ(song->events[2].tick, 240u);
  EXPECT_EQ(song->events[4].tick, 480u);
  // The length is the latest end of track (the conductor's), not the last note.
  EXPECT_EQ(song->lengthTicks, 960u);
  // 960 ticks at 240 bpm = 0.5 s.
  EXPECT_EQ(song->lengthFrames, 22050u);
  // Track 0 sets the tempo for track 1 as well: 480 ticks at 240 bpm are 0.25 s, or 11025 frames.
  EXPECT_EQ(song->events[4].frame, 11025u);
}

// Bar lines follow the file's tempo and metre (120 bpm and 4/4 when it gives none).
TEST(SmfReader, BarLinesFollowTempoAndMetre) {
  struct Case {
    const char* name;
    Track track;
    uint64_t frame;
    uint64_t bar;
  } cases[] = {
      {"default 4/4 at 120: the start is a bar line", Track().end(7680), 0, 0},
      {"default 4/4 at 120: mid bar one", Track().end(7680), 44100, 88200},
      {"default 4/4 at 120: on a bar line", Track().end(7680), 88200, 88200},
      {"default 4/4 at 120: just after", Track().end(7680), 88201, 176400},
      {"3/4 at 120", Track().meter(0, 3, 2).end(7680), 1, 66150},
      {"6/8 at 120", Track().meter(0, 6, 3).end(7680), 70000, 132300},
      {"4/4 at 90", Track().tempo(0, 666667).end(7680), 1, 117600},
      // 120 bpm for the first bar, then 60 bpm: the second bar lasts 4 s.
      {"tempo change", Track().tempo(1920, 1000000).end(7680), 88201, 88200 + 176400},
      // A metre change mid-bar starts a new bar there.
      {"metre change: cuts the bar", Track().meter(960, 2, 2).end(7680), 1, 44100},
      {"metre change: new bars", Track().meter(960, 2, 2).end(7680), 44101, 88200},
  };
  for (const Case& c : cases) {
    auto song = parse(support::smf(0, 480, {c.track}));
    ASSERT_TRUE(song) << c.name;
    EXPECT_EQ(song->nextBarFrame(c.frame), c.bar) << c.name;
  }
}

TEST(SmfReader, TickAtFrameInvertsTheTempoMap) {
  // Event times are deltas, so the end lies 7680 ticks after the tempo change, at tick 9600.
  auto song = parse(support::smf(0, 480, {Track().tempo(1920, 1000000).end(7680)}));
  ASSERT_TRUE(song);
  EXPECT_EQ(song->tickAtFrame(0), 0u);
  EXPECT_EQ(song->tickAtFrame(44100), 960u);
  EXPECT_EQ(song->tickAtFrame(88200), 1920u);
  // One second past the change covers only 480 ticks, where the same second before it covered 960.
  EXPECT_EQ(song->tickAtFrame(88200 + 44100), 1920u + 480u);
  // The first bar takes 2 s at 120 bpm; the 16 quarters after it take 1 s each at 60 bpm.
  EXPECT_EQ(song->lengthFrames, 88200u + 7680u / 480u * 44100u);
}

}  // namespace
