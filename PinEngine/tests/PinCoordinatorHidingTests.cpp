// Source hiding in the coordinator, over a fake source hiding: bindings that follow the runtimes,
// the auto-hide flag, hidden reports, snapshots, expansion over the pin, restore-all, and the
// unbinding when a pin is frozen, closed or shut down.
#include <gtest/gtest.h>

#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/testing/FakeCoveredSourceKeeper.hpp"
#include "PinEngine/testing/FakeSourceHiding.hpp"
#include "PinEngine/tests/CoordinatorTestSupport.hpp"
#include "PinEngine/tests/PinCoordinatorTestProbe.hpp"

namespace zelvora::testing {
namespace {

CapabilityTable hidingAvailable() {
  return CapabilityTable({
      {Capability::shareFreeCapture, CapabilityStatus::available()},
      {Capability::hideSource, CapabilityStatus::available()},
  });
}

AppWindow widgetWindow(std::uint32_t id) {
  return AppWindow(id, 900, std::string(AppWindow::desktopWidgetBundleID), "Widgets", "Clock", Rect(0, 0, 160, 160),
                   true);
}

PixelImage opaque(int width, int height) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (int x = 0; x < width * 4; ++x) row[x] = 255;
  }
  return image;
}

WebPickPayload webPick() {
  WebPickPayload payload;
  payload.url = "https://example.com/orders";
  payload.title = "Orders";
  payload.profileID = "Default";
  payload.target.selector = "#orders";
  payload.target.viewportSize = Size(1200, 800);
  payload.target.initialRectInViewport = Rect(100, 100, 300, 200);
  return payload;
}

class PinCoordinatorHidingTest : public CoordinatorTest {
 protected:
  void make(bool withHiding = true) {
    if (withHiding) hiding = fakeHiding;
    coveredSources = keeper;
    coordinator = makeCoordinator();
    coordinator->setPinCapabilities(hidingAvailable);
    coordinator->onHiddenSourcesChanged = [this](const HiddenSourcesSnapshot& snapshot) {
      snapshots.push_back(snapshot);
    };
  }

  PinID pinned(PickResult pick = regionPick(7)) {
    const PinID id = coordinator->pin(std::move(pick), Point(0, 0)).id;
    env.runUntilIdle();
    return id;
  }

  bool autoHide(const PinID& id) const { return coordinator->spec(id)->capture()->autoHideSource; }

  std::shared_ptr<FakeSourceHiding> fakeHiding = std::make_shared<FakeSourceHiding>(env);
  std::shared_ptr<FakeCoveredSourceKeeper> keeper = std::make_shared<FakeCoveredSourceKeeper>();
  std::vector<HiddenSourcesSnapshot> snapshots;
};

TEST_F(PinCoordinatorHidingTest, BindingFollowsTheWindowAndTheRuntimeOfThePin) {
  make();
  // The same window under the same runtime, before the first binding has run: one binding.
  const PinID id = coordinator->pin(regionPick(7), Point(0, 0)).id;
  runtimes.latest(id)->resolve(sourceWindow(7));
  env.runUntilIdle();
  ASSERT_EQ(fakeHiding->onBindPin.callCount(), 1u);
  EXPECT_EQ(fakeHiding->onBindPin.calls()[0], std::make_tuple(id, 7u, false));

  // Another window: a new binding.
  runtimes.latest(id)->resolve(sourceWindow(8));
  env.runUntilIdle();
  ASSERT_EQ(fakeHiding->onBindPin.callCount(), 2u);
  EXPECT_EQ(std::get<1>(fakeHiding->onBindPin.calls()[1]), 8u);
}

TEST_F(PinCoordinatorHidingTest, ABindingReplacedBeforeItRanNeverReachesSourceHiding) {
  make();
  const PinID id = coordinator->pin(regionPick(7), Point(0, 0)).id;
  runtimes.latest(id)->resolve(sourceWindow(8));
  env.runUntilIdle();
  ASSERT_EQ(fakeHiding->onBindPin.callCount(), 1u);
  EXPECT_EQ(std::get<1>(fakeHiding->onBindPin.calls()[0]), 8u);
}

