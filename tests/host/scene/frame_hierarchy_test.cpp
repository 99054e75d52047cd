// Frame hierarchy, names, reference counts, destroy callbacks and release orders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/testing.hpp"
#include "tests/host/scene/scene_test_util.hpp"

namespace host::scene {
namespace {

using testutil::SceneFixture;

class FrameHierarchy : public SceneFixture {};

std::vector<uint32_t> ids(const std::vector<Frame>& frames) {
  std::vector<uint32_t> out;
  for (const Frame& f : frames) out.push_back(f.handle.id);
  return out;
}

TEST_F(FrameHierarchy, ChildrenKeepInsertionOrderAndMoveBetweenParents) {
  Frame a = child(root), b = child(root), c = child(root);
  EXPECT_EQ(ids(root.children()), (std::vector<uint32_t>{a.handle.id, b.handle.id, c.handle.id}));
  EXPECT_EQ(root.addChild(a), Status::Ok);  // already its parent: no change
  EXPECT_EQ(ids(root.children()), (std::vector<uint32_t>{a.handle.id, b.handle.id, c.handle.id}));
  EXPECT_EQ(b.addChild(a), Status::Ok);
  EXPECT_EQ(ids(root.children()), (std::vector<uint32_t>{b.handle.id, c.handle.id}));
  EXPECT_EQ(a.parent(), b);
  EXPECT_EQ(a.addChild(a), Status::InvalidArgument);
  EXPECT_EQ(a.addChild(root), Status::InvalidArgument);  // an ancestor
  EXPECT_EQ(a.deleteChild(c), Status::NotFound);
  EXPECT_EQ(ids(root.children()), (std::vector<uint32_t>{b.handle.id, c.handle.id}));
  test::injectFailure("scene.frame.addChild");
  EXPECT_EQ(c.addChild(a), Status::Failed);
  EXPECT_EQ(a.parent(), b);
}

TEST_F(FrameHierarchy, ParentsHoldTheirChildren) {
  Frame f = child(root);
  Frame kept = f;
  release(f);
  EXPECT_EQ(test::liveCount("scene.frame"), 2);  // the parent's reference keeps it
  EXPECT_EQ(root.deleteChild(kept), Status::Ok);
  EXPECT_EQ(test::liveCount("scene.frame"), 1);
  EXPECT_EQ(kept.setName("x"), Status::InvalidObject);

  // A child still referenced elsewhere survives its parent as a root.
  Frame p = child(root);
  Frame c = child(p);
  root.deleteChild(p);
  release(p);
  EXPECT_TRUE(c.world().has_value());
  EXPECT_FALSE(c.parent());
  release(c);
  EXPECT_EQ(test::liveCount("scene.frame"), 1);
}

struct CallbackLog {
  std::vector<std::string> entries;
  Frame watched;  // a frame whose liveness each callback records
};

CallbackLog* g_log = nullptr;

void recordDestroy(Frame, void* arg) {
  g_log->entries.push_back(static_cast<const char*>(arg) +
                           std::string(g_log->watched.world() ? "+child" : "-child"));
}

TEST_F(FrameHierarchy, DestroyCallbacksRunOnceInOrderBeforeChildrenGo) {
  CallbackLog log;
  g_log = &log;
  Frame f = child(root);
  Frame c = child(f);
  log.watched = c;
  f.addDestroyCallback(recordDestroy, const_cast<char*>("first"));
  f.addDestroyCallback(recordDestroy, const_cast<char*>("second"));
  Frame extra = addRef(f);
  release(extra);
  root.deleteChild(f);
  EXPECT_TRUE(log.entries.empty());
  release(c);
  release(f);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"first+child", "second+child"}));
  release(f);  // a second release through the cleared handle does nothing
  EXPECT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(test::liveCount("scene.frame"), 1);
  g_log = nullptr;
}

TEST_F(FrameHierarchy, NamesAreFoundByTheirCurrentBytesEarliestFirst) {
  Frame a = child(root), b = child(root);
  a.setName("Frame13_camera");
  b.setName("Frame13_camera");
  Frame found = api.findNamed("Frame13_camera");
  EXPECT_EQ(found, a);
  release(found);
  a.setName("AnimationFrame 0");
  EXPECT_EQ(api.findNamed("Frame13_camera"), b);  // a's old name is gone
  EXPECT_EQ(api.findNamed("AnimationFrame 0"), a);
  EXPECT_FALSE(api.findNamed("frame13_camera"));  // exact bytes
  EXPECT_EQ(b.name(), "Frame13_camera");
  root.deleteChild(b);
  release(b);
  Frame again = api.findNamed("Frame13_camera");
  EXPECT_TRUE(again);  // the lookups above still hold b
  test::injectFailure("scene.findNamed");
  EXPECT_FALSE(api.findNamed("AnimationFrame 0"));
}

TEST_F(FrameHierarchy, DestroyedFramesLeaveTheRegistry) {
  Frame a = child(root);
  a.setName("gone");
  root.deleteChild(a);
  release(a);
  EXPECT_FALSE(api.findNamed("gone"));
}

// The skeleton of the game's scene torn down in the orders its teardown and resource
// release use: every order leaves nothing alive and never touches a dead object.
TEST_F(FrameHierarchy, EveryReleaseOrderOfTheTeardownIsSafe) {
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    SceneApi rm = create();
    SceneDevice device = rm.createDevice({{}, {}, 320, 240});
    Frame scene = rm.createFrame({});
    Frame world = rm.createFrame(scene);
    Frame target = rm.createFrame(scene);
    Frame camera = rm.createFrame(scene);
    Frame hero = rm.createFrame(world);
    Frame attack = rm.createFrame(hero);
    Viewport viewport = rm.createViewport(device, camera, 0, 0, 320, 240);
    ASSERT_TRUE(viewport);
    if (order == 2) {  // the factories first
      release(rm);
      release(device);
    }
    // The hero's objects: child frames before or after their parent.
    if (order == 0) {
      release(attack);
      world.deleteChild(hero);
      release(hero);
    } else {
      world.deleteChild(hero);
      release(hero);
      release(attack);
    }
    scene.deleteChild(camera);
    release(camera);
    scene.deleteChild(target);
    release(target);
    release(viewport);
    scene.deleteChild(world);
    release(world);
    release(scene);
    release(device);
    release(rm);
    EXPECT_EQ(test::liveTotal(), 1 + 1) << ::testing::PrintToString(test::liveKinds());  // the fixture's
  }
}

}  // namespace
}  // namespace host::scene
