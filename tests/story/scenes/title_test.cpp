// The title scene: its pictures, the logo run, the menu's controls and both choices, the start of
// the chosen game, and the failures that end the program.
#include <algorithm>

#include "platform/fixed_step.hpp"
#include "story/event.hpp"
#include "story/scenes.hpp"
#include "story/score.hpp"
#include "story/title.hpp"
#include "host/xfile/writer.hpp"
#include "platform/graphics_device.hpp"
#include "tests/story/scenes/scene_fixture.hpp"
#include "world/room_map.hpp"
#include "world/game_scene.hpp"
#include "world/rooms.hpp"

namespace scenes_test {
namespace {

const Rgb kLogo1{200, 0, 0}, kLogo2{0, 200, 0}, kTitle{0, 0, 200}, kLoad{96, 96, 96}, kLoadP{160, 160, 0};
const Rgb kStory{248, 252, 248}, kPractice{128, 64, 200}, kKey{0, 0, 0};

struct Title : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    Picture("pic/title", kTitle);
    Picture("pic/logo_orvo", kLogo1);
    Picture("pic/logo_prul", kLogo2);
    Picture("pic/load", kLoad);
    Picture("pic/load_p", kLoadP);
    WriteWords(96, 42);
    g_TitleStep = 0;
    g_TitleState = TitleState{};
    g_PracticeMode = 0;
    Hold(0);
  }
  // The menu picture: story entry above practice entry, keyed black around them.
  void WriteWords(int w, int h) {
    BmpSpec spec;
    spec.width = w;
    spec.height = -h;
    spec.rows.assign(h, std::vector<uint32_t>(w, Packed(kKey)));
    for (int y = 2; y < std::min(h, 40); ++y)
      for (int x = 4; x < std::min(w, 92); ++x)
        if (y != 20 && y != 21) spec.rows[y][x] = Packed(y < 21 ? kStory : kPractice);
    dir.write("pic/title_word", MakeBmp(spec));
  }
  // Runs the title up to its menu and returns the frames it took.
  int ToMenu() { return RunUntil(RunTitleScene, [] { return g_TitleStep == 2; }); }
};

TEST_F(Title, LoadsItsPicturesThenPlaysTheLogosForTheirFramesIntoTheTitlePicture) {
  host::test::trace(true, {"sound"});
  EXPECT_EQ(ToMenu(), 1 + 407);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g_Pictures[i].loaded, 1u) << i;
  // Every piece of music is stopped once, on the first frame.
  std::vector<std::string> stops;
  for (int i = 0; i < 21; ++i) stops.push_back("StopMusic " + std::to_string(i));
  EXPECT_EQ(TracedCalls("sound"), stops);
  EXPECT_EQ(Canvas(160, 120), Pixel(kTitle));
  EXPECT_EQ(host::test::lastPresented().at(320, 240), Pixel(kTitle));
}

TEST_F(Title, TheLogosAppearInTheirOrder) {
  // Frame 1 loads; the first logo is whole once its dissolve ends (frame 52) and turns into the
  // second from frame 113 to 209, which stands until frame 310.
  const struct {
    int frame;
    Rgb shown;
  } cases[] = {{60, kLogo1}, {110, kLogo1}, {215, kLogo2}, {300, kLogo2}, {408, kTitle}};
  int frame = 0;
  for (const auto& c : cases) {
    while (frame < c.frame) RunTitleScene(), ++frame;
    EXPECT_EQ(Canvas(100, 100), Pixel(c.shown)) << "frame " << c.frame;
  }
}

TEST_F(Title, DimmedMenuPictureHalvesEachChannelAndKeepsItsCopy) {
  ASSERT_TRUE(LoadTitlePictures());
  const host::test::Image bright = host::test::pixels(g_Pictures[6].surface);
  const host::test::Image dim = host::test::pixels(g_Pictures[7].surface);
  ASSERT_EQ(dim.width, 96);
  for (auto [x, y] : {std::pair{10, 10}, {10, 30}, {0, 0}}) {
    const uint16_t p = bright.at(x, y);
    const uint16_t half = static_cast<uint16_t>(((p >> 11) / 2) << 11 | (((p >> 5) & 63) / 2) << 5 | (p & 31) / 2);
    EXPECT_EQ(dim.at(x, y), half) << x << "," << y;
    EXPECT_EQ(g_Pictures[7].pixels[y * 96 + x], half);
  }
  EXPECT_EQ(g_Pictures[6].pixels, nullptr);
  EXPECT_EQ(g_TitleStep, 1);
}

