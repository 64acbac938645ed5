// The coordinator's hiding port over the real manager: calls from another executor reach the
// manager on its own, and the observer starts from the snapshot standing now.
#include <gtest/gtest.h>

#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/SourceHidingManagerPort.hpp"
#include "PinEngine/tests/SourceHidingTestSupport.hpp"

namespace zelvora {
namespace {

using testing::pinNamed;
using testing::sourceWindow;
using SourceHidingManagerPortTest = testing::SourceHidingTest;

TEST_F(SourceHidingManagerPortTest, CallsFromTheMainActorReachTheManager) {
  SourceHidingManagerPort port(manager);
  const AppWindow window = sourceWindow(7, 100, Rect(100, 80, 200, 150));
  ASSERT_TRUE(testing::runInTest(env, port.bindPin(pinNamed(1), window, true)));
  EXPECT_TRUE(isHidden(7));

  std::vector<HiddenSourcesSnapshot> seen;
  const auto standing = testing::runInTest(env, port.observeHiddenSources([&](const HiddenSourcesSnapshot& s) {
    seen.push_back(s);
  }));
  ASSERT_TRUE(standing);
  EXPECT_EQ(*standing, manager->hiddenSources());

  ASSERT_TRUE(testing::runInTest(env, port.setAutoHide(false, pinNamed(1), std::nullopt)));
  EXPECT_FALSE(isHidden(7));
  const auto restored = testing::runInTest(env, port.restoreAllHidden());
  ASSERT_TRUE(restored);
  EXPECT_TRUE(restored->empty());
}

}  // namespace
}  // namespace zelvora