TEST_F(PinCoordinatorHidingTest, ADesktopWidgetRemovesTheBindingAndIsNeverBound) {
  make();
  const PinID id = pinned();
  runtimes.latest(id)->resolve(widgetWindow(9));
  env.runUntilIdle();

  EXPECT_EQ(fakeHiding->onBindPin.callCount(), 1u);
  EXPECT_EQ(fakeHiding->onUnbindPin.calls(), (std::vector<std::tuple<PinID>>{id}));
  EXPECT_EQ(keeper->unbound, std::vector<PinID>{id});
  ASSERT_EQ(keeper->bindCalls.size(), 1u);
  EXPECT_EQ(keeper->bindCalls[0].second, 7u);
}

TEST_F(PinCoordinatorHidingTest, OnlyTheLatestAutoHideChangeReachesSourceHiding) {
  struct Case {
    const char* name;
    int toggles;
    bool expected;
  };
  for (const Case& tried : {Case{"once", 1, true}, Case{"twice before the first reached it", 2, false}}) {
    SCOPED_TRACE(tried.name);
    make();
    const PinID id = pinned();
    for (int toggle = 0; toggle < tried.toggles; ++toggle) coordinator->toggleAutoHideSource(id);
    env.runUntilIdle();

    EXPECT_EQ(autoHide(id), tried.expected);
    EXPECT_EQ(fakeHiding->onSetAutoHide.calls(), (std::vector<std::tuple<bool, PinID, bool>>{{tried.expected, id, false}}));
    // The binding in place is the one awaited; nothing is bound anew.
    EXPECT_EQ(fakeHiding->onBindPin.callCount(), 1u);

    runInTest(env, coordinator->shutdown());
    coordinator.reset();
    fakeHiding = std::make_shared<FakeSourceHiding>(env);
  }
}

TEST_F(PinCoordinatorHidingTest, AutoHideChangesNothingWhereItDoesNotApply) {
  struct Case {
    const char* name;
    bool withHiding;
    bool hideSourceAvailable;
    std::function<PinID()> makePin;
  };
  auto capturePin = [this] { return pinned(); };
  auto widgetPin = [this] {
    return pinned(PickResult{widgetWindow(9), TargetSpec::window(), "Clock", std::nullopt, Rect(0, 0, 160, 160)});
  };
  auto frozenPin = [this] {
    const PinID id = pinned();
    EXPECT_TRUE(coordinator->freeze(id, opaque(4, 4), Size(4, 4), Date{1}));
    env.runUntilIdle();
    return id;
  };
  auto webPin = [this] {
    const PinID id = coordinator->pinWeb(webPick(), std::string("com.google.Chrome"), std::string("Chrome"),
                                              Point(0, 0)).id;
    env.runUntilIdle();
    return id;
  };
  const std::vector<Case> cases = {
      {"no source hiding", false, true, capturePin},
      {"hide-source capability unavailable", true, false, capturePin},
      {"desktop widget", true, true, widgetPin},
      {"frozen pin", true, true, frozenPin},
      {"web pin", true, true, webPin},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    make(tried.withHiding);
    if (!tried.hideSourceAvailable) coordinator->setPinCapabilities([] { return CapabilityTable(); });
    const PinID id = tried.makePin();
    const auto before = coordinator->spec(id);
    const std::size_t writes = specsChanges.size();

    coordinator->setAutoHideSource(id, true);
    coordinator->toggleAutoHideSource(id);
    env.runUntilIdle();

    EXPECT_EQ(coordinator->spec(id), before);
    EXPECT_EQ(specsChanges.size(), writes);
    EXPECT_EQ(fakeHiding->onSetAutoHide.callCount(), 0u);

    runInTest(env, coordinator->shutdown());
    coordinator.reset();
    hiding.reset();
    fakeHiding = std::make_shared<FakeSourceHiding>(env);
  }
}

TEST_F(PinCoordinatorHidingTest, AHiddenReportWaitsForTheBindingOfItsOwnRuntime) {
  make();
  fakeHiding->onBindPin.hold();
  const PinID id = coordinator->pin(regionPick(7), Point(0, 0)).id;
  runtimes.latest(id)->emitState(PinState::sourceHidden);
  env.runUntilIdle();
  EXPECT_EQ(fakeHiding->count("handlePinReportedHidden"), 0u);

  fakeHiding->onBindPin.complete(Done{});
  env.runUntilIdle();
  EXPECT_EQ(fakeHiding->log,
            (std::vector<std::string>{"observeHiddenSources", "bindPin", "handlePinReportedHidden"}));
  EXPECT_EQ(fakeHiding->onPinReportedHidden.calls(), (std::vector<std::tuple<PinID>>{id}));
}

