// Viewport projection, visuals and the render walk of the null backend.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"
#include "tests/host/scene/scene_test_util.hpp"

namespace host::scene {
namespace {

using testutil::expectNear;

class ViewportTest : public testutil::SceneFixture {
 protected:
  SceneDevice device = api.createDevice({{}, {}, 320, 240});
  Frame camera = child(root);
  Viewport viewport = api.createViewport(device, camera, 0, 0, 320, 240);

  // A mesh builder with one triangle per given colour, centred at the given z.
  MeshBuilder mesh(const std::vector<std::pair<uint32_t, float>>& faces) {
    MeshBuilder mb = api.createMeshBuilder();
    MeshData* d = detail::meshData(mb);
    for (auto [color, z] : faces) {
      const uint32_t base = static_cast<uint32_t>(d->positions.size());
      d->positions.insert(d->positions.end(), {{-1, 0, z}, {0, 1, z}, {1, 0, z}});
      FaceData f;
      f.indices = {base, base + 1, base + 2};
      f.color = color;
      d->faces.push_back(f);
    }
    return mb;
  }
};

TEST_F(ViewportTest, ProjectionFollowsFieldAndAspect) {
  EXPECT_EQ(viewport.field(), 0.5f);
  EXPECT_EQ(viewport.front(), 1.0f);
  EXPECT_EQ(viewport.back(), 100.0f);
  ASSERT_EQ(viewport.setField(0.8f), Status::Ok);
  const struct {
    Vec3 world;
    ScreenPoint expected;
  } cases[] = {
      {{0, 0, 10}, {160, 120, 100.0f / 99 * 0.9f}},
      {{8, 0, 10}, {320, 120, 100.0f / 99 * 0.9f}},  // x = F·z at the right edge
      {{0, 6, 10}, {160, 0, 100.0f / 99 * 0.9f}},    // y = F·h/w·z at the top edge
      {{-4, -3, 5}, {0, 240, 100.0f / 99 * 0.8f}},
      {{0, 0, 1}, {160, 120, 0}},                    // on the front plane
      {{0, 0, 100}, {160, 120, 1}},                  // on the back plane
  };
  for (const auto& c : cases) {
    auto p = viewport.project(c.world);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p->y, c.expected.y, 1e-3f);
    EXPECT_NEAR(p->depth, c.expected.depth, 1e-5f);
  }
  EXPECT_FALSE(viewport.project({0, 0, -1}).has_value());
  // The camera's transform applies: turned to face +x, a point on +x is centred.
  camera.setOrientation(root, {1, 0, 0}, {0, 1, 0});
  auto p = viewport.project({10, 0, 0});
  EXPECT_NEAR(p->x, 160, 1e-3f);
}

TEST_F(ViewportTest, ProjectionFollowsTheCamerasParent) {
  // The camera at the origin, then carried 5 along +z by its parent: the point (2.5, 0, 10) is
  // first a quarter of the field right of the centre, then at the right edge (x = F·z).
  const struct {
    float moveBy;  // the parent's move along +z before the projection
    ScreenPoint expected;
  } cases[] = {
      {0, {240, 120, 100.0f / 99 * 0.9f}},
      {5, {320, 120, 100.0f / 99 * 0.8f}},
      {-5, {240, 120, 100.0f / 99 * 0.9f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moveBy);
    ASSERT_EQ(root.setPosition(root, 0, 0, c.moveBy), Status::Ok);  // relative to itself: a move
    auto p = viewport.project({2.5f, 0, 10});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p->y, c.expected.y, 1e-3f);
    EXPECT_NEAR(p->depth, c.expected.depth, 1e-5f);
  }
}

TEST_F(ViewportTest, PlanesAndFieldRejectBadValues) {
  EXPECT_EQ(viewport.setField(0), Status::InvalidArgument);
  EXPECT_EQ(viewport.setField(-1), Status::InvalidArgument);
  EXPECT_EQ(viewport.setFront(0), Status::InvalidArgument);
  EXPECT_EQ(viewport.setFront(100), Status::InvalidArgument);
  EXPECT_EQ(viewport.setBack(1), Status::InvalidArgument);
  EXPECT_EQ(viewport.setBack(50), Status::Ok);
  EXPECT_EQ(viewport.field(), 0.5f);
  EXPECT_EQ(viewport.back(), 50.0f);
}

struct VisualCalls {
  std::vector<std::string> log;
  int canSee = 1;
  int render = 1;
};

int recordVisual(UserVisual, void* arg, Reason reason, Device3DRef, Viewport viewport) {
  auto* calls = static_cast<VisualCalls*>(arg);
  calls->log.push_back(reason == Reason::CanSee ? "see" : "render");
  EXPECT_TRUE(viewport);
  return reason == Reason::CanSee ? calls->canSee : calls->render;
}

TEST_F(ViewportTest, OpaqueFirstThenTransparentAndUserVisualsBackToFront) {
  VisualCalls calls;
  UserVisual uv = api.createUserVisual(recordVisual, &calls);
  Frame near = child(root), far = child(root);
  near.setPosition(root, 0, 0, 5);
  far.setPosition(root, 0, 0, 20);
  MeshBuilder mixed = mesh({{0xFF00FF00, 0}, {0x80FF0000, 10}, {0x80FF0000, -2}});
  ASSERT_EQ(far.addVisual(mixed), Status::Ok);
  ASSERT_EQ(near.addVisual(uv), Status::Ok);
  ASSERT_EQ(near.addVisual(mixed), Status::Ok);  // one visual on two frames
  ASSERT_EQ(viewport.render(root), Status::Ok);
  // Traversal order for the opaque pass (near was created first); then depths: far faces at 30 and 18; near visual at 5, near faces at 15 and 3.
  std::vector<std::string> order;
  for (const auto& d : test::recordedDraws()) {
    const std::string where = d.frameId == far.handle.id ? "far" : "near";
    if (d.kind == DrawItem::Kind::UserVisual) order.push_back("visual");
    else if (!d.transparent) order.push_back(where + " opaque");
    else order.push_back(where + " face " + std::to_string(d.faces.at(0)));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"near opaque", "far opaque", "far face 1", "far face 2",
                                             "near face 1", "visual", "near face 2"}));
  EXPECT_EQ(calls.log, (std::vector<std::string>{"see", "render"}));
}

