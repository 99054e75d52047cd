// Transform operations against matrices and points computed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"
#include "tests/host/scene/scene_test_util.hpp"

namespace host::scene {
namespace {

using testutil::expectNear;
using testutil::SceneFixture;

// Checks frame positions, orientations, scales, look-at and per-tick rotations against results
// worked out by hand. Points are row vectors multiplied by a matrix from the left, so rows 0 to 2
// of a local matrix are the frame's axes in its parent and row 3 is its position. Simple
// situations are entries of kCases, each building its own frames under the fixture's root and
// returning one point for a single test to compare. The later tests look at matrix rows, at reads
// and turns after changes to the tree, and at calls that have to fail without changing anything.
constexpr float kPi = std::numbers::pi_v<float>;
// About 0.7071, the size of both components of a unit vector halfway between two axes.
const float kR2 = std::sqrt(0.5f);

// One row of the table; run may also make checks of its own on the way to the point it returns.
struct Case {
  const char* name;
  // Builds the situation under root and returns the point to compare.
  std::function<Vec3(SceneApi&, Frame&)> run;
  Vec3 expected;
};

// Facing +x: rows x = (0, 0, −1), y = (0, 1, 0), z = (1, 0, 0).
void faceX(const Frame& f, const Frame& ref) { ASSERT_EQ(f.setOrientation(ref, {1, 0, 0}, {0, 1, 0}), Status::Ok); }

const Case kCases[] = {
    {"move relative to itself follows its own axes",
     [](SceneApi& api, Frame& root) {
       Frame f = api.createFrame(root);
       f.setPosition(root, 1, 0, 0);
       faceX(f, root);
       f.setPosition(f, 0, 0, 2);  // (0, 0, 2)·L = 2·(1, 0, 0) + (1, 0, 0)
       return *f.getPosition(root);
     },
     {3, 0, 0}},
    {"orientation keeps the position",
     [](SceneApi& api, Frame& root) {
       Frame f = api.createFrame(root);
       f.setPosition(root, 1, 2, 3);
       // Only the axes may change. Turning the position as well would give 1·(0, 0, −1) + 2·(0, 1,
       // 0) + 3·(1, 0, 0) = (3, 2, −1).
       faceX(f, root);
       return *f.getPosition(root);
     },
     {1, 2, 3}},
    {"position relative to a rotated sibling",
     [](SceneApi& api, Frame& root) {
       Frame s = api.createFrame(root);
       Frame f = api.createFrame(root);
       s.setPosition(root, 0, 0, 5);
       faceX(s, root);
       f.setPosition(s, 0, 0, 2);  // 2 along the sibling's +z, which is world +x
       return *f.getPosition(root);
     },
     {2, 0, 5}},
    {"position relative to a parent scaled by zero is taken as given",
     [](SceneApi& api, Frame& root) {
       Frame p = api.createFrame(root);
       // The zero in y makes p's matrix singular, so nothing can be converted from root's
       // coordinates into p's.
       p.addScale(Combine::Replace, 1, 0, 1);
       Frame c = api.createFrame(p);
       EXPECT_EQ(c.setPosition(p, 1, 2, 3), Status::Ok);
       EXPECT_NE(c.setPosition(root, 1, 2, 3), Status::Ok);  // needs the singular inverse
       // Still the position set relative to p: the failed call above must not have touched it.
       expectNear(*c.getPosition(p), {1, 2, 3});
       return *c.getPosition(root);  // flattened onto y = 0
     },
     {1, 0, 3}},
    {"a rotation per tick turns the frame once per Move and carries its children",
     [](SceneApi& api, Frame& root) {
       Frame f = api.createFrame(root);
       Frame c = api.createFrame(f);
       c.setPosition(f, 0, 0, 1);
       // This just stores the turn; it takes effect at each move.
       f.setRotation(f, {0, 1, 0}, kPi / 2);
       root.move(1.0f);  // +z turns towards +x
       expectNear(*c.getPosition(root), {1, 0, 0});
       // The second quarter turn carries +x on to −z, so turns add up from tick to tick.
       root.move(1.0f);
       return *c.getPosition(root);
     },
     {0, 0, -1}},
    {"a rotation's axis given relative to another frame is carried into the frame's own",
     [](SceneApi& api, Frame& root) {
       Frame f = api.createFrame(root);
       Frame c = api.createFrame(f);
       faceX(f, root);
       c.setPosition(f, 0, 1, 0);
       // In f's own axes the turn about +z takes c from (0, 1, 0) to (−1, 0, 0), which is −1·(0,
       // 0, −1) = (0, 0, 1) in root. Using the axis unconverted would turn about f's own +x and
       // give (1, 0, 0).
       f.setRotation(root, {1, 0, 0}, kPi / 2);  // world +x is the frame's own +z
       f.move(1.0f);  // about world +x, +y turns towards +z
       return *c.getPosition(root);
     },
     {0, 0, 1}},
    {"scale after the transform scales the translation too",
     [](SceneApi& api, Frame& root) {
       Frame f = api.createFrame(root);
       f.setPosition(root, 1, 0, 0);
       // The position row is multiplied too: 1 · 2 = 2. A scale applied ahead of the transform
       // would leave it at 1.
       f.addScale(Combine::After, 2, 3, 4);
       return *f.getPosition(root);
     },
     {2, 0, 0}},
    {"scale replace clears rotation and position",
     [](SceneApi& api, Frame& root) {
       Frame f = api.createFrame(root);
       f.setPosition(root, 1, 2, 3);
       faceX(f, root);
       // What f had before is dropped, so c's (0, 5, 7) is just scaled to (0, 0, 7), with nothing
       // left of the turn or of (1, 2, 3).
       f.addScale(Combine::Replace, 1, 0, 1);
       Frame c = api.createFrame(f);
       c.setPosition(f, 0, 5, 7);
       return *c.getPosition(root);
     },
     {0, 0, 7}},
    {"a child keeps its local transform when it changes parent",
     [](SceneApi& api, Frame& root) {
       Frame p = api.createFrame(root);
       Frame c = api.createFrame(root);
       p.setPosition(root, 5, 0, 0);
       c.setPosition(root, 1, 0, 0);
       // c's local (1, 0, 0) now counts from p, giving 5 + 1 = 6; keeping its world position would
       // have given 1.
       EXPECT_EQ(p.addChild(c), Status::Ok);
       return *c.getPosition(root);
     },
     {6, 0, 0}},
    {"position relative to a frame is its origin in that frame's coordinates",
     [](SceneApi& api, Frame& root) {
       Frame r = api.createFrame(root);
       Frame f = api.createFrame(root);
       r.setPosition(root, 0, 0, 5);
       faceX(r, root);
       r.addScale(Combine::After, 2, 2, 2);  // r's axes are twice as long, origin (0, 0, 10)
       f.setPosition(root, 4, 0, 10);
       return *f.getPosition(r);  // 4 along world +x = 2 units of r's +z
     },
     {0, 0, 2}},
};

class TransformTable : public SceneFixture {};

TEST_F(TransformTable, EveryCaseMatchesItsHandComputedResult) {
  for (const Case& c : kCases) {
    // Adds the case's name to any failure reported while it runs.
    SCOPED_TRACE(c.name);
    expectNear(c.run(api, root), c.expected);
  }
}

TEST_F(TransformTable, OrientationRowsAreTheNormalisedBasis) {
  Frame f = child(root);
  f.setPosition(root, 7, 8, 9);
  // Triples the axes and the position, so 7, 8, 9 become 21, 24, 27 before the orientation is set.
  f.addScale(Combine::After, 3, 3, 3);
  // The up vector is five units long on purpose: the rows must come out with length 1 whatever the
  // input lengths.
  ASSERT_EQ(f.setOrientation(root, {1, 0, 0}, {0, 5, 0}), Status::Ok);
  Mat4 l = *f.local();
  expectNear(l.row(0), {0, 0, -1});  // x = y × z
  expectNear(l.row(1), {0, 1, 0});
  expectNear(l.row(2), {1, 0, 0});
  expectNear(l.row(3), {21, 24, 27});  // the translation is kept, the scale dropped
}

TEST_F(TransformTable, OrientationRelativeToARotatedFrameUsesItsAxes) {
  Frame r = child(root);
  faceX(r, root);
  Frame f = child(root);
  ASSERT_EQ(f.setOrientation(r, {1, 0, 0}, {0, 1, 0}), Status::Ok);  // r's +x is world −z
  expectNear(f.local()->row(2), {0, 0, -1});
  // With y = (0, 1, 0) and z = (0, 0, −1), y × z is (−1, 0, 0).
  expectNear(f.local()->row(0), {-1, 0, 0});
}

TEST_F(TransformTable, LookAtTurnsWithoutRoll) {
  Frame cam = child(root);
  Frame target = child(root);
  target.setPosition(root, 1, 1, 1);
  ASSERT_EQ(cam.lookAt(target, root), Status::Ok);
  Mat4 l = *cam.local();
  const float r3 = 1 / std::sqrt(3.0f), r6 = 1 / std::sqrt(6.0f);
  expectNear(l.row(2), {r3, r3, r3});
  // World up less its part along the view direction: (0, 1, 0) − (1, 1, 1)/3 = (−1, 2, −1)/3,
  // which normalises to (−1, 2, −1)/√6.
  expectNear(l.row(1), {-r6, 2 * r6, -r6});
  expectNear(l.row(0), {kR2, 0, -kR2});  // horizontal: no roll
}

TEST_F(TransformTable, LookAtFacingTheViewerPutsItsXOnTheViewersLeft) {
  Frame viewer = child(root);
  Frame sign = child(root);
  sign.setPosition(root, 0, 0, 5);
  ASSERT_EQ(sign.lookAt(viewer, root), Status::Ok);
  // The sign's z points back along −z, so its x is y × z = (−1, 0, 0). The viewer looks along +z
  // with +x on the right, so that is the left.
  expectNear(sign.local()->row(0), {-1, 0, 0});
}

TEST_F(TransformTable, DegenerateDirectionsFailAndKeepTheOrientation) {
  Frame f = child(root);
  Frame above = child(root);
  Frame same = child(root);
  f.setPosition(root, 1, 2, 3);
  faceX(f, root);
  above.setPosition(root, 1, 9, 3);
  same.setPosition(root, 1, 2, 3);
  const Mat4 before = *f.local();
  EXPECT_NE(f.setOrientation(root, {0, 0, 0}, {0, 1, 0}), Status::Ok);
  EXPECT_NE(f.setOrientation(root, {0, 0, 1}, {0, 0, 0}), Status::Ok);
  // Direction and up are parallel although their lengths differ, so their cross product is zero
  // and gives no x axis.
  EXPECT_NE(f.setOrientation(root, {0, 2, 0}, {0, 1, 0}), Status::Ok);
  EXPECT_NE(f.lookAt(same, root), Status::Ok);
  // The target is straight overhead, 9 − 2 = 7 up, so the direction is parallel to the up vector;
  // the target before it is at f's own position and gives no direction at all.
  EXPECT_NE(f.lookAt(above, root), Status::Ok);
  // Compared exactly, without a tolerance, since a failed call must not write even a rounded copy.
  EXPECT_EQ(*f.local(), before);
}

// Positions read again after a change above the frame: the reads before the change must not
// be what the reads after it see.
TEST_F(TransformTable, ReadsFollowEveryChangeAboveTheFrame) {
  struct Chain {
    // Each case gets a new chain, so one change cannot affect the next case.
    Frame a, b, c, f;  // root → a → b → c; f beside a
  };
  const struct {
    const char* name;
    std::function<void(SceneApi&, Frame&, Chain&)> change;
    Vec3 c;  // c's position in root's coordinates afterwards
    Vec3 f;  // f's position in a's coordinates afterwards
    Vec3 world;  // c's world position afterwards (the chain's top starts at the origin)
  } cases[] = {
      {"the grandparent moves", [](SceneApi&, Frame& root, Chain& k) { k.a.setPosition(root, 5, 0, 0); },
       {5, 1, 1}, {-1, 0, 0}, {5, 1, 1}},
      // a's rows become x = (0, 0, −1), y = (0, 1, 0), z = (1, 0, 0): (0, 1, 1) in a is (1, 1, 0).
      {"the grandparent turns", [](SceneApi&, Frame& root, Chain& k) { faceX(k.a, root); },
       {2, 1, 0}, {0, 0, 3}, {2, 1, 0}},
      {"the grandparent turns by its rotation per tick",
       [](SceneApi&, Frame& root, Chain& k) {
         // c at (0, 1, 1) in a turns to (1, 1, 0), and a's own (1, 0, 0) is added: (2, 1, 0). f is
         // 3 along world +x from a, which is now a's +z, hence (0, 0, 3).
         k.a.setRotation(k.a, {0, 1, 0}, kPi / 2);
         root.move(1.0f);
       },
       {2, 1, 0}, {0, 0, 3}, {2, 1, 0}},
      // b's local (0, 1, 0) is scaled with it: c's (0, 0, 1) in b is (0, 2, 2) in a.
      {"the parent is scaled", [](SceneApi&, Frame&, Chain& k) { k.b.addScale(Combine::After, 2, 2, 2); },
       {1, 2, 2}, {3, 0, 0}, {1, 2, 2}},
      {"the parent moves under another frame",
       [](SceneApi& api, Frame& root, Chain& k) {
         // b keeps its local (0, 1, 0) under d, so c ends at (0, 0, 3) + (0, 1, 0) + (0, 0, 1) =
         // (0, 1, 4). a is not involved, so f's position in it stays.
         Frame d = api.createFrame(root);
         d.setPosition(root, 0, 0, 3);
         EXPECT_EQ(d.addChild(k.b), Status::Ok);
       },
       {0, 1, 4}, {3, 0, 0}, {0, 1, 4}},
      {"the parent goes and c stands alone",
       [](SceneApi&, Frame&, Chain& k) {
         // Both steps are needed to destroy b: this drops the parent's reference, the release
         // drops the test's own. c lives on through its handle as a root, so its local position
         // becomes its world position.
         EXPECT_EQ(k.a.deleteChild(k.b), Status::Ok);
         release(k.b);
       },
       {0, 0, 1}, {3, 0, 0}, {0, 0, 1}},
      {"the chain's top moves", [](SceneApi&, Frame& root, Chain&) { root.setPosition(root, 0, 0, 2); },
       {1, 1, 1}, {3, 0, 0}, {1, 1, 3}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    Frame top = child(root);
    // b and c start empty because their parents have to exist first; they are filled in just
    // below.
    Chain k{child(top), {}, {}, child(top)};
    k.b = child(k.a);
    k.c = child(k.b);
    k.a.setPosition(top, 1, 0, 0);
    k.b.setPosition(k.a, 0, 1, 0);
    k.c.setPosition(k.b, 0, 0, 1);
    k.f.setPosition(top, 4, 0, 0);
    // Read once before the change (c's parent b is not read by itself).
    expectNear(*k.c.getPosition(top), {1, 1, 1});
    expectNear(*k.f.getPosition(k.a), {3, 0, 0});
    ASSERT_TRUE(k.c.world().has_value());
    // The case receives top as its root, so a case that moves root shifts this chain and not the
    // fixture's root.
    t.change(api, top, k);
    expectNear(*k.c.getPosition(top), t.c);
    expectNear(*k.f.getPosition(k.a), t.f);
    expectNear(k.c.world()->translationPart(), t.world);
    // Here root is the fixture's, above top, so this reading follows a move of top, while the one
    // relative to top does not.
    expectNear(*k.c.getPosition(root), t.world);
  }
}

TEST_F(TransformTable, PositiveRotationAboutYTurnsZTowardsX) {
  const float t = 0.3f;
  // The three checks follow the cycle z to x, x to y, y to z, so a swapped sign in any one of the
  // matrices shows up.
  expectNear(transformDirection({0, 0, 1}, Mat4::rotation({0, 1, 0}, t)), {std::sin(t), 0, std::cos(t)});
  expectNear(transformDirection({1, 0, 0}, Mat4::rotation({0, 0, 1}, t)), {std::cos(t), std::sin(t), 0});
  expectNear(transformDirection({0, 1, 0}, Mat4::rotation({1, 0, 0}, t)), {0, std::cos(t), std::sin(t)});
  // The quaternion (cos t/2, 0, sin t/2, 0) is the same turn.
  const Mat4 q = toMatrix({std::cos(t / 2), 0, std::sin(t / 2), 0});
  // The scalar part comes first in the quaternion, and it holds half the angle: 0.15 for a turn of
  // 0.3.
  expectNear(transformDirection({0, 0, 1}, q), {std::sin(t), 0, std::cos(t)});
}

TEST_F(TransformTable, ZeroAngleOrAxisClearsTheRotation) {
  Frame f = child(root);
  f.setRotation(f, {0, 1, 0}, 0.5f);
  // A zero axis has to clear the stored turn even though the angle is not zero.
  f.setRotation(f, {0, 0, 0}, 0.5f);
  root.move(1.0f);
  EXPECT_EQ(*f.local(), Mat4{});
  // A turn is stored again first, so that the zero angle has something to clear.
  f.setRotation(f, {0, 1, 0}, 0.5f);
  f.setRotation(f, {0, 1, 0}, 0);
  root.move(1.0f);
  EXPECT_EQ(*f.local(), Mat4{});
}

// A move turns every frame with a rotation per tick under the moved frame, wherever it hangs and
// after every change of the tree or of the rotations, and nothing outside it. Setting: root → a →
// b → s and a → t, x outside the tree; s and t turn by a quarter about their y per tick, which
// carries their z row (0, 0, 1) to (1, 0, 0).
TEST_F(TransformTable, AMoveTurnsEveryTurningFrameUnderIt) {
  struct Tree {
    Frame a, b, s, t, x;
  };
  const struct {
    const char* name;
    std::function<void(SceneApi&, Frame&, Tree&)> change;
    // Whether s and t should have turned after one move of top.
    bool sTurns, tTurns;
    uint32_t underRoot, underX;  // turning frames in root's and x's subtrees
  } cases[] = {
      {"nothing changes", [](SceneApi&, Frame&, Tree&) {}, true, true, 2, 0},
      {"s stops", [](SceneApi&, Frame&, Tree& k) { k.s.setRotation(k.s, {0, 1, 0}, 0); }, false, true, 1, 0},
      {"s is set again, then stops",
       [](SceneApi&, Frame&, Tree& k) {
         // Setting a turn on a frame that already has one must not count it twice: the stop would
         // then leave root's count at 2 instead of 1.
         k.s.setRotation(k.s, {0, 1, 0}, kPi / 2);
         k.s.setRotation(k.s, {0, 0, 0}, kPi / 2);
       },
       false, true, 1, 0},
      {"s moves out of the tree", [](SceneApi&, Frame&, Tree& k) { EXPECT_EQ(k.x.addChild(k.s), Status::Ok); },
       false, true, 1, 1},
      {"s's parent moves out of the tree",
       [](SceneApi&, Frame&, Tree& k) { EXPECT_EQ(k.x.addChild(k.b), Status::Ok); }, false, true, 1, 1},
      {"s goes out and comes back under t",
       [](SceneApi&, Frame&, Tree& k) {
         // The count has to follow s both ways: x goes up to 1 and back to 0, and root ends at 2
         // again, now with s below t.
         EXPECT_EQ(k.x.addChild(k.s), Status::Ok);
         EXPECT_EQ(k.t.addChild(k.s), Status::Ok);
       },
       true, true, 2, 0},
      {"x with a turning child joins the tree",
       [](SceneApi&, Frame& root, Tree& k) {
         // x brings its count along when it joins: root has t plus the s inside x, 2 in all, while
         // x still counts 1.
         EXPECT_EQ(k.x.addChild(k.s), Status::Ok);
         EXPECT_EQ(root.addChild(k.x), Status::Ok);
       },
       true, true, 2, 1},
      {"s's parent leaves the tree and goes",
       [](SceneApi&, Frame&, Tree& k) {
         // b is destroyed and s becomes a root of its own. s keeps its stored turn, but a move of
         // top no longer reaches it.
         EXPECT_EQ(k.a.deleteChild(k.b), Status::Ok);
         release(k.b);
       },
       false, true, 1, 0},
      {"t leaves the tree and goes",
       [](SceneApi&, Frame&, Tree& k) {
         EXPECT_EQ(k.a.deleteChild(k.t), Status::Ok);
         release(k.t);
       },
       true, false, 1, 0},
      {"a goes with b and t, which live on alone",
       [](SceneApi&, Frame& root, Tree& k) {
         // The handles in k keep b and t alive without a parent, so nothing that turns is left
         // under top.
         EXPECT_EQ(root.deleteChild(k.a), Status::Ok);
         release(k.a);
       },
       false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frame top = child(root);
    // x is created without a parent, so it begins outside the tree that top.move walks.
    Tree k{child(top), {}, {}, {}, api.createFrame({})};
    k.b = child(k.a);
    k.s = child(k.b);
    k.t = child(k.a);
    k.s.setRotation(k.s, {0, 1, 0}, kPi / 2);
    k.t.setRotation(k.t, {0, 1, 0}, kPi / 2);
    c.change(api, top, k);
    // The counts are checked before the move, so a wrong count is reported apart from a wrong
    // turn.
    EXPECT_EQ(detail::frame(top)->turning(), c.underRoot);
    EXPECT_EQ(detail::frame(k.x)->turning(), c.underX);
    ASSERT_EQ(top.move(1.0f), Status::Ok);
    // The local row leaves out the parents' turns, so s shows a single quarter turn even when it
    // hangs under the turning t.
    expectNear(k.s.local()->row(2), c.sTurns ? Vec3{1, 0, 0} : Vec3{0, 0, 1});
    // One case releases t, which clears its handle, so there is nothing to read then.
    if (k.t) expectNear(k.t.local()->row(2), c.tTurns ? Vec3{1, 0, 0} : Vec3{0, 0, 1});
    for (Frame* f : {&top, &k.a, &k.b, &k.s, &k.t, &k.x}) release(*f);
  }
}

TEST_F(TransformTable, SingularFramesFailOnlyWhereAnInverseIsNeeded) {
  Frame flat = child(root);
  // All three axes become zero, so the matrix has no inverse in any direction.
  flat.addScale(Combine::Replace, 0, 0, 0);
  Frame f = child(root);
  EXPECT_FALSE(f.getPosition(flat).has_value());
  EXPECT_FALSE(f.transform(flat).has_value());
  // A frame's position in itself is the origin by definition and needs no inverse.
  expectNear(*flat.getPosition(flat), {0, 0, 0});
  Frame c = child(flat);
  EXPECT_EQ(c.setPosition(flat, 1, 1, 1), Status::Ok);
  // The direction is given in root's axes and has to be brought into flat's, which needs flat's
  // inverse; relative to the parent itself it can be stored as given.
  EXPECT_NE(c.setOrientation(root, {0, 0, 1}, {0, 1, 0}), Status::Ok);
  EXPECT_EQ(c.setOrientation(flat, {0, 0, 1}, {0, 1, 0}), Status::Ok);
  // The zero scale must give zeros in the world matrix, not infinities or NaNs.
  EXPECT_TRUE(testutil::finite(*c.world()));
}

TEST_F(TransformTable, TransformIsWorldTimesInverseOfReference) {
  Frame a = child(root);
  Frame b = child(root);
  a.setPosition(root, 1, 2, 3);
  b.setPosition(root, 1, 0, 0);
  faceX(b, root);
  // Row vectors apply the left factor first: out of a into the world, then from the world into b.
  Mat4 t = *a.transform(b);
  expectNear(t.translationPart(), {-3, 2, 0});  // (0, 2, 3) in b's axes: x = −z, z = x
}

TEST_F(TransformTable, NullOrDeadReferencesFailWithoutChange) {
  Frame f = child(root);
  Frame dead = child(root);
  root.deleteChild(dead);
  release(dead);
  Frame gone = child(root);
  // A second copy of the handle: releasing gone clears gone but not this copy, which still names
  // the frame after its last reference is dropped below.
  Frame stale = gone;
  release(gone);
  root.deleteChild(stale);
  // The two kinds of bad reference, an empty handle and one to a destroyed frame, have to give the
  // same results.
  for (const Frame& ref : {Frame{}, stale}) {
    EXPECT_EQ(f.setPosition(ref, 1, 1, 1), Status::InvalidObject);
    EXPECT_EQ(f.setOrientation(ref, {0, 0, 1}, {0, 1, 0}), Status::InvalidObject);
    EXPECT_EQ(f.lookAt(ref, root), Status::InvalidObject);
    EXPECT_FALSE(f.getPosition(ref).has_value());
    EXPECT_EQ(ref.setPosition(root, 1, 1, 1), Status::InvalidObject);
  }
  // f was never given a transform, so it must still be the identity after all the failed calls.
  EXPECT_EQ(*f.local(), Mat4{});
}

TEST_F(TransformTable, InjectedFailuresChangeNothing) {
  Frame f = child(root);
  // The failure is armed by name just before the call it is meant for, whose arguments would
  // otherwise be accepted.
  host::test::injectFailure("scene.frame.setPosition");
  EXPECT_EQ(f.setPosition(root, 1, 1, 1), Status::Failed);
  host::test::injectFailure("scene.frame.setOrientation");
  EXPECT_EQ(f.setOrientation(root, {1, 0, 0}, {0, 1, 0}), Status::Failed);
  EXPECT_EQ(*f.local(), Mat4{});
  host::test::injectFailure("scene.frame.getPosition");
  EXPECT_FALSE(f.getPosition(root).has_value());
}

}  // namespace
}  // namespace host::scene
