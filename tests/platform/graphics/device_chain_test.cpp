// The device chain: device choice and Z depth, the pixel format, and the failures' messages.
#include "host/display/display_detail.hpp"
#include "host/system/backend.hpp"
#include "platform/bitmap.hpp"
#include "tests/platform/graphics/graphics_fixture.hpp"

namespace {

using host::test::TestDevice;
using host::test::When;

// Runs the game's InitGraphics and InitScene on a simulated host whose device list, pixel layout
// and failures are set beforehand. The results are read from the game's globals, from the captured
// message boxes and from the host's counts of calls and live objects. A table row therefore sets
// up the host first, then starts the graphics, then checks. Loops reset the host before each row,
// because its counts, boxes and injected failures would otherwise carry over.
const char* const kDirectDraw = "DirectDrawの初期化に失敗しました。";
const char* const kDirect3D = "Direct3Dの初期化に失敗しました。";

// A row gives the host's device list, the creations to break and the result. In a device such as
// {7, 2, mask} the first value is the id and the last the Z depths it lists. The middle value is 2
// in the devices taken as hardware and 0 in those passed over. zDepth is checked for failing rows
// too.
struct ChoiceCase {
  const char* name;
  std::vector<TestDevice> devices;
  std::vector<const char*> failing;  // device creations that fail
  bool ok;
  const char* madeBy;  // the injection name of the device creation that succeeded
  uint32_t zDepth;
};

TEST_F(GraphicsDevice, DeviceChoiceAndZDepth) {
  using host::ZDepth16;
  using host::ZDepth24;
  using host::ZDepth32;
  // The expected depth is the smallest one the chosen hardware lists: 16, 24 and 32 give 16, while
  // 24 and 32 give 24. A device that lists none gets 16, and so does every software row. Software
  // devices are tried in the order ramp, mmx, rgb, and only when no hardware device was found.
  const ChoiceCase cases[] = {
      {"hardware with 16, 24 and 32", {{7, 2, ZDepth16 | ZDepth24 | ZDepth32}}, {}, true, "render.device.hardware", 16},
      {"hardware with 24 and 32", {{7, 2, ZDepth24 | ZDepth32}}, {}, true, "render.device.hardware", 24},
      {"hardware with 32 only", {{7, 2, ZDepth32}}, {}, true, "render.device.hardware", 32},
      {"hardware listing no depth", {{7, 2, 0}}, {}, true, "render.device.hardware", 16},
      {"the first hardware device wins", {{3, 0, ZDepth32}, {7, 2, ZDepth24}, {9, 2, ZDepth32}}, {}, true,
       "render.device.hardware", 24},
      {"software only: ramp", {{1, 0, ZDepth16}}, {}, true, "render.device.ramp", 16},
      {"ramp fails: mmx", {{1, 0, 0}}, {"render.device.ramp"}, true, "render.device.mmx", 16},
      {"ramp and mmx fail: rgb", {}, {"render.device.ramp", "render.device.mmx"}, true, "render.device.rgb", 16},
      {"every software device fails", {}, {"render.device.ramp", "render.device.mmx", "render.device.rgb"}, false,
       nullptr, 16},
      {"hardware fails: no software tried", {{7, 2, ZDepth16}}, {"render.device.hardware"}, false, nullptr, 16},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The call counts and boxes checked below must come from this row alone, and g_DeviceEnum must
    // not keep the previous row's choice.
    host::test::resetAll();
    ResetGraphicsState();
    host::test::setDevices(c.devices);
    for (const char* f : c.failing) host::test::injectFailure(f, When::Always);
    EXPECT_EQ(InitGraphics(host::Window{}), c.ok);
    if (c.ok) {
      EXPECT_TRUE(g_Direct3DDevice);
      EXPECT_TRUE(g_RMDevice);
      // Reads the depth from the surface really attached to the back buffer, so a right number in
      // g_DeviceEnum alone is not enough.
      EXPECT_EQ(host::detail::zBufferDepth(host::detail::attachedZBuffer(g_BackBuffer)), static_cast<int>(c.zDepth));
      EXPECT_TRUE(Boxes().empty());
      // Software rows find no hardware device and skip this check. With devices 3, 7 and 9, id 7
      // shows that the search passes over 3 and does not go on to 9.
      if (g_DeviceEnum.found) {
        EXPECT_EQ(g_DeviceEnum.device.id, 7u);
      }
    } else {
      EXPECT_EQ(Boxes(), std::vector<std::string>{kDirect3D});
      EXPECT_FALSE(g_DirectDraw);  // the teardown ran
    }
    EXPECT_EQ(g_DeviceEnum.zDepth, c.zDepth);
    for (const char* kind : {"render.device.hardware", "render.device.ramp", "render.device.mmx", "render.device.rgb"}) {
      const bool tried = host::test::callCount(kind) > 0;
      // The creations tried must be exactly the failing ones plus the one that succeeded. For
      // "ramp fails: mmx", ramp and mmx must have been called, hardware and rgb not at all. madeBy
      // is null in failing rows, so it is tested before a string is built from it.
      const bool shouldTry = (c.madeBy && std::string(kind) == c.madeBy) ||
                             std::find_if(c.failing.begin(), c.failing.end(),
                                          [&](const char* f) { return std::string(f) == kind; }) != c.failing.end();
      EXPECT_EQ(tried, shouldTry) << kind;
    }
    // An Always failure stays in force until cleared, so it is lifted before the teardown.
    host::test::clearFailures();
    ShutdownProgram();
  }
}

TEST_F(GraphicsDevice, PixelFormatOfTheDisplay) {
  ASSERT_TRUE(InitGraphics(host::Window{}));
  const PixelFormatInfo f565 = g_PixelFormat;
  // Entries are in the order red, green, blue. The shift is the position of a mask's lowest set
  // bit and bits is how many are set: 0xF800 has five bits starting at bit 11.
  EXPECT_EQ(std::vector<uint32_t>(f565.shift, f565.shift + 3), (std::vector<uint32_t>{11, 5, 0}));
  EXPECT_EQ(std::vector<uint32_t>(f565.bits, f565.bits + 3), (std::vector<uint32_t>{5, 6, 5}));
  EXPECT_EQ(std::vector<uint32_t>(f565.mask, f565.mask + 3), (std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}));
  // The game gives up its first display before the host restarts with another pixel layout, so
  // that the second InitGraphics starts from nothing.
  ShutdownProgram();