TEST_F(PinCoordinatorHidingTest, AHiddenReportOfARuntimeTheBindingWasNotMadeForIsIgnored) {
  make();
  const PinID id = pinned();
  // A restart under a new token that has not resolved its window yet: the binding is the old one's.
  PinCoordinatorTestProbe::start(*coordinator, id, *coordinator->spec(id)->capture());
  env.runUntilIdle();
  runtimes.latest(id)->emitState(PinState::sourceHidden);
  env.runUntilIdle();
  EXPECT_EQ(fakeHiding->onPinReportedHidden.callCount(), 0u);
}

TEST_F(PinCoordinatorHidingTest, HiddenSourceSnapshotsReachTheShellOnlyWhenTheyChange) {
  make();
  env.runUntilIdle();
  EXPECT_TRUE(snapshots.empty());  // the first snapshot is the empty one already held

  const HiddenSourcesSnapshot one{1, {PinID(Uuid::random())}};
  fakeHiding->publish(one);
  env.runUntilIdle();
  fakeHiding->publish(one);
  env.runUntilIdle();
  EXPECT_EQ(snapshots, std::vector<HiddenSourcesSnapshot>{one});

  // A burst while the main actor is busy: the one the waiting reader took, then only the newest.
  const HiddenSourcesSnapshot two{2, {PinID(Uuid::random()), PinID(Uuid::random())}};
  const HiddenSourcesSnapshot skipped{3, {}};
  fakeHiding->publish(HiddenSourcesSnapshot::empty());
  fakeHiding->publish(skipped);
  fakeHiding->publish(two);
  env.runUntilIdle();
  EXPECT_EQ(snapshots, (std::vector<HiddenSourcesSnapshot>{one, HiddenSourcesSnapshot::empty(), two}));
  EXPECT_EQ(coordinator->hiddenSources(), two);
}

TEST_F(PinCoordinatorHidingTest, ASnapshotPublishedWhileTheObserverIsInstalledIsNotOverwrittenByTheStandingOne) {
  const HiddenSourcesSnapshot standing{1, {PinID(Uuid::random())}};
  const HiddenSourcesSnapshot newer{2, {PinID(Uuid::random()), PinID(Uuid::random())}};
  fakeHiding->current = standing;
  fakeHiding->onObserveHiddenSources.hold();
  make();
  env.runUntilIdle();
  ASSERT_EQ(fakeHiding->onObserveHiddenSources.callCount(), 1u);
  EXPECT_EQ(coordinator->hiddenSources(), standing) << "installing reports the standing snapshot";

  // Source hiding changes before the install's answer is back on the main actor.
  fakeHiding->publish(newer);
  env.runUntilIdle();
  ASSERT_TRUE(fakeHiding->onObserveHiddenSources.complete(Done{}));
  env.runUntilIdle();
  EXPECT_EQ(coordinator->hiddenSources(), newer);
  EXPECT_EQ(snapshots, (std::vector<HiddenSourcesSnapshot>{standing, newer}));
}

TEST_F(PinCoordinatorHidingTest, ExpandingBeforeAnyFrameUsesTheRegionOfTheTarget) {
  ElementFingerprint anchor = buttonFingerprint();  // frame (10, 20, 80, 24)
  struct Case {
    const char* name;
    TargetSpec target;
    Rect expected;
  };
  const std::vector<Case> cases = {
      {"element", TargetSpec::element(anchor), Rect(10, 20, 80, 24)},
      {"anchored region", TargetSpec::anchoredRegion(anchor, Rect(5, 6, 50, 40)), Rect(15, 26, 50, 40)},
      {"fixed region", TargetSpec::fixedRegion(Rect(10, 10, 200, 100)), Rect(10, 10, 200, 100)},
      {"text anchored", TargetSpec::textAnchored(TextAnchor{"Total", Rect(0, 0, 40, 12)}, Rect(30, 40, 60, 20)),
       Rect(30, 40, 60, 20)},
      {"whole window", TargetSpec::window(), Rect(0, 0, 800, 600)},
  };
  make();
  auto control = std::make_shared<FakeWindowControl>(env);
  const Rect pinFrame(500, 400, 200, 100);
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    const PinID id = pinned(PickResult{sourceWindow(7), tried.target, "Pin", std::nullopt, Rect(0, 0, 10, 10)});
    coordinator->bringSourceToFront(id, pinFrame, control);
    env.runUntilIdle();
    ASSERT_FALSE(fakeHiding->onExpandInPlace.calls().empty());
    EXPECT_EQ(fakeHiding->onExpandInPlace.calls().back(), std::make_tuple(id, 7u, tried.expected, pinFrame));
  }
  EXPECT_EQ(control->onBringToFront.callCount(), 0u);
}