TEST_F(Title, MenuMovesOnNewPressesOfOneDirectionOnly) {
  ASSERT_GT(ToMenu(), 0);
  host::test::trace(true, {"sound"});
  struct Step {
    uint32_t held;
    int cursor;
    bool click;  // the cursor sound
  };
  const Step steps[] = {
      {0, 0, false},
      {kInputDown, 1, true},                 // a new press moves
      {kInputDown, 1, false},                // held: nothing
      {0, 1, false},
      {kInputDown, 1, false},                // pressed again on the entry it is on: no sound
      {0, 1, false},
      {kInputUp | kInputLeft, 1, false},     // a diagonal does nothing
      {0, 1, false},
      {kInputUp, 0, true},
      {kInputDown | kInputUp, 0, false},     // both at once: neither
      {kInputUp, 0, false},
      {0, 0, false},
      {kInputDown, 1, true},
  };
  int n = 0;
  for (const Step& s : steps) {
    Hold(s.held);
    RunTitleScene();
    SCOPED_TRACE(++n);
    EXPECT_EQ(g_TitleState.cursor, s.cursor);
    const std::vector<std::string> sounds = TracedCalls("sound");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "PlaySoundEffect 9"), s.click ? 1 : 0);
    host::test::clearTrace();
  }
  // The entry under the cursor is bright, the other dimmed.
  EXPECT_EQ(Canvas(150, 190), Pixel(kPractice));
  EXPECT_NE(Canvas(150, 170), Pixel(kStory));
  EXPECT_EQ(Canvas(10, 10), Pixel(kTitle));
  EXPECT_EQ(Canvas(114, 160), Pixel(kTitle)) << "keyed pixels leave the title picture";
  EXPECT_EQ(g_TitleStep, 2);
}

TEST_F(Title, AButtonHeldWhenTheMenuAppearsChoosesTheStoryAtOnce) {
  host::test::trace(true, {"sound"});
  Hold(kInputC);
  EXPECT_EQ(ToMenu(), 408);
  RunTitleScene();
  EXPECT_EQ(g_TitleState.menuPhase, 2);
  EXPECT_EQ(g_PracticeMode, 0);
  const std::vector<std::string> sounds = TracedCalls("sound");
  EXPECT_EQ(std::vector<std::string>(sounds.end() - 2, sounds.end()),
            (std::vector<std::string>{"PlayMusic 0", "PlaySoundEffect 10"}));
  // The menu was drawn in the frame of the choice.
  EXPECT_EQ(Canvas(150, 170), Pixel(kStory));
}

struct Choice {
  const char* name;
  uint32_t before;  // held for one frame before the button
  int practice;
};