// Each render draws the scene as it is then, however many items an earlier render had.
TEST_F(ViewportTest, ARenderAgainDrawsOnlyTheSceneAsItIsNow) {
  Frame near = child(root), far = child(root);
  near.setPosition(root, 0, 0, 5);
  far.setPosition(root, 0, 0, 20);
  MeshBuilder mixed = mesh({{0xFF00FF00, 0}, {0x80FF0000, 10}, {0xFF0000FF, 1}, {0x80FF0000, -2}});
  MeshBuilder small = mesh({{0x80FF0000, 0}});
  auto draws = [&] {
    std::vector<std::string> order;
    for (const auto& d : test::recordedDraws()) {
      const std::string where = d.frameId == far.handle.id ? "far" : "near";
      std::string text = where + (d.transparent ? " face" : " opaque");
      for (uint32_t f : d.faces) {
        text += ' ';
        text += std::to_string(f);
      }
      order.push_back(text);
    }
    return order;
  };
  ASSERT_EQ(near.addVisual(mixed), Status::Ok);
  ASSERT_EQ(far.addVisual(mixed), Status::Ok);
  ASSERT_EQ(viewport.render(root), Status::Ok);
  // Opaque in traversal order, then faces far to near: 30, 18 (far), 15, 3 (near).
  EXPECT_EQ(draws(), (std::vector<std::string>{"near opaque 0 2", "far opaque 0 2", "far face 1", "far face 3",
                                               "near face 1", "near face 3"}));
  ASSERT_EQ(far.deleteVisual(mixed), Status::Ok);
  ASSERT_EQ(far.addVisual(small), Status::Ok);
  ASSERT_EQ(viewport.render(root), Status::Ok);
  EXPECT_EQ(draws(), (std::vector<std::string>{"near opaque 0 2", "far face 0", "near face 1", "near face 3"}));
  ASSERT_EQ(near.deleteVisual(mixed), Status::Ok);
  ASSERT_EQ(viewport.render(root), Status::Ok);
  EXPECT_EQ(draws(), (std::vector<std::string>{"far face 0"}));
}

