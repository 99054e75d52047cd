// Game over, the ending and the clear results: their pictures, their frames, the button that
// ends them, where they lead, and the results' save before their picture.
#include <cstring>

#include "platform/fixed_step.hpp"
#include "story/ending.hpp"
#include "story/game_over.hpp"
#include "story/results.hpp"
#include "story/scenes.hpp"
#include "story/score.hpp"
#include "tests/story/scenes/scene_fixture.hpp"
#include "world/item_data.hpp"
#include "world/options.hpp"

namespace scenes_test {
namespace {

const Rgb kGameOver{200, 40, 40}, kContinue{40, 40, 200};

struct Closing : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    g_GameOverStep = g_GameOverPhase = 0;
    g_ResultsStep = g_ResultsPhase = 0;
    g_EndingStep = g_EndingPhase = g_EndingCounter = 0;
    g_ItemData = DefaultItemData();
    g_ItemFileProtected = false;
    g_Options = {};
    g_PlayStartTime = host::test::peekClock();
    g_KillCount = g_ClearPoints = g_NewRank = 0;
    Hold(0);
  }
  // The lines of text drawn since the trace was last cleared.
  static int TextLines() {
    int n = 0;
    for (const std::string& line : TracedCalls("text")) n += line.rfind("textOut(", 0) == 0;
    return n;
  }
};

// Game over and the results share their course: the picture out of black in 51 frames, then
// they wait for a held button, then the picture goes to black in 79 frames and the title follows.
struct ButtonScene {
  const char* name;
  bool (*run)();
  const char* picture;
  Rgb colour;
  int* step;
  int* phase;
  bool text;  // the results text stands while the scene waits
};

TEST_F(Closing, GameOverAndResultsShowTheirPictureUntilAButtonAndReturnToTheTitle) {
  const ButtonScene scenes[] = {
      {"game over", RunGameOverScene, "pic/gameover", kGameOver, &g_GameOverStep, &g_GameOverPhase, false},
      {"results", RunResultsScene, "pic/continue", kContinue, &g_ResultsStep, &g_ResultsPhase, true},
  };
  g_Options.difficulty = 7;  // the results score 0 points: no rank, four lines of text
  for (const ButtonScene& s : scenes) {
    SCOPED_TRACE(s.name);
    Picture(s.picture, s.colour);
    g_Scene = 3;
    host::test::trace(true, {"text"});
    host::test::clearTrace();
    EXPECT_EQ(RunUntil(s.run, [&] { return *s.phase == 1; }), 1 + 51);
    EXPECT_EQ(Canvas(160, 120), Pixel(s.colour));
    EXPECT_EQ(TextLines(), 0) << "no text while the picture comes in";
    for (int i = 0; i < 30; ++i) s.run();
    EXPECT_EQ(*s.phase, 1) << "it waits";
    EXPECT_EQ(TextLines(), s.text ? 30 * 4 : 0);
    EXPECT_EQ(host::test::lastPresented().at(320, 240), Pixel(s.colour));
    host::test::clearTrace();
    Hold(kInputS);
    EXPECT_EQ(RunUntil(s.run, [] { return g_Scene == 0; }), 79);
    EXPECT_EQ(TextLines(), 0) << "no text while the picture goes";
    EXPECT_EQ(*s.step, 0);
    EXPECT_EQ(*s.phase, 0);
    EXPECT_EQ(g_Pictures[0].loaded + g_Pictures[1].loaded, 0u);
    EXPECT_LE(host::test::peekClock() - static_cast<uint32_t>(g_LastTick), 2u);
    Hold(0);
  }
}

TEST_F(Closing, AButtonHeldWhenThePictureHasComeInEndsTheWaitAtOnce) {
  Picture("pic/gameover", kGameOver);
  Hold(kInputZ);
  EXPECT_EQ(RunUntil(RunGameOverScene, [] { return g_GameOverPhase == 1; }), 52);
  RunGameOverScene();
  EXPECT_EQ(g_GameOverPhase, 2);
}