// A room mesh of `triangles` triangles, so the test can tell which room's map was loaded.
std::string RoomModel(uint32_t triangles) {
  host::xfile::Document doc;
  host::xfile::Mesh mesh;
  mesh.name = "room";
  for (uint32_t i = 0; i < triangles; ++i) {
    for (float x : {0.0f, 1.0f, 0.0f}) mesh.positions.push_back({x + static_cast<float>(i), 0.0f, x});
    mesh.faces.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  doc.meshes.push_back(mesh);
  return host::xfile::writeText(doc);
}

TEST_F(Title, EachChoiceDissolvesIntoItsLoadingPictureAndStartsItsGame) {
  const Choice choices[] = {{"story", 0, 0}, {"practice", kInputDown, 1}};
  // The first room's map: room 1 for the story, the practice room for practice.
  dir.write("obj/map/01", RoomModel(1));
  dir.write("obj/map/p", RoomModel(2));
  g_D3DRM = host::scene::create();
  g_WorldFrame = g_D3DRM.createFrame(host::scene::Frame{});
  g_MapRoot = g_D3DRM.createFrame(g_WorldFrame);
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.name);
    g_TitleState.resourcesCreated = true;  // as on a later start of the run
    g_Scene = 0;
    ASSERT_GT(ToMenu(), 0);
    host::test::trace(true, {"sound"});
    host::test::clearTrace();
    Hold(c.before);
    RunTitleScene();
    Hold(kInputX);
    RunTitleScene();
    Hold(0);
    // The darkening lasts 161 frames, the loading picture comes in over 49.
    EXPECT_EQ(RunUntil(RunTitleScene, [] { return g_TitleStep == 3; }), 161 + 49);
    EXPECT_EQ(Canvas(160, 120), Pixel(c.practice ? kLoadP : kLoad));
    EXPECT_EQ(g_PracticeMode, c.practice);
    EXPECT_EQ(g_TitleState.cursor, 0);
    // The loading picture darkens for 77 frames, then the game starts.
    EXPECT_EQ(RunUntil(RunTitleScene, [] { return g_Scene != 0; }), 77);
    EXPECT_EQ(g_TitleStep, 0);
    // The story goes on into event 0, practice into play.
    EXPECT_EQ(g_Scene, c.practice ? 1 : 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_Pictures[i].loaded, 0u) << i;
    const uint32_t now = host::test::peekClock();
    EXPECT_LE(now - static_cast<uint32_t>(g_LastTick), 2u);
    const std::vector<std::string> sounds = TracedCalls("sound");
    // The resources of the run exist already: creating them again here, without the game's data,
    // would fail with the scene's box.
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), host::cp932ToUtf8("シーンの作成に失敗しました。|警告")), 0);
    if (c.practice == 0) {
      EXPECT_EQ(g_EventNo, 0);
      ReleaseEvent();
      EXPECT_EQ(g_RoomMesh.faceCount(), 1) << "room 1's map is loaded";
      EXPECT_LE(now - g_PlayStartTime, 2u);
      EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "PlayMusicTransition 1"), 0);
    } else {
      // The practice room entered: its map is loaded.
      EXPECT_EQ(g_RoomMesh.faceCount(), 2) << "the practice room's map is loaded";
      EXPECT_EQ(g_PlayState, 3);
      EXPECT_EQ(g_CurrentCell, 0);
      EXPECT_EQ(g_PreviousCell, 0);
      EXPECT_EQ(g_PlayStartTime, 0u) << "a new game clears it and practice does not set it";
      EXPECT_EQ(sounds.back(), "PlayMusicTransition 1");
    }
  }
  host::scene::release(g_RoomMesh);
  host::scene::release(g_MapRoot);
  host::scene::release(g_WorldFrame);
  host::scene::release(g_D3DRM);
}


TEST_F(Title, GameResourcesAreCreatedOnTheFirstStartOfTheRunOnly) {
  // Each attempt fails here, without the game's data, and ends the run with its box.
  auto attempts = [] {
    int n = 0;
    for (const std::string& b : Boxes()) n += b == host::cp932ToUtf8("シーンの作成に失敗しました。|警告");
    return n;
  };
  for (int run = 0; run < 2; ++run) {
    g_Scene = 0;
    Hold(kInputX);
    // Without the game's data here the creation fails and the program is told to end.
    const size_t posted = host::test::postedCount();
    ASSERT_GT(RunUntil(RunTitleScene, [&] { return g_Scene != 0 || host::test::postedCount() > posted; }), 0);
    EXPECT_EQ(attempts(), 1) << "start " << run;
  }
}

TEST_F(Title, FailuresEndTheProgram) {
  struct Case {
    const char* name;
    const char* inject;
    const char* missing;  // picture file removed
    int wordsWidth;
    std::string box;
    bool teardown;
  };
  const Case cases[] = {
      {"missing logo", nullptr, "pic/logo_prul", 96, "Failed to ReadBmp|", false},
      {"missing menu picture", nullptr, "pic/title_word", 96, "Failed to ReadBmp|", false},
      {"menu picture too narrow", nullptr, nullptr, 95, "Failed to ReadBmp|", false},
      // No "pic/gauge" here: the creation of the game's resources fails.
      {"game resources", nullptr, nullptr, 96, "シーンの作成に失敗しました。|警告", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::test::resetAll();
    SetUp();
    WriteWords(c.wordsWidth, 42);
    if (c.missing) std::filesystem::remove(dir.path() + "/" + c.missing);
    if (c.inject) host::test::injectFailure(c.inject, host::test::When::Always);
    Hold(kInputX);
    const size_t posted = host::test::postedCount();
    EXPECT_GT(RunUntil(RunTitleScene, [&] { return host::test::postedCount() > posted; }), 0);
    // The creation of the resources may show its own message first.
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), host::cp932ToUtf8(c.box));
    if (!c.teardown) {
      EXPECT_EQ(Boxes().size(), 1u);
    }
    EXPECT_EQ(!g_PrimarySurface, c.teardown);
    EXPECT_EQ(g_Scene, 0);
  }
}

}  // namespace
}  // namespace scenes_test
