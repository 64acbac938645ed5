#include <gtest/gtest.h>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

class PinCoordinatorLifecycleTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
    env.runUntilIdle();
    specsChanges.clear();
  }
};

TEST_F(PinCoordinatorLifecycleTest, TwoPicksMakeTwoPinsInOrderWithNewPinDefaults) {
  coordinator->setNewPinDefaults(NewPinDefaults{false, Opacity::medium});
  const PinSpec first = coordinator->pin(regionPick(1), Point(40, 50));
  const PinSpec second = coordinator->pin(regionPick(1), Point(40, 50));
  env.runUntilIdle();

  EXPECT_NE(first.id, second.id);
  EXPECT_EQ(idsOf(coordinator->allSpecs()), (std::vector<PinID>{first.id, second.id}));
  for (const PinSpec& made : {first, second}) {
    EXPECT_EQ(made.version, 2);
    EXPECT_EQ(made.title, "Editor region");
    EXPECT_EQ(made.display.origin(), Point(40, 50));
    EXPECT_EQ(made.display.zoom(), 1.0);
    EXPECT_EQ(rawValue(made.display.opacity), 0.7);
    EXPECT_FALSE(made.display.keepOnTop);
    EXPECT_FALSE(made.display.clickThrough);
    EXPECT_FALSE(made.deckID.has_value());
    EXPECT_FALSE(made.isFrozen());
    ASSERT_NE(made.capture(), nullptr);
    EXPECT_EQ(made.capture()->refresh, RefreshMode::periodic);
    EXPECT_EQ(made.capture()->alert, ChangeAlert::off());
    EXPECT_FALSE(made.capture()->autoHideSource);
    EXPECT_FALSE(made.capture()->followsContent);
    EXPECT_EQ(made.capture()->source.lastWindowID, 1u);
    // The runtime knows the picked window from the start.
    auto runtime = runtimes.latest(made.id);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->setup.window, sourceWindow(1));
    EXPECT_EQ(runtime->calls, std::vector<std::string>{"start"});
  }
  ASSERT_EQ(specsChanges.size(), 2u);
  EXPECT_EQ(idsOf(pinStore().load().value()), (std::vector<PinID>{first.id, second.id}));
}

TEST_F(PinCoordinatorLifecycleTest, UpdateEditsOnlyKnownPinsAndSavesOnce) {
  const PinSpec made = coordinator->pin(regionPick(1), Point(0, 0));
  specsChanges.clear();

  coordinator->update(PinID(Uuid::random()), [](PinSpec& spec) { spec.title = "never"; });
  EXPECT_TRUE(specsChanges.empty());

  coordinator->update(made.id, [](PinSpec& spec) { spec.title = "Renamed"; });
  ASSERT_EQ(specsChanges.size(), 1u);
  ASSERT_EQ(specsChanges[0].size(), 1u);
  EXPECT_EQ(specsChanges[0][0].title, "Renamed");
  EXPECT_EQ(pinStore().load().value()[0].title, "Renamed");
  // The runtime is not told about an edit of the stored spec.
  env.runUntilIdle();
  EXPECT_EQ(runtimes.latest(made.id)->calls, std::vector<std::string>{"start"});
}

TEST_F(PinCoordinatorLifecycleTest, ClosingAnUnknownPinStillReportsTheUnchangedList) {
  const PinSpec made = coordinator->pin(regionPick(1), Point(0, 0));
  specsChanges.clear();

  coordinator->close(PinID(Uuid::random()));

  ASSERT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(idsOf(specsChanges[0]), std::vector<PinID>{made.id});
}

TEST_F(PinCoordinatorLifecycleTest, ClosingAPinStopsItsRuntimeAndDropsItsLaterEvents) {
  const PinSpec made = coordinator->pin(regionPick(1), Point(0, 0));
  env.runUntilIdle();
  auto runtime = runtimes.latest(made.id);

  runtime->emitState(PinState::binding);
  coordinator->close(made.id);
  runtime->emitState(PinState::live);
  env.runUntilIdle();

  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(runtime->wasStopped());
  EXPECT_TRUE(coordinator->allSpecs().empty());
  EXPECT_TRUE(pinStore().load().value().empty());
}

