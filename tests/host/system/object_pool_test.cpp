/*
 * Checks the reference-counted object pool and the fault injection used by the other tests.
 * Creating an object gives one reference, addRef adds one, and the release that reaches zero
 * destroys it, which may release further objects from inside the destructor. Live counts are kept
 * by pool name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/system/handle.hpp"
#include "host/system/testing.hpp"

namespace {

struct NodeTag {};
using Node = host::Handle<NodeTag>;

struct NodeObj;
// Declared ahead because the NodeObj destructor calls it, while the pool itself can be built only
// around a type that is declared.
host::ObjectPool<NodeObj, NodeTag>& pool();

// A node that holds a reference to another, as a parent frame holds its children.
struct NodeObj {
  Node child;
  std::vector<int>* destroyed;
  int name;
  ~NodeObj() {
    // The name is recorded before the child is released, so a parent appears ahead of its child.
    // Releasing the empty handle of a childless node does nothing.
    destroyed->push_back(name);
    pool().release(child);
  }
};

host::ObjectPool<NodeObj, NodeTag>& pool() {
  static host::ObjectPool<NodeObj, NodeTag> p("test.node");
  return p;
}

TEST(ObjectPool, CountedReferencesAndStaleHandles) {
  std::vector<int> destroyed;
  Node a = pool().create(std::unique_ptr<NodeObj>(new NodeObj{Node{}, &destroyed, 1}));
  Node extra = pool().addRef(a);
  EXPECT_EQ(host::test::liveCount("test.node"), 1);
  // Copying a handle adds no reference. The count is 2 here, from create and addRef, so the two
  // releases below end the object while copy still names it.
  Node copy = a;
  EXPECT_EQ(pool().release(a), 1);
  EXPECT_FALSE(a);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(pool().release(extra), 0);
  EXPECT_EQ(destroyed, std::vector<int>{1});
  // The slot is reused, but the old handle stays dead.
  Node b = pool().create(std::unique_ptr<NodeObj>(new NodeObj{Node{}, &destroyed, 2}));
  // The id alone does not identify an object: both handles have the same one, yet only b reaches
  // the new node.
  EXPECT_EQ(b.id, copy.id);
  EXPECT_EQ(pool().get(copy), nullptr);
  EXPECT_FALSE(pool().addRef(copy));
  EXPECT_EQ(pool().release(copy), 0);
  EXPECT_EQ(host::test::liveCount("test.node"), 1);
  pool().release(b);
  EXPECT_EQ(host::test::liveTotal(), 0);
}

TEST(ObjectPool, DestructionCascadesThroughHeldReferences) {
  std::vector<int> destroyed;
  Node leaf = pool().create(std::unique_ptr<NodeObj>(new NodeObj{Node{}, &destroyed, 3}));
  // The root takes over the leaf's only reference, since the handle is copied without addRef. The
  // test must not release leaf itself, and releasing root frees both.
  Node root = pool().create(std::unique_ptr<NodeObj>(new NodeObj{leaf, &destroyed, 4}));
  pool().release(root);
  EXPECT_EQ(destroyed, (std::vector<int>{4, 3}));
  EXPECT_EQ(host::test::liveCount("test.node"), 0);
}

TEST(FailureInjection, NextNthAndAlways) {
  using host::detail::shouldFail;
  using host::test::When;
  host::test::injectFailure("x.op");
  EXPECT_TRUE(shouldFail("x.op"));
  EXPECT_FALSE(shouldFail("x.op"));

  // Nth counts from the injection and not from the first call ever made, so the two earlier x.op
  // calls do not bring the failure forward. It fires once.
  host::test::injectFailure("x.op", When::Nth, 3);
  EXPECT_FALSE(shouldFail("x.op"));
  EXPECT_FALSE(shouldFail("x.op"));
  EXPECT_TRUE(shouldFail("x.op"));
  EXPECT_FALSE(shouldFail("x.op"));

  host::test::injectFailure("y.op", When::Always);
  EXPECT_TRUE(shouldFail("y.op"));
  EXPECT_TRUE(shouldFail("y.op"));
  EXPECT_FALSE(shouldFail("x.op"));
  host::test::clearFailures();
  EXPECT_FALSE(shouldFail("y.op"));
  // Calls are counted whether or not they fail, and clearing the failures keeps the count: two
  // failing calls and one passing call make 3.
  EXPECT_EQ(host::test::callCount("y.op"), 3);
}

}  // namespace