TEST_F(PinCoordinatorHidingTest, ExpandingAfterAFrameUsesTheFramesRegion) {
  make();
  const PinID id = pinned();
  auto image = std::make_shared<const PixelImage>(opaque(4, 4));
  runtimes.latest(id)->emit(PinEvent::frame(id, CapturedFrame(image, Rect(12, 14, 190, 90), 1.0, std::nullopt)));
  env.runUntilIdle();

  coordinator->bringSourceToFront(id, Rect(0, 0, 190, 90), std::make_shared<FakeWindowControl>(env));
  env.runUntilIdle();
  ASSERT_EQ(fakeHiding->onExpandInPlace.callCount(), 1u);
  EXPECT_EQ(std::get<2>(fakeHiding->onExpandInPlace.calls()[0]), Rect(12, 14, 190, 90));
}

TEST_F(PinCoordinatorHidingTest, ExpandingWithoutAWindowYetDoesNothing) {
  make();
  const PinID id = pinned();
  PinCoordinatorTestProbe::start(*coordinator, id, *coordinator->spec(id)->capture());
  env.runUntilIdle();
  auto control = std::make_shared<FakeWindowControl>(env);
  coordinator->bringSourceToFront(id, Rect(0, 0, 10, 10), control);
  env.runUntilIdle();
  EXPECT_EQ(fakeHiding->onExpandInPlace.callCount(), 0u);
  EXPECT_EQ(control->onBringToFront.callCount(), 0u);
}

TEST_F(PinCoordinatorHidingTest, WithoutSourceHidingExpandingBringsTheSourceToTheFront) {
  make(false);
  const PinID id = pinned();
  auto control = std::make_shared<FakeWindowControl>(env);
  coordinator->bringSourceToFront(id, Rect(0, 0, 10, 10), control);
  env.runUntilIdle();
  ASSERT_EQ(control->onBringToFront.callCount(), 1u);
  EXPECT_EQ(std::get<0>(control->onBringToFront.calls()[0]).id, 7u);
}

TEST_F(PinCoordinatorHidingTest, RestoringAllHiddenSourcesStoresOnlyFlagsThatChanged) {
  make();
  const PinID hidden = pinned();
  const PinID visible = pinned(regionPick(8));
  coordinator->setAutoHideSource(hidden, true);
  env.runUntilIdle();

  fakeHiding->onRestoreAllHidden.answer({visible, PinID(Uuid::random())});
  std::size_t writes = specsChanges.size();
  runInTest(env, coordinator->restoreAllHiddenSources());
  EXPECT_EQ(specsChanges.size(), writes);
  EXPECT_TRUE(autoHide(hidden));

  fakeHiding->onRestoreAllHidden.answer({hidden, visible});
  runInTest(env, coordinator->restoreAllHiddenSources());
  EXPECT_EQ(specsChanges.size(), writes + 1);
  EXPECT_FALSE(autoHide(hidden));
}

TEST_F(PinCoordinatorHidingTest, TheTakeOverSwitchIsPassedOn) {
  make();
  coordinator->setTakeOverSystemHiding(true);
  coordinator->setTakeOverSystemHiding(false);
  env.runUntilIdle();
  EXPECT_EQ(fakeHiding->onSetTakeOver.calls(), (std::vector<std::tuple<bool>>{{true}, {false}}));
}

TEST_F(PinCoordinatorHidingTest, FreezingClosingAndShuttingDownLetGoOfTheSources) {
  make();
  const PinID frozen = pinned();
  const PinID closed = pinned(regionPick(8));
  ASSERT_TRUE(coordinator->freeze(frozen, opaque(4, 4), Size(4, 4), Date{1}));
  coordinator->close(closed);
  const PinID unknown(Uuid::random());
  coordinator->close(unknown);
  env.runUntilIdle();

  EXPECT_EQ(fakeHiding->onUnbindPin.calls(), (std::vector<std::tuple<PinID>>{{frozen}, {closed}}));
  EXPECT_EQ(keeper->unbound, (std::vector<PinID>{frozen, closed, unknown}));

  runInTest(env, coordinator->shutdown());
  coordinator.reset();
  EXPECT_EQ(fakeHiding->count("restoreAllAndStop"), 1u);
  EXPECT_EQ(keeper->restoreAllCount, 1);
}

}  // namespace
}  // namespace zelvora::testing
