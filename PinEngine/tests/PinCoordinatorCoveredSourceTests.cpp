// Covered sources kept drawing, the coordinator's side, over a fake keeper: which pins are bound,
// the user's switch, and what runtimes are told about their windows.
#include <gtest/gtest.h>

#include "PinEngine/testing/FakeCoveredSourceKeeper.hpp"
#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

class PinCoordinatorCoveredSourceTest : public CoordinatorTest {
 protected:
  void make(bool withKeeper = true) {
    if (withKeeper) coveredSources = keeper;
    coordinator = makeCoordinator();
  }

  PinID pinned(PickResult pick = regionPick(7)) {
    const PinID id = coordinator->pin(std::move(pick), Point(0, 0)).id;
    env.runUntilIdle();
    return id;
  }

  bool runtimeToldKeepsDrawing(const PinID& id, std::uint32_t windowID) const {
    return runtimes.latest(id)->setup.keepsDrawingOffscreen(windowID);
  }

  std::shared_ptr<FakeCoveredSourceKeeper> keeper = std::make_shared<FakeCoveredSourceKeeper>();
};

TEST_F(PinCoordinatorCoveredSourceTest, ACapturePinsWindowIsBoundWhileTheFeatureIsOnAndWidgetsNever) {
  make();
  const PinID id = pinned();
  EXPECT_EQ(keeper->bindings, (std::map<PinID, std::uint32_t>{{id, 7}}));
  EXPECT_TRUE(runtimeToldKeepsDrawing(id, 7));

  const AppWindow widget(9, 900, std::string(AppWindow::desktopWidgetBundleID), "Widgets", "Clock",
                         Rect(0, 0, 160, 160), true);
  const PinID widgetPin = pinned(PickResult{widget, TargetSpec::window(), "Clock", std::nullopt, Rect(0, 0, 160, 160)});
  EXPECT_FALSE(keeper->bindings.contains(widgetPin));

  keeper->enabled = false;
  const PinID whileOff = pinned(regionPick(8));
  EXPECT_FALSE(keeper->bindings.contains(whileOff));
}

TEST_F(PinCoordinatorCoveredSourceTest, TheSwitchRestoresOrRebindsTheRunningPins) {
  make();
  const PinID id = pinned();
  ASSERT_EQ(keeper->bindCalls.size(), 1u);

  // Confirming while on rebinds the running pins.
  coordinator->setKeepCoveredSourcesDrawing(true);
  env.runUntilIdle();
  EXPECT_EQ(keeper->bindCalls.size(), 2u);
  EXPECT_TRUE(keeper->enabledChanges.empty());

  // Off: the keeper lets go at once and the runtime hears so.
  coordinator->setKeepCoveredSourcesDrawing(false);
  EXPECT_EQ(keeper->enabledChanges, std::vector<bool>{false});
  EXPECT_TRUE(keeper->bindings.empty());
  EXPECT_FALSE(runtimeToldKeepsDrawing(id, 7));

  // Off again changes nothing; on again binds the pin anew.
  coordinator->setKeepCoveredSourcesDrawing(false);
  EXPECT_EQ(keeper->enabledChanges, std::vector<bool>{false});
  coordinator->setKeepCoveredSourcesDrawing(true);
  env.runUntilIdle();
  EXPECT_EQ(keeper->enabledChanges, (std::vector<bool>{false, true}));
  EXPECT_EQ(keeper->bindings, (std::map<PinID, std::uint32_t>{{id, 7}}));
}

TEST_F(PinCoordinatorCoveredSourceTest, ARuntimeReplacedWhileRebindingIsLeftToItsOwnResolution) {
  make();
  const PinID id = pinned();
  coordinator->setKeepCoveredSourcesDrawing(true);
  coordinator->relocate(id);
  env.runUntilIdle();
  EXPECT_EQ(keeper->bindCalls.size(), 1u);
}

TEST_F(PinCoordinatorCoveredSourceTest, WithoutAKeeperNoWindowKeepsDrawing) {
  make(false);
  const PinID id = pinned();
  coordinator->setKeepCoveredSourcesDrawing(true);
  env.runUntilIdle();
  EXPECT_FALSE(runtimeToldKeepsDrawing(id, 7));
  EXPECT_TRUE(keeper->bindCalls.empty());
}

}  // namespace
}  // namespace zelvora::testing