TEST_F(PinCoordinatorLifecycleTest, RelocateStartsAFreshRuntimeWithoutWindowAndDropsTheOldOne) {
  const PinSpec made = coordinator->pin(elementPick(1, ElementHandle{7}), Point(0, 0));
  env.runUntilIdle();
  auto old = runtimes.latest(made.id);

  coordinator->relocate(made.id);
  old->emitState(PinState::live);
  env.runUntilIdle();

  ASSERT_EQ(runtimes.of(made.id).size(), 2u);
  auto fresh = runtimes.latest(made.id);
  EXPECT_TRUE(old->wasStopped());
  EXPECT_FALSE(fresh->setup.window.has_value());
  EXPECT_FALSE(fresh->setup.handle.has_value());
  EXPECT_EQ(fresh->calls, std::vector<std::string>{"start"});
  fresh->emitState(PinState::searching);
  env.runUntilIdle();
  EXPECT_EQ(statesOf(made.id), std::vector<PinState>{PinState::searching});
}

TEST_F(PinCoordinatorLifecycleTest, RelocateIgnoresPinsWithoutARunningCapture) {
  PinSpec frozen = coordinator->pin(regionPick(1), Point(0, 0));
  frozen.id = PinID(Uuid::random());
  frozen.frozen = FrozenSnapshot{Size(200, 100), Date{1}};
  coordinator->registerSpec(frozen);
  const std::size_t made = runtimes.made.size();

  coordinator->relocate(frozen.id);
  coordinator->relocate(PinID(Uuid::random()));
  env.runUntilIdle();

  EXPECT_EQ(runtimes.made.size(), made);
}

TEST_F(PinCoordinatorLifecycleTest, BringSourceToFrontRaisesTheWindowTheRuntimeIsBoundTo) {
  auto control = std::make_shared<FakeWindowControl>(env);
  const PinSpec made = coordinator->pin(regionPick(1), Point(0, 0));
  coordinator->relocate(made.id);
  env.runUntilIdle();

  // Searching for its window again, not bound yet: nothing to raise.
  coordinator->bringSourceToFront(made.id, std::nullopt, control);
  env.runUntilIdle();
  EXPECT_EQ(control->onBringToFront.callCount(), 0u);

  runtimes.latest(made.id)->boundWindow = sourceWindow(1);
  coordinator->bringSourceToFront(made.id, std::nullopt, control);
  env.runUntilIdle();
  ASSERT_EQ(control->onBringToFront.callCount(), 1u);
  EXPECT_EQ(std::get<0>(control->onBringToFront.calls()[0]), sourceWindow(1));
}

TEST_F(PinCoordinatorLifecycleTest, ClosingAFrozenPinKeepsItsImageWhileTheArchiveWriteIsOwed) {
  PixelImage image(4, 4);
  for (const bool writeFails : {true, false}) {
    PinSpec frozen = coordinator->pin(regionPick(1), Point(0, 0));
    frozen.id = PinID(Uuid::random());
    frozen.frozen = FrozenSnapshot{Size(4, 4), Date{1}};
    coordinator->registerSpec(frozen);
    ASSERT_TRUE(coordinator->frozenSnapshots().save(image, frozen.id));
    {
      std::optional<FileSizeLimit> full;
      if (writeFails) full.emplace(64);
      coordinator->close(frozen.id);
    }
    EXPECT_EQ(coordinator->frozenSnapshots().exists(frozen.id), writeFails) << "write fails: " << writeFails;
  }
}

TEST_F(PinCoordinatorLifecycleTest, ShutdownTriesAnOwedWriteOnceStopsEveryRuntimeAndPublishesNothing) {
  const PinSpec first = coordinator->pin(regionPick(1), Point(0, 0));
  const PinSpec second = coordinator->pin(regionPick(2), Point(0, 0));
  {
    FileSizeLimit full(64);
    coordinator->update(first.id, [](PinSpec& spec) { spec.title = "Owed"; });
  }
  env.runUntilIdle();
  specsChanges.clear();
  persistErrors.clear();

  EXPECT_TRUE(runInTest(env, coordinator->shutdown()));

  EXPECT_TRUE(specsChanges.empty());
  EXPECT_TRUE(persistErrors.empty());
  EXPECT_EQ(pinStore().load().value()[0].title, "Owed");
  EXPECT_TRUE(runtimes.latest(first.id)->wasStopped());
  EXPECT_TRUE(runtimes.latest(second.id)->wasStopped());
  // The retry loop was cancelled: nothing more happens later.
  env.advance(std::chrono::seconds(20));
  EXPECT_TRUE(specsChanges.empty());
}

}  // namespace
}  // namespace zelvora::testing