// What a render keeps from the one before follows every change in between. Setting, seen from a
// camera at the origin looking along +z: a at z 10 with a user visual; b at z 20 with a mesh of an
// opaque face 0 and a transparent face 1, both at b's origin; c under b at (0, 0, 5), z 25, with a
// user visual. Far to near: c's visual (25), b's face 1 (20), a's visual (10).
TEST_F(ViewportTest, WhatARenderKeepsFollowsEveryChangeSinceTheLastOne) {
  VisualCalls calls;
  struct Scene {
    Frame a, b, c;
    MeshBuilder two, one;
    UserVisual visual;
  };
  const struct {
    const char* name;
    std::function<void(Scene&)> change;
    std::vector<std::string> draws;
  } cases[] = {
      {"nothing changes", [](Scene&) {}, {"b opaque 0", "c visual", "b face 1", "a visual"}},
      {"a moves to the back", [&](Scene& s) { s.a.setPosition(root, 0, 0, 30); },
       {"b opaque 0", "a visual", "c visual", "b face 1"}},
      {"c moves to the front", [](Scene& s) { s.c.setPosition(s.b, 0, 0, -15); },
       {"b opaque 0", "b face 1", "a visual", "c visual"}},
      // c then at 7.
      {"b moves to the front", [&](Scene& s) { s.b.setPosition(root, 0, 0, 2); },
       {"b opaque 0", "a visual", "c visual", "b face 1"}},
      // Depths 30 − z: a 20, b 10, c 5.
      {"the camera moves behind the scene and turns round",
       [&](Scene&) {
         camera.setPosition(root, 0, 0, 30);
         camera.setOrientation(root, {0, 0, -1}, {0, 1, 0});
       },
       {"b opaque 0", "a visual", "b face 1", "c visual"}},
      {"face 1 turns opaque",
       [](Scene& s) {
         FaceArray faces = s.two.faces();
         Face face = faces.element(1);
         face.setColor(0xFF336699);
         release(face);
         release(faces);
       },
       {"b opaque 0 1", "c visual", "a visual"}},
      // Equal depths keep the order of collection.
      {"every face turns transparent", [](Scene& s) { s.two.setColor(0x80FFFFFF); },
       {"c visual", "b face 0", "b face 1", "a visual"}},
      {"b also gets the user visual", [](Scene& s) { s.b.addVisual(s.visual); },
       {"b opaque 0", "c visual", "b face 1", "b visual", "a visual"}},
      {"a loses its user visual", [](Scene& s) { s.a.deleteVisual(s.visual); },
       {"b opaque 0", "c visual", "b face 1"}},
      {"c leaves the scene", [](Scene& s) { s.b.deleteChild(s.c); }, {"b opaque 0", "b face 1", "a visual"}},
      // c at 15 under a, drawn after a and before b.
      {"c moves under a", [](Scene& s) { s.a.addChild(s.c); }, {"b opaque 0", "b face 1", "c visual", "a visual"}},
      {"a gets an opaque mesh", [](Scene& s) { s.a.addVisual(s.one); },
       {"a opaque 0", "b opaque 0", "c visual", "b face 1", "a visual"}},
      {"face 1 moves back to b's z 10",
       [](Scene& s) {
         MeshData* d = detail::meshData(s.two);
         for (uint32_t i : d->faces[1].indices) d->positions[i].z = 10;
       },
       {"b opaque 0", "b face 1", "c visual", "a visual"}},
      {"drawn from c, then c moves to the front",
       [&](Scene& s) {
         EXPECT_EQ(viewport.render(s.c), Status::Ok);
         s.c.setPosition(s.b, 0, 0, -15);
       },
       {"b opaque 0", "b face 1", "a visual", "c visual"}},
      {"drawn through another camera first",
       [&](Scene&) {
         Frame other = child(root);
         other.setPosition(root, 0, 0, 30);
         other.setOrientation(root, {0, 0, -1}, {0, 1, 0});
         Viewport back = api.createViewport(device, other, 0, 0, 320, 240);
         EXPECT_EQ(back.render(root), Status::Ok);
         release(back);
         root.deleteChild(other);
         release(other);
       },
       {"b opaque 0", "c visual", "b face 1", "a visual"}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    camera.setPosition(root, 0, 0, 0);
    camera.setOrientation(root, {0, 0, 1}, {0, 1, 0});
    Scene s{child(root), child(root), {}, mesh({{0xFF00FF00, 0}, {0x80FF0000, 0}}), mesh({{0xFF0000FF, 0}}),
            api.createUserVisual(recordVisual, &calls)};
    s.c = child(s.b);
    s.a.setPosition(root, 0, 0, 10);
    s.b.setPosition(root, 0, 0, 20);
    s.c.setPosition(s.b, 0, 0, 5);
    s.a.addVisual(s.visual);
    s.b.addVisual(s.two);
    s.c.addVisual(s.visual);
    auto draws = [&] {
      std::vector<std::string> out;
      for (const auto& d : test::recordedDraws()) {
        const std::string where = d.frameId == s.a.handle.id ? "a" : d.frameId == s.b.handle.id ? "b" : "c";
        std::string text = where + (d.kind == DrawItem::Kind::UserVisual ? " visual" : d.transparent ? " face" : " opaque");
        for (uint32_t f : d.faces) text += ' ' + std::to_string(f);
        out.push_back(text);
      }
      return out;
    };
    // Drawn twice before the change: the second render takes what the first kept.
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(viewport.render(root), Status::Ok);
      EXPECT_EQ(draws(), (std::vector<std::string>{"b opaque 0", "c visual", "b face 1", "a visual"}));
    }
    t.change(s);
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(viewport.render(root), Status::Ok);
      EXPECT_EQ(draws(), t.draws);
    }
    root.deleteChild(s.a);
    root.deleteChild(s.b);
    for (Frame* f : {&s.a, &s.b, &s.c}) release(*f);
    release(s.two);
    release(s.one);
    release(s.visual);
  }
}

