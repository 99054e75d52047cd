// Entry of every test program: the headless host for the whole process, every facility
// reset before each test so that tests never see each other's state.
#include <gtest/gtest.h>

#include "host/system/backend.hpp"
#include "host/system/testing.hpp"

namespace {

class ResetEachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    host::test::restart(host::Backend::Headless);
    host::test::resetAll();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  host::start(host::Backend::Headless);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetEachTest);
  return RUN_ALL_TESTS();
}
