// Sound effects and music of the game: loading WAV files with every failure message, playing
// effects and music by number, and the start-up and shutdown of both devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/audio/testing.hpp"
#include "host/system/clock.hpp"
#include "host/system/codepage.hpp"
#include "host/system/com.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "platform/sound.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"
#include "world/options.hpp"
#include "world/resources.hpp"

namespace {

using namespace support;

// Drives the game's sound and music functions through the host's testing hooks and checks what
// they leave behind: boxes shown, buffers, voices, timer periods and live objects. The fixture
// empties the game's global handles and sets the sound option to 1, because those globals outlive
// a single test. A test then starts the sound device, starts music after it where needed, loads
// files written to its temporary folder, plays by number, and shuts music down before sound. The
// last test uses no device; it compares the named numbers with literal file lists.
class GameSound : public testing::Test {
 protected:
  GameSound() {
    g_Options = {};
    g_Options.sound = 1;
    g_DirectSound = {};
    g_PrimarySoundBuffer = {};
    for (auto& b : g_SoundBuffers) b = {};
    g_MusicPerformance = {};
    g_MusicComposer = {};
    g_MusicLoader = {};
    for (auto& s : g_MusicSegments) s = {};
  }
  // The captured boxes' texts, back in the game's CP932.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& b : host::test::messageBoxes()) {
      // Caption and style are checked here for each box, so the tests themselves compare only the
      // texts.
      EXPECT_EQ(b.caption, "");
      EXPECT_EQ(b.style, host::BoxStyle::Topmost);
      // A text that CP932 cannot hold becomes "?", which fails the caller's comparison instead of
      // reading an empty optional.
      out.push_back(host::utf8ToCp932(b.text).value_or("?"));
    }
    return out;
  }
  TempDir dir;
};

// Each file breaks one stage of loading, in the order open, form, fmt, data, buffer, lock. In the
// cut fmt case the chunk claims 16 bytes and has 10; in the short data case it claims 400 and has
// 100. The size 0xFFFFFFFE matters because adding an 8-byte chunk header to it in 32 bits would
// wrap round to 6.
TEST_F(GameSound, LoadWaveFailsWithTheMessageOfEachFault) {
  ASSERT_TRUE(InitDirectSound({}));
  const std::string fmt16 = pcmFormat(1, 22050, 16);
  const std::string tone = sine16(22050, 100, 440);
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    const char* inject;
    const char* message;
    // Whether LoadWave itself shuts the sound device down: true from the making of the buffer
    // onwards, false for faults met while the file is still being read.
    bool teardown;
  } cases[] = {
      {"missing file", "", nullptr, "ファイルオープンに失敗", false},
      {"not a WAVE form", chunk("RIFF", "AVI " + chunk("fmt ", fmt16)), nullptr, "WAVEファイルとして認識できません", false},
      {"no fmt chunk", riffWave(chunk("data", tone)), nullptr, "FMTチャンクが見つかりません", false},
      {"fmt past the end of the file", riffWave("fmt " + le32(16) + fmt16.substr(0, 10)), nullptr,
       "FMTチャンクの読み込みに失敗しました", false},
      {"data before fmt", riffWave(chunk("data", tone) + chunk("fmt ", fmt16)), nullptr, "DATAチャンクがみつかりません", false},
      {"data shorter than it says", riffWave(chunk("fmt ", fmt16) + "data" + le32(400) + tone.substr(0, 100)), nullptr,
       "DATAチャンクの読み込みに失敗しました", false},
      {"data size near 4 GiB", riffWave(chunk("fmt ", fmt16) + "data" + le32(0xFFFFFFFE) + tone), nullptr,
       "DATAチャンクの読み込みに失敗しました", false},
      {"not PCM", wavFile(pcmFormat(1, 22050, 4, 0x11), tone), nullptr, "DSOFFBUFFERの作成に失敗しました", true},
      {"extensible, float samples", wavFile(extensible(1, 22050, 32, kFloatSubFormat), tone), nullptr,
       "DSOFFBUFFERの作成に失敗しました", true},
      {"extensible, 24-bit PCM", wavFile(extensible(1, 22050, 24, kPcmSubFormat), tone), nullptr,
       "DSOFFBUFFERの作成に失敗しました", true},
      {"extensible record cut short", wavFile(extensible(1, 22050, 16, kPcmSubFormat).substr(0, 30), tone), nullptr,
       "DSOFFBUFFERの作成に失敗しました", true},
      {"empty data", wavFile(fmt16, ""), nullptr, "DSOFFBUFFERの作成に失敗しました", true},
      // An empty "fmt " chunk reads in full (nothing) and leaves the record zeroed: no format the
      // sound device can make a buffer of.
      {"empty fmt chunk", std::string("RIFF\x18\0\0\0WAVEfmt \0\0\0\0data\x04\0\0\0\0\0\0\0", 32), nullptr,
       "DSOFFBUFFERの作成に失敗しました", true},
      {"lock fails", wavFile(fmt16, tone), "sfx.buffer.lock", "DSOFFBUFFERのロックに失敗しました", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes, injected failures and the timer balance must start afresh, since each case expects
    // exactly one box and a balance counted from 0.
    host::test::resetAll();
    ASSERT_TRUE(InitDirectSound({}));
    if (!c.file.empty()) dir.write("w.wav", c.file);
    // The failure is set only once the device is up, so that LoadWave meets it and InitDirectSound
    // does not.
    if (c.inject) host::test::injectFailure(c.inject);
    host::sfx::SoundBuffer& slot = g_SoundBuffers[3];
    EXPECT_FALSE(LoadWave(c.file.empty() ? "none.wav" : "w.wav", &slot));
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    // The teardown releases the sound device with everything else.
    // Each teardown ends the 1 ms timer period once.
    EXPECT_EQ(host::test::timerPeriodBalance(), c.teardown ? -1 : 0);
    EXPECT_EQ(bool(g_DirectSound), !c.teardown);
    EXPECT_FALSE(slot);
    ShutdownDirectSound();
    // The bare name works because the temporary folder is also the working folder. Removing the
    // file keeps one case's bytes from reaching the next.
    std::filesystem::remove("w.wav");
  }
}