TEST_F(Closing, MissingPictureEndsTheProgram) {
  for (bool (*run)() : {RunGameOverScene, RunEndingScene}) {
    const size_t posted = host::test::postedCount();
    run();
    EXPECT_EQ(host::test::postedCount(), posted + 1);
  }
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Failed to ReadBmp|", "Failed to ReadBmp|"}));
}

TEST_F(Closing, ResultsSaveTheRunBeforeTheirPictureSoAMissingOneLosesNothing) {
  host::test::setClock(1000);
  g_PlayStartTime = 1000;
  g_ItemData.totalPoints = 100;
  const size_t posted = host::test::postedCount();
  RunResultsScene();
  EXPECT_EQ(host::test::postedCount(), posted + 1) << "the program ends";
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Failed to ReadBmp|"});
  const std::string file = dir.read("dat/itm.dat");
  ASSERT_EQ(file.size(), sizeof(ItemData));
  ItemData saved;
  std::memcpy(&saved, file.data(), sizeof saved);
  EXPECT_EQ(saved.totalPoints, 100 + 199);
  EXPECT_EQ(g_ResultsStep, 0);
}

TEST_F(Closing, ResultsGoOnAfterAFailedSave) {
  Picture("pic/continue", kContinue);
  host::test::injectFailure("fs.write", host::test::When::Always);
  RunResultsScene();
  EXPECT_EQ(Boxes(), std::vector<std::string>{host::cp932ToUtf8("書き込み失敗") + "|"});
  EXPECT_EQ(g_ResultsStep, 1);
  EXPECT_GT(g_ItemData.totalPoints, 0);
  EXPECT_EQ(RunUntil(RunResultsScene, [] { return g_ResultsPhase == 1; }), 51);
}

TEST_F(Closing, TheEndingShowsItsPicturesInOrderAndLeadsToTheResults) {
  // Ending picture k in its own colour; record k + 1 holds it.
  Rgb colours[14];
  for (int k = 0; k < 14; ++k) {
    colours[k] = Rgb{8 + 16 * k, 248 - 16 * k, 8 * (k % 4) * 8};
    char name[32];
    std::snprintf(name, sizeof name, "pic/ending%02d", k);
    Picture(name, colours[k]);
  }
  host::test::trace(true, {"sound"});
  host::test::clearTrace();
  g_Scene = 4;
  // The ends of the phases, frame by frame (the first frame loads): after each, the picture it
  // leaves on the canvas (-1 black).
  const struct {
    int phase;
    int frames;
    int shown;
  } phases[] = {
      {1, 51, 0},  {2, 126, 1},  {3, 150, 2},  {4, 150, 3},  {5, 150, 4},   {6, 150, 5},
      {7, 150, 6}, {8, 150, 7},  {9, 150, 8},  {10, 149, -1}, {11, 51, 9},  {12, 136, 10},
      {13, 149, -1}, {14, 51, 11}, {15, 106, 12}, {16, 126, 13},
  };
  ASSERT_TRUE(RunEndingScene());
  EXPECT_EQ(TracedCalls("sound"), std::vector<std::string>{"PlayMusic 3"});
  const uint32_t start = host::test::peekClock();
  for (const auto& p : phases) {
    SCOPED_TRACE(p.phase);
    EXPECT_EQ(RunUntil(RunEndingScene, [&] { return g_EndingPhase == p.phase; }), p.frames);
    EXPECT_EQ(Canvas(160, 120), p.shown < 0 ? 0 : Pixel(colours[p.shown]));
  }
  EXPECT_EQ(RunUntil(RunEndingScene, [] { return g_Scene == 5; }), 119);
  EXPECT_EQ(g_EndingStep, 0);
  EXPECT_EQ(g_EndingPhase, 0);
  EXPECT_EQ(g_EndingCounter, 0);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(g_Pictures[i].loaded, 0u) << i;
  // 30 frames a second: every frame waits 34 whole milliseconds.
  EXPECT_GE(host::test::peekClock() - start, 2114u * 34u);
}

}  // namespace
}  // namespace scenes_test
