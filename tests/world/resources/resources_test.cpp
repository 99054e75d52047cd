// The game's resources made from a generated data tree: what exists afterwards, the failures
// and their messages, a missing texture, model textures with their pixels, and the release
// that leaves no live object behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighters/character.hpp"
#include "fighters/effect_slots.hpp"
#include "host/scene/render_backend.hpp"
#include "host/system/codepage.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "platform/graphics_device.hpp"
#include "story/event.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/make-data-tree/generate.hpp"
#include "world/hud_quads.hpp"
#include "world/options.hpp"
#include "world/pickups.hpp"
#include "world/resources.hpp"
#include "world/ring_menu.hpp"

namespace {

// Whether `frame`'s parent is `parent` (parent() hands out a counted reference).
bool ParentIs(const host::scene::Frame& frame, const host::scene::Frame& parent) {
  host::scene::Frame p = frame.parent();
  const bool same = p == parent;
  host::scene::release(p);
  return same;
}

// children() hands back a counted reference for each child, so each one is released before the
// answer is given. The vector keeps its size after the releases, which is why empty() can still be
// asked on the last line.
bool HasChildren(const host::scene::Frame& frame) {
  std::vector<host::scene::Frame> children = frame.children();
  for (auto& c : children) host::scene::release(c);
  return !children.empty();
}

// Built on the first call and kept for the whole run. Tests write it to disk again whenever they
// need a complete set of files, without generating it anew.
const datatree::Tree& Tree() {
  static const datatree::Tree t = datatree::buildTree();
  return t;
}

// Each test gets its own folder holding the full tree, while graphics stay off until the test
// calls StartGraphics. That gap lets a test delete a file or set an option before the resources
// are made.
class GameResources : public testing::Test {
 protected:
  GameResources() {
    std::string error;
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_TRUE(datatree::writeTree(Tree(), dir.path(), datatree::requiredFolders(), error)) << error;
    g_Options = {};
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    // The counter is global and outlives a test. The checks on names such as "AnimationFrame 0"
    // need the numbering to begin at zero.
    g_AnimationFrameCounter = 0;
  }
  ~GameResources() override {
    host::test::clearFailures();
    // Also runs when a test stopped early on a failed ASSERT, and after tests that have shut down
    // themselves, so a repeated shutdown has to be harmless.
    ShutdownProgram();
  }
  // The device chain and the scene skeleton, as start-up makes them.
  static void StartGraphics() {
    // A failed ASSERT in this helper ends only the helper, not the test that called it.
    ResetGraphicsState();
    ASSERT_TRUE(InitGraphics(host::Window{}));
    ASSERT_TRUE(InitScene());
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    // The recorded text is converted to code page 932 before it is compared with the literals
    // below. Text that cannot be converted becomes "?", so the comparison fails instead of the
    // test crashing.
    for (const auto& b : host::test::messageBoxes()) out.push_back(host::utf8ToCp932(b.text).value_or("?"));
    return out;
  }
  // The path is relative to the root of the tree and should name a file that exists there, since
  // removing an absent file raises no error.
  void Remove(const std::string& path) { std::filesystem::remove(std::filesystem::path(dir.path()) / path); }