// "fmt " chunks longer than the 18-byte record, as common audio tools write them: PCM with extra
// bytes and the extensible form with the PCM sub-format load and play.
TEST_F(GameSound, LongerFormatChunksOfPcmLoad) {
  // 2205 frames at 22050 Hz last 100 ms. The mono 16-bit and the stereo 8-bit formats both use 2
  // bytes a frame, so the same bytes last as long in either, and the sound is still playing when
  // the test looks after 20 ms.
  const std::string tone = sine16(22050, 2205, 440);
  const struct {
    const char* name;
    std::string format;
  } cases[] = {
      {"PCM with an empty extra size", pcmFormat(1, 22050, 16) + le16(0)},
      {"PCM with 22 extra bytes", pcmFormat(1, 22050, 16) + le16(22) + std::string(22, 'x')},
      {"extensible PCM, mono 16-bit", extensible(1, 22050, 16, kPcmSubFormat)},
      {"extensible PCM, stereo 8-bit", extensible(2, 22050, 8, kPcmSubFormat)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::test::resetAll();
    ASSERT_TRUE(InitDirectSound({}));
    dir.write("w.wav", wavFile(c.format, tone));
    ASSERT_TRUE(LoadWave("w.wav", &g_SoundBuffers[2]));
    EXPECT_TRUE(Boxes().empty());
    PlaySoundEffect(2);
    host::test::advanceAudio(20);
    EXPECT_TRUE(host::test::soundBufferState(g_SoundBuffers[2])->playing);
    ShutdownDirectSound();
  }
}

TEST_F(GameSound, ALoadedSoundWaitsAtItsStartAndRestartsOnEachPlay) {
  ASSERT_TRUE(InitDirectSound({}));
  dir.write("w.wav", wavFile(pcmFormat(1, 22050, 16), sine16(22050, 22050, 440)));  // 1 s
  ASSERT_TRUE(LoadWave("w.wav", &g_SoundBuffers[2]));
  auto s = host::test::soundBufferState(g_SoundBuffers[2]);
  EXPECT_FALSE(s->playing);
  EXPECT_EQ(s->position, 0u);

  PlaySoundEffect(2);
  host::test::advanceAudio(500);
  // Positions are in bytes: 22050 frames a second at 2 bytes each make 44100 bytes a second, so
  // 500 ms is about 22050. The bound of 20000 leaves some slack.
  EXPECT_GT(host::test::soundBufferState(g_SoundBuffers[2])->position, 20000u);
  PlaySoundEffect(2);  // cuts the first play off and starts again
  host::test::advanceAudio(100);
  s = host::test::soundBufferState(g_SoundBuffers[2]);
  EXPECT_TRUE(s->playing);
  // 100 ms from the start is about 4410 bytes. Had the second play carried on from the first, the
  // position would be near 26460, and a second overlapping voice would make the count below 2.
  EXPECT_LT(s->position, 5000u);
  EXPECT_EQ(host::test::playingVoices(), 1);

  // Numbers without a buffer, outside the list, or any `sound` but 1: nothing plays.
  host::sfx::stop(g_SoundBuffers[2]);
  for (int number : {18, -1, 20}) PlaySoundEffect(number);
  g_Options.sound = 2;
  // Buffer 2 is still loaded and played a moment ago, so only the option can keep it quiet here.
  PlaySoundEffect(2);
  EXPECT_EQ(host::test::playingVoices(), 0);

  ShutdownDirectSound();
  EXPECT_FALSE(g_SoundBuffers[2]);
  EXPECT_FALSE(g_DirectSound);
  EXPECT_TRUE(host::test::liveKinds().empty());
}

TEST_F(GameSound, InitFailuresShowTheirMessages) {
  struct Case {
    const char* inject;
    const char* message;  // nullptr: no box of its own
    // True when the fault belongs to InitDirectMusic. InitDirectSound must then succeed even
    // though the failure is already set.
    bool music;
  } cases[] = {
      {"sfx.create", nullptr, false},
      {"sfx.cooperation", nullptr, false},
      {"sfx.primary", "プライマリサウンドバッファの作成に失敗しました", false},
      {"com.init", "CoInitialize失敗", true},
      {"music.performance", "CreatePerformance失敗", true},
      {"music.composer", "CreateComposer失敗", true},
      {"music.init", "Init失敗", true},
      {"music.port", "AddPort失敗", true},
      {"music.loader", "CreateLoader失敗", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inject);
    host::test::resetAll();
    host::test::injectFailure(c.inject);
    bool ok = InitDirectSound({});
    if (c.music) {
      ASSERT_TRUE(ok);
      ok = InitDirectMusic();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(Boxes(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // Both shutdowns run whichever step failed, so they have to cope with devices that were never
    // made or only partly set up.
    ShutdownDirectMusic();
    ShutdownDirectSound();
  }
}

TEST_F(GameSound, MusicByNumberAndTheWholeStartUpLoad) {
  for (const auto& [path, bytes] : gameSoundFiles()) dir.write(path, bytes);
  ASSERT_TRUE(InitDirectSound({}));
  ASSERT_TRUE(InitDirectMusic());
  ASSERT_TRUE(LoadWaves());
  ASSERT_TRUE(LoadMidis());
  EXPECT_EQ(host::test::liveCount("sfx.buffer"), 19);  // 18 sounds and the primary
  EXPECT_EQ(host::test::liveCount("music.segment"), 21);
  EXPECT_NE(g_SoundBuffers[2], g_SoundBuffers[5]);  // one file, two independent buffers

  PlayMusic(3, 1);
  EXPECT_EQ(host::test::musicState(g_MusicPerformance)->primary, g_MusicSegments[3]);
  host::test::advanceAudio(500);
  PlayMusicTransition(4, 60000);
  // The transition leaves segment 4 waiting as pending and does not make it primary at once, which
  // gives the next call a start to cancel.
  EXPECT_EQ(host::test::musicState(g_MusicPerformance)->pending, g_MusicSegments[4]);
  StopMusic(4);  // cancels the pending start
  EXPECT_FALSE(host::test::musicState(g_MusicPerformance)->pending);
  StopMusic(3);
  EXPECT_FALSE(host::test::musicState(g_MusicPerformance)->primary);

  // With `sound` at 0 music does nothing.
  g_Options.sound = 0;
  PlayMusic(3, 0);
  // StopMusic(3) has already emptied the primary segment, so finding it still empty shows that
  // PlayMusic started nothing.
  EXPECT_FALSE(host::test::musicState(g_MusicPerformance)->primary);

  ShutdownDirectMusic();
  ShutdownDirectSound();
  EXPECT_TRUE(host::test::liveKinds().empty());
  // Each successful COM start made by InitDirectMusic has to be matched by an end in
  // ShutdownDirectMusic, or this count stays above 0.
  EXPECT_EQ(host::test::comBalance(), 0);
  EXPECT_FALSE(g_MusicSegments[20]);
  ShutdownDirectMusic();  // a second run finds nothing to release
}

TEST_F(GameSound, LoadMidiFailsOnABadFile) {
  dir.write("format2.mid", smf(2, 480, {Track().end()}));
  // A division with its top bit set counts SMPTE frames, not ticks per quarter note: the high byte
  // 0xE7 is -25 as a signed byte, for 25 frames a second, and 0x28 is 40 ticks a frame.
  dir.write("smpte.mid", smf(1, 0xE728, {Track().end()}));
  // The file header takes 14 bytes, so cutting at 20 leaves 6 of the 8 bytes of the track's own
  // header.
  dir.write("cut.mid", smf(0, 480, {Track().on(0, 0, 60).end()}).substr(0, 20));
  ASSERT_TRUE(InitDirectSound({}));
  ASSERT_TRUE(InitDirectMusic());
  for (const char* path : {"format2.mid", "smpte.mid", "cut.mid", "missing.mid"}) {
    host::music::Segment s;
    EXPECT_FALSE(LoadMidi(&s, path)) << path;
    EXPECT_FALSE(s);
  }
  EXPECT_EQ(Boxes(), std::vector<std::string>(4, "GetObject失敗"));
  ShutdownDirectMusic();
  ShutdownDirectSound();
}

// Each sound and music name stands for the number its file has in the load lists.
TEST(SoundNames, EachNameIsTheNumberOfItsFile) {
  // The position in the list is the sound's number. "wave/swing.wav" stands at both 2 and 5, so
  // kSoundSwing and kSoundSwing2 may not be swapped for each other even though the file check
  // alone would accept either. A change to the load order has to be repeated in these literals.
  const std::vector<std::string> waves = {
      "wave/Lattack.wav", "wave/Rattack.wav", "wave/swing.wav",   "wave/down.wav",  "wave/churge.wav",
      "wave/swing.wav",   "wave/fire.wav",    "wave/thunder.wav", "wave/sword.wav", "wave/cursor.wav",
      "wave/select.wav",  "wave/shout.wav",   "wave/shout2.wav",  "wave/item.wav",  "wave/door.wav",
      "wave/heal.wav",    "wave/step.wav",    "wave/step2.wav"};
  const std::vector<std::string> midis = {
      "midi/openning.mid", "midi/practice.mid", "midi/gameover.mid", "midi/staff.mid",  "midi/tower.mid",
      "midi/garden.mid",   "midi/castle.mid",   "midi/church.mid",   "midi/boss1.mid",  "midi/boss2.mid",
      "midi/boss3.mid",    "midi/boss3_c.mid",  "midi/boss3_cb.mid", "midi/event1.mid", "midi/event1_2.mid",
      "midi/event2.mid",   "midi/event3.mid",   "midi/event4.mid",   "midi/event5.mid", "midi/event6.mid",
      "midi/event_i.mid"};
  struct Name {
    int number;
    const char* file;
  };
  const Name sounds[] = {
      {kSoundLAttack, "wave/Lattack.wav"}, {kSoundRAttack, "wave/Rattack.wav"},
      {kSoundSwing, "wave/swing.wav"},     {kSoundDown, "wave/down.wav"},
      {kSoundCharge, "wave/churge.wav"},   {kSoundSwing2, "wave/swing.wav"},
      {kSoundFire, "wave/fire.wav"},       {kSoundThunder, "wave/thunder.wav"},
      {kSoundSword, "wave/sword.wav"},     {kSoundCursor, "wave/cursor.wav"},
      {kSoundSelect, "wave/select.wav"},   {kSoundShout, "wave/shout.wav"},
      {kSoundShout2, "wave/shout2.wav"},   {kSoundItem, "wave/item.wav"},
      {kSoundDoor, "wave/door.wav"},       {kSoundHeal, "wave/heal.wav"},
      {kSoundStep, "wave/step.wav"},       {kSoundStep2, "wave/step2.wav"},
  };
  const Name music[] = {
      {kMusicOpening, "midi/openning.mid"},  {kMusicPractice, "midi/practice.mid"},
      {kMusicGameOver, "midi/gameover.mid"}, {kMusicStaff, "midi/staff.mid"},
      {kMusicTower, "midi/tower.mid"},       {kMusicGarden, "midi/garden.mid"},
      {kMusicCastle, "midi/castle.mid"},     {kMusicChurch, "midi/church.mid"},
      {kMusicBoss1, "midi/boss1.mid"},       {kMusicBoss2, "midi/boss2.mid"},
      {kMusicBoss3, "midi/boss3.mid"},       {kMusicBoss3C, "midi/boss3_c.mid"},
      {kMusicBoss3CB, "midi/boss3_cb.mid"},  {kMusicEvent1, "midi/event1.mid"},
      {kMusicEvent1B, "midi/event1_2.mid"},  {kMusicEvent2, "midi/event2.mid"},
      {kMusicEvent3, "midi/event3.mid"},     {kMusicEvent4, "midi/event4.mid"},
      {kMusicEvent5, "midi/event5.mid"},     {kMusicEvent6, "midi/event6.mid"},
      {kMusicEventI, "midi/event_i.mid"},
  };
  const auto expectNames = [](const std::vector<std::string>& files, const auto& names) {
    for (const Name& n : names) {
      // Both bounds come before the lookup, as a negative number would turn into a huge index. A
      // failed ASSERT leaves only this lambda, so the music names are still checked after a bad
      // sound name.
      ASSERT_GE(n.number, 0) << n.file;
      ASSERT_LT(n.number, static_cast<int>(files.size())) << n.file;
      EXPECT_EQ(files[n.number], n.file);
    }
  };
  expectNames(waves, sounds);
  expectNames(midis, music);
}

}  // namespace
