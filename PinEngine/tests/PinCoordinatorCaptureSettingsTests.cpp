#include <gtest/gtest.h>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

class PinCoordinatorCaptureSettingsTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
  }

  PinID pinWithTarget(TargetSpec target, bool followsContent = false) {
    PickResult pick = regionPick(1);
    pick.target = std::move(target);
    const PinID id = coordinator->pin(pick, Point(0, 0)).id;
    if (followsContent) {
      coordinator->update(id, [](PinSpec& spec) {
        spec.updateCapture([](CaptureSpec& capture) { capture.followsContent = true; });
      });
    }
    forgetReports();
    return id;
  }
  PinID pinned() { return pinWithTarget(TargetSpec::fixedRegion(Rect(10, 10, 200, 100))); }

  void forgetReports() {
    env.runUntilIdle();
    for (auto& runtime : runtimes.made) runtime->calls.clear();
    specsChanges.clear();
  }

  std::vector<std::string> callsOf(const PinID& id) const { return runtimes.latest(id)->calls; }
  CaptureSpec stored(const PinID& id) const { return *coordinator->spec(id)->capture(); }
};

TEST_F(PinCoordinatorCaptureSettingsTest, AChangedAlertIsSavedAndSentWithThePauseDecision) {
  const PinID pin = pinned();
  coordinator->setChangeAlert(pin, ChangeAlert::onSettle(10));
  forgetReports();

  coordinator->setChangeAlert(pin, ChangeAlert::onSettle(10));
  env.runUntilIdle();
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_TRUE(callsOf(pin).empty());

  coordinator->setChangeAlert(pin, ChangeAlert::onSettle(30));
  env.runUntilIdle();
  EXPECT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(stored(pin).alert, ChangeAlert::onSettle(30));
  EXPECT_EQ(pinStore().load().value()[0].capture()->alert, ChangeAlert::onSettle(30));
  EXPECT_EQ(callsOf(pin), (std::vector<std::string>{"updateAlert", "setPaused(false)"}));
  EXPECT_EQ(runtimes.latest(pin)->alerts.back(), ChangeAlert::onSettle(30));
}

TEST_F(PinCoordinatorCaptureSettingsTest, WhileEveryPinIsHiddenOnlyPinsWithAnAlertKeepCapturing) {
  const PinID pin = pinned();
  coordinator->setCapturePaused(true);
  env.runUntilIdle();
  EXPECT_EQ(callsOf(pin), std::vector<std::string>{"setPaused(true)"});
  forgetReports();

  coordinator->setCapturePaused(true);
  env.runUntilIdle();
  EXPECT_TRUE(callsOf(pin).empty());

  coordinator->setChangeAlert(pin, ChangeAlert::onChange());
  env.runUntilIdle();
  EXPECT_EQ(callsOf(pin), (std::vector<std::string>{"updateAlert", "setPaused(false)"}));
  forgetReports();

  coordinator->setChangeAlert(pin, ChangeAlert::off());
  env.runUntilIdle();
  EXPECT_EQ(callsOf(pin), (std::vector<std::string>{"updateAlert", "setPaused(true)"}));
}

TEST_F(PinCoordinatorCaptureSettingsTest, HidingPinsTellsOnlyTheRuntimesWhoseHiddenStateChanged) {
  const PinID first = pinned();
  const PinID second = pinned();
  coordinator->setHiddenPins({first});
  env.runUntilIdle();
  EXPECT_EQ(callsOf(first), std::vector<std::string>{"setPaused(true)"});
  forgetReports();

  coordinator->setHiddenPins({first});
  env.runUntilIdle();
  EXPECT_TRUE(callsOf(first).empty());

  coordinator->setHiddenPins({first, second});
  env.runUntilIdle();
  EXPECT_TRUE(callsOf(first).empty());
  EXPECT_EQ(callsOf(second), std::vector<std::string>{"setPaused(true)"});
  forgetReports();

  coordinator->setHiddenPins({second});
  env.runUntilIdle();
  EXPECT_EQ(callsOf(first), std::vector<std::string>{"setPaused(false)"});
  EXPECT_TRUE(callsOf(second).empty());
  EXPECT_TRUE(specsChanges.empty());
}