// Forty user visuals, two at each z from 1 to 20: far to near, each pair in the order the frames
// were made, after one frame moves to the back and after the camera turns round.
TEST_F(ViewportTest, ManyItemsStayFarToNearAsTheSceneAndTheViewChange) {
  VisualCalls calls;
  UserVisual uv = api.createUserVisual(recordVisual, &calls);
  std::vector<Frame> frames;  // first and second at z = 1, then at z = 2, ...
  for (int z = 1; z <= 20; ++z)
    for (int k = 0; k < 2; ++k) {
      frames.push_back(child(root));
      frames.back().setPosition(root, 0, 0, static_cast<float>(z));
      frames.back().addVisual(uv);
    }
  auto drawn = [&] {
    std::vector<uint32_t> ids;
    for (const auto& d : test::recordedDraws()) ids.push_back(d.frameId);
    return ids;
  };
  auto ids = [&](std::initializer_list<int> zs, int moved) {
    std::vector<uint32_t> out;
    if (moved >= 0) out.push_back(frames[moved].handle.id);
    for (int z : zs)
      for (int k = 0; k < 2; ++k)
        if (2 * (z - 1) + k != moved) out.push_back(frames[2 * (z - 1) + k].handle.id);
    return out;
  };
  const std::initializer_list<int> farFirst = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  const std::initializer_list<int> nearFirst = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  ASSERT_EQ(viewport.render(root), Status::Ok);
  EXPECT_EQ(drawn(), ids(farFirst, -1));
  // The second frame at z 1 goes to z 30.
  frames[1].setPosition(root, 0, 0, 30);
  ASSERT_EQ(viewport.render(root), Status::Ok);
  EXPECT_EQ(drawn(), ids(farFirst, 1));
  frames[1].setPosition(root, 0, 0, 1);
  // From z 41 looking along −z the depth is 41 − z.
  camera.setPosition(root, 0, 0, 41);
  camera.setOrientation(root, {0, 0, -1}, {0, 1, 0});
  ASSERT_EQ(viewport.render(root), Status::Ok);
  EXPECT_EQ(drawn(), ids(nearFirst, -1));
  ASSERT_EQ(viewport.render(root), Status::Ok);
  EXPECT_EQ(drawn(), ids(nearFirst, -1));
  release(uv);
}