  host::StartOptions o;
  o.pixels = host::PixelLayout::Rgb555;
  host::test::restart(host::Backend::Headless, o);
  ASSERT_TRUE(InitGraphics(host::Window{}));
  // Green has five bits here instead of six, so red starts at bit 10 rather than 11, while green
  // still starts at 5.
  EXPECT_EQ(std::vector<uint32_t>(g_PixelFormat.shift, g_PixelFormat.shift + 3), (std::vector<uint32_t>{10, 5, 0}));
  EXPECT_EQ(std::vector<uint32_t>(g_PixelFormat.bits, g_PixelFormat.bits + 3), (std::vector<uint32_t>{5, 5, 5}));
}

TEST_F(GraphicsDevice, EachDirectDrawFailureShowsItsMessagesAndTearsDown) {
  struct Case {
    const char* inject;
    std::vector<std::string> boxes;
    int left = 0;  // live objects after the failure's teardown
  };
  // Failures in the display steps end with the DirectDraw box, those in the Direct3D and scene
  // steps with the Direct3D box. Some display steps show a box of their own first, so the order
  // within a list matters.
  const Case cases[] = {
      {"display.create", {kDirectDraw}},
      // The teardown cannot give the display back either: it stops there, keeping it.
      {"display.cooperation", {kDirectDraw}, 1},
      {"display.mode", {kDirectDraw}},
      {"display.primary", {"FAILED CreateSurface Primary", kDirectDraw}},
      {"display.backBuffer", {"FAILED GetAttachedSurface", kDirectDraw}},
      {"display.describe.emptyMask", {"FAILED CheckPixelFormat", kDirectDraw}},
      {"render.direct3D", {kDirect3D}},
      {"scene.create", {kDirect3D}},
      {"scene.device", {kDirect3D}},
      {"scene.device.bufferCount", {kDirect3D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inject);
    host::test::resetAll();
    host::test::injectFailure(c.inject, When::Always);
    EXPECT_FALSE(InitGraphics(host::Window{}));
    EXPECT_EQ(Boxes(), c.boxes);
    // Counted right after InitGraphics returns, with no ShutdownProgram in between, so the release
    // must have been done by InitGraphics itself.
    EXPECT_EQ(host::test::liveTotal(), c.left) << testing::PrintToString(host::test::liveKinds());
  }
}

// Unlike the failures above, a missing Z buffer is not fatal: start-up succeeds and the device
// exists, only with nothing attached to the back buffer.
TEST_F(GraphicsDevice, AZBufferThatCannotBeMadeLeavesTheDeviceWithoutDepth) {
  host::test::injectFailure("display.zbuffer", When::Always);
  ASSERT_TRUE(InitGraphics(host::Window{}));
  EXPECT_FALSE(host::detail::attachedZBuffer(g_BackBuffer));
  EXPECT_TRUE(g_Direct3DDevice);
}

TEST_F(GraphicsDevice, SceneSkeletonAndTextureQuality) {
  struct Case {
    int texturetype;
    host::scene::TextureFilter filter;
  };
  // Zero selects Nearest; 1 and 5 both select Linear, so a value above 1 is accepted as well.
  for (Case c : {Case{0, host::scene::TextureFilter::Nearest}, Case{1, host::scene::TextureFilter::Linear},
                 Case{5, host::scene::TextureFilter::Linear}}) {
    host::test::resetAll();
    ResetGraphicsState();
    g_Options.texturetype = c.texturetype;
    ASSERT_TRUE(InitGraphics(host::Window{}));
    ASSERT_TRUE(InitScene());
    EXPECT_EQ(g_RMDevice.textureQuality(), c.filter);
    EXPECT_EQ(g_RMDevice.quality().shade, host::scene::Shade::Flat);
    EXPECT_EQ(g_SceneFrame.sceneBackground(), 0xFF000000u);
    auto children = g_SceneFrame.children();
    // Fatal on a mismatch, because the next lines index three entries. Their order is part of the
    // check.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], g_WorldFrame);
    EXPECT_EQ(children[1], g_CameraTarget);
    EXPECT_EQ(children[2], g_CameraFrame);
    // The test gives back the handles that children() returned, and the camera's below, before
    // ShutdownProgram releases the game's own.
    for (auto& f : children) host::scene::release(f);
    auto camera = g_Viewport.camera();
    EXPECT_EQ(camera, g_CameraFrame);
    host::scene::release(camera);
    EXPECT_EQ(g_Viewport.width(), 320);
    EXPECT_EQ(g_Viewport.height(), 240);
    EXPECT_EQ(g_Viewport.back(), 100.0f);
    EXPECT_EQ(g_Viewport.front(), 1.0f);
    ShutdownProgram();
  }
}

TEST_F(GraphicsDevice, AViewportThatCannotBeMadeTearsDown) {
  ASSERT_TRUE(InitGraphics(host::Window{}));
  // Injected only after InitGraphics has succeeded, so that InitScene is the one to meet it and
  // has a full device chain to tear down.
  host::test::injectFailure("scene.viewport.create");
  EXPECT_FALSE(InitScene());
  EXPECT_FALSE(g_DirectDraw);
  EXPECT_EQ(host::test::liveTotal(), 0) << testing::PrintToString(host::test::liveKinds());
}

}  // namespace