TEST_F(PinCoordinatorCaptureSettingsTest, FollowingContentChangesOnlyRegionTargetsAndRestartsTheirCapture) {
  const Rect region(10, 20, 300, 80);
  struct Case {
    const char* name;
    TargetSpec target;
    bool followsBefore;
    bool follows;
    std::optional<TargetSpec> expected;  // nothing: the pin is left alone
  };
  const Case cases[] = {
      {"text anchored, off", TargetSpec::textAnchored(TextAnchor{"Total", Rect(12, 22, 40, 12)}, region), true, false,
       TargetSpec::fixedRegion(region)},
      {"fixed region, on", TargetSpec::fixedRegion(region), false, true, TargetSpec::fixedRegion(region)},
      {"fixed region, unchanged", TargetSpec::fixedRegion(region), true, true, std::nullopt},
      {"element", TargetSpec::element(buttonFingerprint()), false, true, std::nullopt},
      {"anchored region", TargetSpec::anchoredRegion(buttonFingerprint(), region), false, true, std::nullopt},
      {"window", TargetSpec::window(), false, true, std::nullopt},
  };
  for (const Case& test : cases) {
    const PinID pin = pinWithTarget(test.target, test.followsBefore);
    const std::size_t runtimesBefore = runtimes.of(pin).size();

    coordinator->setFollowContent(pin, test.follows);
    env.runUntilIdle();

    if (test.expected) {
      EXPECT_EQ(stored(pin).target, *test.expected) << test.name;
      EXPECT_EQ(stored(pin).followsContent, test.follows) << test.name;
      EXPECT_EQ(specsChanges.size(), 1u) << test.name;
      EXPECT_EQ(runtimes.of(pin).size(), runtimesBefore + 1) << test.name;
      EXPECT_EQ(runtimes.latest(pin)->setup.capture.target, *test.expected) << test.name;
    } else {
      EXPECT_EQ(stored(pin).target, test.target) << test.name;
      EXPECT_TRUE(specsChanges.empty()) << test.name;
      EXPECT_EQ(runtimes.of(pin).size(), runtimesBefore) << test.name;
    }
    specsChanges.clear();
  }
}

TEST_F(PinCoordinatorCaptureSettingsTest, RefinementsOfTheCurrentRuntimeChangeTheStoredTargetWhereTheyApply) {
  const Rect region(10, 20, 300, 80);
  const TargetSpec anchored = TargetSpec::textAnchored(TextAnchor{"Total", Rect(12, 22, 40, 12)}, region);
  const TargetSpec fixed = TargetSpec::fixedRegion(region);
  struct Case {
    const char* name;
    bool followsContent;
    CaptureRefinement refinement;
    TargetSpec expectedTarget;
    bool expectedFollows;
  };
  const Case cases[] = {
      {"anchored while following", true, CaptureRefinement::anchored(anchored), anchored, true},
      {"anchored while not following", false, CaptureRefinement::anchored(anchored), fixed, false},
      {"no anchor while following", true, CaptureRefinement::noAnchor(), fixed, false},
      {"no anchor while not following", false, CaptureRefinement::noAnchor(), fixed, false},
      {"dropped anchor", false, CaptureRefinement::droppedWindowSizedAnchor(TargetSpec::fixedRegion(Rect(0, 0, 5, 5))),
       TargetSpec::fixedRegion(Rect(0, 0, 5, 5)), false},
  };
  for (const Case& test : cases) {
    const PinID pin = pinWithTarget(fixed, test.followsContent);
    const std::size_t runtimesBefore = runtimes.of(pin).size();
    runtimes.latest(pin)->refine(test.refinement);
    env.runUntilIdle();

    EXPECT_EQ(stored(pin).target, test.expectedTarget) << test.name;
    EXPECT_EQ(stored(pin).followsContent, test.expectedFollows) << test.name;
    EXPECT_EQ(pinStore().load().value().back().capture()->target, test.expectedTarget) << test.name;
    EXPECT_EQ(runtimes.of(pin).size(), runtimesBefore) << test.name << ": no restart";
  }
}

TEST_F(PinCoordinatorCaptureSettingsTest, ARefinementOfAReplacedRuntimeIsIgnored) {
  const PinID pin = pinWithTarget(TargetSpec::fixedRegion(Rect(10, 20, 300, 80)), true);
  auto replaced = runtimes.latest(pin);
  coordinator->relocate(pin);
  forgetReports();

  replaced->refine(CaptureRefinement::noAnchor());
  env.runUntilIdle();

  EXPECT_TRUE(stored(pin).followsContent);
  EXPECT_TRUE(specsChanges.empty());
}

}  // namespace
}  // namespace zelvora::testing