  support::TempDir dir;
};

TEST_F(GameResources, CreatesEverythingFromTheTreeAndReleasesItAll) {
  StartGraphics();
  ASSERT_TRUE(CreateGameResources());
  EXPECT_TRUE(Boxes().empty());
  for (int i = 0; i < kTextureCount; ++i) {
    SCOPED_TRACE(i);
    // One comparison checks both directions: entries below kLoadedTextureCount must have a handle,
    // and those from there up to kTextureCount must have none.
    EXPECT_EQ(g_Textures[i].handle != 0, i < kLoadedTextureCount);
  }
  // Sprites with their rectangles.
  ASSERT_TRUE(g_Sprites[1].surface);
  ASSERT_TRUE(g_Sprites[2].surface);
  EXPECT_FALSE(g_Sprites[0].surface);
  EXPECT_EQ(g_Sprites[1].dst[0].top, 8);
  EXPECT_EQ(g_Sprites[1].dst[0].bottom, 136);
  EXPECT_EQ(g_Sprites[2].dst[0].left, 40);
  EXPECT_EQ(g_Sprites[2].dst[0].right, 136);
  EXPECT_EQ(g_Sprites[2].dst[0].bottom, 24);
  // The heroine: the first named model, her joints found, attack points hung below them.
  const Character& hero = g_Characters[0];
  EXPECT_EQ(hero.active, 1);
  EXPECT_EQ(hero.allowReaction[3], 1);
  EXPECT_EQ(g_HeroNamedFrames[0].name(), "AnimationFrame 0");
  EXPECT_EQ(g_HeroNamedFrames[4].name(), "AnimationFrame 9");
  // The counter holds the next free number, so the last frame named has the number one below it. A
  // later creation step that named another frame would break this check.
  EXPECT_EQ(hero.frame.name(), "AnimationFrame " + std::to_string(g_AnimationFrameCounter - 1));
  EXPECT_TRUE(ParentIs(hero.attackFrames[1], g_HeroNamedFrames[1]));
  EXPECT_TRUE(ParentIs(hero.attackFrames[0], g_HeroNamedFrames[2]));
  // The position is taken relative to the joint that carries the frame, so -0.45 is the offset
  // from the joint and not a height in the world.
  EXPECT_NEAR(hero.attackFrames[0].getPosition(g_HeroNamedFrames[2])->y, -0.45f, 1e-6f);
  EXPECT_EQ(hero.iconFrame.visuals().size(), 1u);
  // Ring frames, models, pickups and HUD quads.
  EXPECT_NEAR(g_RingFrame.getPosition(g_WorldFrame)->y, 100.0f, 1e-4f);
  EXPECT_TRUE(ParentIs(g_RingRoot, g_RingFrame));
  for (const auto& f : g_RingItemFrames) EXPECT_TRUE(ParentIs(f, g_RingRoot));
  for (const auto& m : g_RingMarkers) EXPECT_EQ(m.visuals().size(), 1u);
  for (const auto& m : g_MagicModels) EXPECT_TRUE(m.perspective());
  for (const auto& m : g_ItemModels) EXPECT_GT(m.faceCount(), 0);
  for (const auto& f : g_Pickups.frame) EXPECT_TRUE(ParentIs(f, g_WorldFrame));
  for (const HudQuad& q : g_HudQuads) EXPECT_TRUE(q.material);
  // An event left running at the end of the run goes with the rest.
  g_EventSFrame = g_D3DRM.createFrame(g_WorldFrame);
  g_EventSAnim = g_D3DRM.createAnimationSet();
  g_EventFrame = g_D3DRM.createFrame(g_WorldFrame);
  g_EventAnim = g_D3DRM.createAnimationSet();

  ASSERT_TRUE(ShutdownProgram());
  EXPECT_TRUE(host::test::liveKinds().empty()) << testing::PrintToString(host::test::liveKinds());
  // The fixture's destructor calls it once more after this, so success with nothing left matters
  // to every test here that shuts down itself.
  EXPECT_TRUE(ShutdownProgram());  // again, with nothing left
  EXPECT_TRUE(host::test::liveKinds().empty());
}

TEST_F(GameResources, ReleaseBeforeAnythingWasCreatedDoesNothing) {
  // Only the state is reset; neither the device nor the scene is started, so the release meets
  // empty handles throughout.
  ResetGraphicsState();
  ReleaseGameResources();
  EXPECT_TRUE(ShutdownProgram());
  EXPECT_TRUE(host::test::liveKinds().empty());
}

TEST_F(GameResources, AMissingTextureFailsSilentlyAndLeavesItsEntryEmpty) {
  Remove("pic/ring");
  StartGraphics();
  ASSERT_TRUE(CreateGameResources());
  EXPECT_TRUE(Boxes().empty());
  // Entry 15 belongs to the deleted file. Its neighbours 14 and 16 are checked as well, to show
  // that loading carries on past the gap.
  EXPECT_EQ(g_Textures[15].handle, 0u);
  EXPECT_FALSE(g_Textures[15].texture);
  EXPECT_NE(g_Textures[14].handle, 0u);
  EXPECT_NE(g_Textures[16].handle, 0u);
}

TEST_F(GameResources, AFailingStepRunsTheTeardownThenShowsItsMessage) {
  struct Case {
    const char* missing;
    const char* message;
  };
  // Rows with the same message differ only in the file that is missing, so more than one file of a
  // step is tried: the heroine's model and her icon both end in the character message.
  const Case cases[] = {
      {"pic/gauge", "ＢＭＰの読みこみに失敗しました。"},
      {"pic/words", "ＢＭＰの読みこみに失敗しました。"},
      {"obj/chr/heroine", "キャラの作成に失敗しました。"},
      {"obj/chr/Icon_hero", "キャラの作成に失敗しました。"},
      {"obj/etc/star_L", "リングの作成に失敗しました。"},
      {"obj/magic/Magic_7", "魔法の作成に失敗しました。"},
      {"obj/item/se", "アイテムの作成に失敗しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // Boxes() is expected to hold exactly one message per case, so boxes recorded by the previous
    // case must be gone.
    host::test::resetAll();
    g_AnimationFrameCounter = 0;  // the heroine's joints are found by the numbers of a first naming
    std::string error;
    // Writing the whole tree again brings back the file that the previous case removed, so that
    // one file at a time is missing.
    ASSERT_TRUE(datatree::writeTree(Tree(), dir.path(), datatree::requiredFolders(), error));
    Remove(c.missing);
    StartGraphics();
    EXPECT_FALSE(CreateGameResources());
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    EXPECT_EQ(host::utf8ToCp932(host::test::messageBoxes().at(0).caption).value_or("?"), "警告");
    EXPECT_FALSE(g_DirectDraw);  // the teardown ran before the message
    // The test has not called ShutdownProgram at this point; CreateGameResources must have given
    // everything back on its own before returning false.
    EXPECT_TRUE(host::test::liveKinds().empty()) << testing::PrintToString(host::test::liveKinds());
  }
}

TEST_F(GameResources, ShadowTypeChoosesTheSimpleOrTheModelShadow) {
  // Set before CreateGameResources, because the shadow is chosen while the resources are made.
  g_Options.shadowtype = 1;
  StartGraphics();
  ASSERT_TRUE(CreateGameResources());
  EXPECT_EQ(g_EffectSlots[kShadowSlot].state, 1);
  EXPECT_FALSE(g_Shadows[0].frame);
  ShutdownProgram();

  host::test::resetAll();
  g_AnimationFrameCounter = 0;
  // Clears the slot that the first half started, so the 0 expected below speaks for the second
  // creation alone.
  for (EffectSlot& s : g_EffectSlots) s = EffectSlot{};
  g_Options.shadowtype = 2;
  StartGraphics();
  ASSERT_TRUE(CreateGameResources());
  EXPECT_EQ(g_EffectSlots[kShadowSlot].state, 0);
  ASSERT_TRUE(g_Shadows[0].frame);
  EXPECT_TRUE(ParentIs(g_Shadows[0].frame, g_WorldFrame));
  EXPECT_TRUE(HasChildren(g_Shadows[0].frame));
  ASSERT_TRUE(ShutdownProgram());
  EXPECT_TRUE(host::test::liveKinds().empty()) << testing::PrintToString(host::test::liveKinds());
}

TEST_F(GameResources, ModelTexturesGetTheirPixelsThroughTheBitmapReader) {
  StartGraphics();
  ASSERT_TRUE(LoadMagicModels());
  host::scene::FaceArray faces = g_MagicModels[0].faces();
  ASSERT_GT(faces.size(), 0);
  host::scene::Face face = faces.element(0);
  host::scene::SceneTexture texture = face.texture();
  ASSERT_TRUE(texture);
  const host::scene::TextureData* data = host::scene::textureData(texture.handle);
  ASSERT_NE(data, nullptr);
  // The size is checked first because the pixel index below, 5 * 32 + 5 = 165, means row 5, column
  // 5 only in rows of 32 pixels.
  ASSERT_EQ(data->image.width, 32);
  ASSERT_EQ(data->image.height, 32);
  // "obj/tex/Magic_6.bmp": solid (230, 190, 60) between its border and its centre square.
  EXPECT_EQ(data->image.pixels[5 * 32 + 5], ConvertBmpColor(230, 190, 60, g_PixelFormat));
  host::scene::release(texture);
  host::scene::release(face);
  host::scene::release(faces);
  // The models were loaded directly and not through CreateGameResources, so the test gives them
  // back itself.
  for (auto& m : g_MagicModels) host::scene::release(m);
}

}  // namespace