// Keeps the transform one frame's faces are drawn with.
struct WorldCapture : RenderBackend {
  Handle<FrameTag> frame;
  std::optional<Mat4> world;
  Status clear(const ViewportInfo&, uint32_t) override { return Status::Ok; }
  void beginRender(const ViewportInfo&, const SceneDevice&) override { world.reset(); }
  void drawFaces(const DrawItem& item) override {
    if (item.frame == frame) world = item.world;
  }
  void beginUserVisual(const DrawItem&) override {}
  void endRender() override {}
};

// The transform a frame is drawn with follows every change above it and of the render's root,
// however often the scene was drawn before. Setting: top → a → b → c, a at (1, 0, 0) in top, b at
// (0, 1, 0) in a, c at (0, 0, 1) in b; c holds one opaque face.
TEST_F(ViewportTest, DrawnTransformsFollowEveryChangeAboveTheFrame) {
  WorldCapture capture;
  struct Chain {
    Frame top, a, b, c;
  };
  // Faces +x: rows x = (0, 0, −1), y = (0, 1, 0), z = (1, 0, 0).
  auto faceX = [&](const Frame& f) { ASSERT_EQ(f.setOrientation(root, {1, 0, 0}, {0, 1, 0}), Status::Ok); };
  const struct {
    const char* name;
    std::function<void(Chain&)> change;
    bool fromB;  // the render starts at b rather than at the root
    Vec3 c;      // where c is drawn
  } cases[] = {
      {"nothing changes", [](Chain&) {}, false, {1, 1, 1}},
      {"c moves", [](Chain& k) { k.c.setPosition(k.b, 0, 0, 3); }, false, {1, 1, 3}},
      {"the grandparent moves", [](Chain& k) { k.a.setPosition(k.top, 5, 0, 0); }, false, {5, 1, 1}},
      // (0, 1, 1) in a is (1, 1, 0) once a faces +x.
      {"the grandparent turns", [&](Chain& k) { faceX(k.a); }, false, {2, 1, 0}},
      {"the grandparent turns by its rotation per tick",
       [&](Chain& k) {
         k.a.setRotation(k.a, {0, 1, 0}, std::numbers::pi_v<float> / 2);
         root.move(1.0f);
       },
       false, {2, 1, 0}},
      {"the parent is scaled", [](Chain& k) { k.b.addScale(Combine::After, 2, 2, 2); }, false, {1, 2, 2}},
      {"the parent moves under another frame",
       [&](Chain& k) {
         Frame d = child(k.top);
         d.setPosition(k.top, 0, 0, 3);
         EXPECT_EQ(d.addChild(k.b), Status::Ok);
         release(d);
       },
       false, {0, 1, 4}},
      {"c moves to the top", [](Chain& k) { EXPECT_EQ(k.top.addChild(k.c), Status::Ok); }, false, {0, 0, 1}},
      {"the top moves", [](Chain& k) { k.top.setPosition(k.top, 0, 0, 2); }, false, {1, 1, 3}},
      {"drawn from b", [](Chain&) {}, true, {1, 1, 1}},
      {"drawn from b after the grandparent moves", [](Chain& k) { k.a.setPosition(k.top, 5, 0, 0); }, true,
       {5, 1, 1}},
      {"drawn from b, then the grandparent moves",
       [&](Chain& k) {
         EXPECT_EQ(viewport.render(k.b), Status::Ok);
         k.a.setPosition(k.top, 5, 0, 0);
       },
       true, {5, 1, 1}},
      {"drawn from b, then b moves and the root draws",
       [&](Chain& k) {
         EXPECT_EQ(viewport.render(k.b), Status::Ok);
         k.b.setPosition(k.a, 0, 2, 0);
       },
       false, {1, 2, 1}},
  };
  setRenderBackend(&capture);
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    Chain k{child(root), {}, {}, {}};
    k.a = child(k.top);
    k.b = child(k.a);
    k.c = child(k.b);
    k.a.setPosition(k.top, 1, 0, 0);
    k.b.setPosition(k.a, 0, 1, 0);
    k.c.setPosition(k.b, 0, 0, 1);
    MeshBuilder face = mesh({{0xFF00FF00, 0}});
    ASSERT_EQ(k.c.addVisual(face), Status::Ok);
    capture.frame = k.c.handle;
    // Drawn once before the change, so that whatever is kept from it is put to the test.
    ASSERT_EQ(viewport.render(root), Status::Ok);
    ASSERT_TRUE(capture.world.has_value());
    expectNear(capture.world->translationPart(), {1, 1, 1});
    t.change(k);
    ASSERT_EQ(viewport.render(t.fromB ? k.b : root), Status::Ok);
    ASSERT_TRUE(capture.world.has_value());
    expectNear(capture.world->translationPart(), t.c);
    // The rest of the matrix is c's world too.
    const Mat4 world = *k.c.world();
    for (int i = 0; i < 3; ++i) expectNear(capture.world->row(i), world.row(i));
    EXPECT_EQ(root.deleteChild(k.top), Status::Ok);
    for (Frame* f : {&k.top, &k.a, &k.b, &k.c}) release(*f);
    release(face);
  }
  setRenderBackend(nullptr);
}

struct MoveAndRenderAgain {
  Frame frame, root;
  Viewport viewport;
  bool done = false;
};

// On its first render call, moves a frame to z 30 and draws the scene from inside the render.
int moveAndRenderAgain(UserVisual, void* arg, Reason reason, Device3DRef, Viewport) {
  auto* m = static_cast<MoveAndRenderAgain*>(arg);
  if (reason == Reason::Render && !m->done) {
    m->done = true;
    m->frame.setPosition(m->root, 0, 0, 30);
    EXPECT_EQ(m->viewport.render(m->root), Status::Ok);
  }
  return 1;
}

// A render from inside a user visual works drawn transforms out for the scene as it is then; the
// next render draws what it moved where it now is. Setting: a at z 10, d under a at (0, 0, 1)
// with an opaque face; the user visual moves a to z 30, so d is drawn at z 31 from then on.
TEST_F(ViewportTest, ARenderFromInsideAUserVisualLeavesTheNextRenderRight) {
  Frame a = child(root), d = child(a), holder = child(root);
  a.setPosition(root, 0, 0, 10);
  d.setPosition(a, 0, 0, 1);
  holder.setPosition(root, 0, 0, 5);
  MeshBuilder face = mesh({{0xFF00FF00, 0}});
  ASSERT_EQ(d.addVisual(face), Status::Ok);
  MoveAndRenderAgain mover{a, root, viewport};
  UserVisual uv = api.createUserVisual(moveAndRenderAgain, &mover);
  ASSERT_EQ(holder.addVisual(uv), Status::Ok);
  WorldCapture capture;
  capture.frame = d.handle;
  setRenderBackend(&capture);
  ASSERT_EQ(viewport.render(root), Status::Ok);  // a moves during this one
  ASSERT_TRUE(mover.done);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(viewport.render(root), Status::Ok);
    ASSERT_TRUE(capture.world.has_value());
    expectNear(capture.world->translationPart(), {0, 0, 31});
  }
  setRenderBackend(nullptr);
  release(face);
  release(uv);
}

// A frame is drawn with its local transform times its parent's drawn transform, in that order of
// products; the render's root with its local times its parent's world (the locals multiplied from
// the left), whichever root the scene was drawn from before.
TEST_F(ViewportTest, EachFrameIsDrawnWithItsLocalTimesItsParentsDrawnTransform) {
  Frame top = child(root), a = child(top), b = child(a), c = child(b);
  Mat4 l[5];  // root, top, a, b, c
  const Frame* chain[5] = {&root, &top, &a, &b, &c};
  for (int i = 0; i < 5; ++i) {
    const float k = static_cast<float>(i);
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    l[i] = Mat4::rotation(axes[i % 3], 0.3f + 0.41f * k);
    l[i].setRow(3, {1.1f * k, -0.7f, 2.3f + 0.13f * k});
    detail::frame(*chain[i])->setLocal(l[i]);
  }
  MeshBuilder face = mesh({{0xFF00FF00, 0}});
  ASSERT_EQ(c.addVisual(face), Status::Ok);
  const Mat4 fromRoot = l[4] * (l[3] * (l[2] * (l[1] * (l[0] * Mat4{}))));
  const Mat4 fromA = l[4] * (l[3] * (l[2] * (l[1] * l[0])));
  const Mat4 fromB = l[4] * (l[3] * ((l[2] * l[1]) * l[0]));
  ASSERT_NE(fromRoot, fromB);  // the order of products shows in the bits
  WorldCapture capture;
  capture.frame = c.handle;
  setRenderBackend(&capture);
  const struct {
    const Frame* from;
    const Mat4* drawn;
  } renders[] = {{&root, &fromRoot}, {&b, &fromB}, {&root, &fromRoot}, {&b, &fromB}, {&a, &fromA}, {&b, &fromB}, {&a, &fromA}};
  for (const auto& r : renders) {
    ASSERT_EQ(viewport.render(*r.from), Status::Ok);
    ASSERT_TRUE(capture.world.has_value());
    EXPECT_EQ(*capture.world, *r.drawn);
  }
  setRenderBackend(nullptr);
  release(face);
}

// The immediate-mode view asked for again while one lives is that one; after the last
// release a new one is made.
TEST_F(ViewportTest, TheImmediateModeViewIsSharedWhileItLives) {
  Viewport3D a = viewport.direct3DViewport(), b = viewport.direct3DViewport();
  ASSERT_TRUE(a);
  EXPECT_EQ(a.handle, b.handle);
  release(a);
  EXPECT_EQ(b.viewport().front(), 1.0f);
  release(b);
  EXPECT_EQ(host::test::liveCount("scene.viewport3d"), 0);
  Viewport3D c = viewport.direct3DViewport();
  ASSERT_TRUE(c);
  EXPECT_EQ(c.viewport().back(), 100.0f);
  release(c);
}

TEST_F(ViewportTest, UserVisualsThatCannotSeeOrFailAreHandled) {
  VisualCalls calls;
  UserVisual uv = api.createUserVisual(recordVisual, &calls);
  Frame f = child(root);
  f.setPosition(root, 0, 0, 5);
  f.addVisual(uv);
  f.addVisual(uv);  // two entries: each drawn
  calls.canSee = 0;
  viewport.render(root);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"see", "see"}));
  calls = {};
  calls.render = 0;
  viewport.render(root);
  EXPECT_EQ(test::userVisualFailures(), 2);
  EXPECT_EQ(f.deleteVisual(uv), Status::Ok);
  EXPECT_EQ(f.deleteVisual(uv), Status::Ok);
  EXPECT_EQ(f.deleteVisual(uv), Status::NotFound);
  release(uv);
  EXPECT_EQ(host::test::liveCount("scene.userVisual"), 0);
}

TEST_F(ViewportTest, ASingularCameraDrawsNothing) {
  Frame f = child(root);
  f.addVisual(mesh({{0xFFFFFFFF, 5}}));
  camera.addScale(Combine::Replace, 0, 0, 0);
  EXPECT_EQ(viewport.render(root), Status::Failed);
  EXPECT_TRUE(test::recordedDraws().empty());
  EXPECT_FALSE(viewport.project({0, 0, 5}).has_value());
}

TEST_F(ViewportTest, ClearUsesTheCameraRootsBackground) {
  root.setSceneBackground(0xFF000000);
  EXPECT_EQ(viewport.clear(), Status::Ok);
  EXPECT_EQ(test::clearCount(), 1);
  Viewport3D v3 = viewport.direct3DViewport();
  release(viewport);  // the immediate-mode view keeps it alive
  EXPECT_EQ(v3.viewport().front(), 1.0f);
  host::test::injectFailure("scene.viewport.d3d");
  EXPECT_FALSE(v3.viewport().direct3DViewport());
}

TEST_F(ViewportTest, FaceNormalsAndColours) {
  MeshBuilder mb = mesh({{0xFFFFFFFF, 0}});
  MeshData* d = detail::meshData(mb);
  d->positions.insert(d->positions.end(), {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  d->faces.push_back(FaceData{{3, 4, 5}});
  FaceArray faces = mb.faces();
  Face front = faces.element(0), line = faces.element(1);
  expectNear(*front.normal(), {0, 0, -1});  // clockwise seen from −z
  expectNear(*line.normal(), {0, 0, 0});
  EXPECT_FALSE(faces.element(2));
  mb.setColor(0x7FFFFFFF);
  EXPECT_EQ(front.color(), 0x7FFFFFFFu);
  Frame f = child(root);
  f.setPosition(root, 0, 0, 5);
  f.addVisual(mb);
  viewport.render(root);
  ASSERT_EQ(test::recordedDraws().size(), 2u);
  EXPECT_TRUE(test::recordedDraws()[0].transparent);
}


// A backend that reads the mesh data of every face it draws.
class ReadingBackend : public RenderBackend {
 public:
  Status clear(const ViewportInfo&, uint32_t) override { return Status::Ok; }
  void beginRender(const ViewportInfo&, const SceneDevice&) override {}
  void drawFaces(const DrawItem& item) override {
    for (uint32_t i : item.faces) colors.push_back(item.mesh->faces.at(i).color);
  }
  void beginUserVisual(const DrawItem&) override {}
  void endRender() override {}
  std::vector<uint32_t> colors;
};

struct Releaser {
  Frame frame;
  MeshBuilder mesh;
};

int releaseMeshOnRender(UserVisual, void* arg, Reason reason, Device3DRef, Viewport) {
  auto* r = static_cast<Releaser*>(arg);
  if (reason == Reason::Render) {
    r->frame.deleteVisual(r->mesh);
    release(r->mesh);
  }
  return 1;
}

TEST_F(ViewportTest, AUserVisualMayReleaseAMeshStillToBeDrawn) {
  ReadingBackend backend;
  setRenderBackend(&backend);
  Frame far = child(root), near = child(root);
  far.setPosition(root, 0, 0, 20);
  near.setPosition(root, 0, 0, 5);
  Releaser r{near, mesh({{0x80123456, 0}})};
  near.addVisual(r.mesh);
  UserVisual uv = api.createUserVisual(releaseMeshOnRender, &r);
  far.addVisual(uv);
  ASSERT_EQ(viewport.render(root), Status::Ok);
  EXPECT_EQ(backend.colors, (std::vector<uint32_t>{0x80123456}));  // drawn after the release
  EXPECT_EQ(host::test::liveCount("scene.meshBuilder"), 0);
  setRenderBackend(nullptr);
}

}  // namespace
}  // namespace host::scene
