// The coordinator's capture settings reaching real pin runtimes over fake ports: the capture pause
// ends a pin's capture unless the pin alerts on change, and live refresh restarts the capture as a
// live one.
#include <gtest/gtest.h>

#include <functional>

#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

class PinCoordinatorSettingsWithRuntimeTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    windows->show({sourceWindow(1), sourceWindow(2)});
    coordinator = PinCoordinator::make(env, PinCoordinator::Setup{services(), pinStore(), PinRuntime::factory(env),
                                                                  EngineLog(log.log), std::nullopt, std::nullopt, nullptr, nullptr});
    coordinator->readSavedArchive();
    coordinator->restoreSaved();
    env.runUntilIdle();
  }

  std::size_t runningStreams() const {
    std::size_t running = 0;
    for (const auto& stream : capture->streams()) running += stream->isStopped() ? 0 : 1;
    return running;
  }
};

TEST_F(PinCoordinatorSettingsWithRuntimeTest, PausingAllPinsEndsCaptureExceptForPinsThatAlertOnChange) {
  coordinator->pin(regionPick(1), Point(0, 0));  // no alert: its capture is the first stream
  const PinID watching = coordinator->pin(regionPick(2), Point(0, 0)).id;
  coordinator->setChangeAlert(watching, ChangeAlert::onChange());
  env.runUntilIdle();
  ASSERT_EQ(runningStreams(), 2u);

  coordinator->setCapturePaused(true);
  env.runUntilIdle();
  EXPECT_EQ(runningStreams(), 1u);
  const auto streams = capture->streams();
  EXPECT_TRUE(streams[0]->isStopped());

  coordinator->setCapturePaused(false);
  env.runUntilIdle();
  EXPECT_EQ(runningStreams(), 2u);
  EXPECT_EQ(capture->streams().size(), 3u);
}

TEST_F(PinCoordinatorSettingsWithRuntimeTest, AnAlertSwitchedOffInTheTurnOfAPauseOrAHidingEndsTheCapture) {
  struct Case {
    const char* name;
    std::function<void(const PinID&)> stopWanting;
  };
  const std::vector<Case> cases = {
      {"all pins paused", [this](const PinID&) { coordinator->setCapturePaused(true); }},
      {"the pin hidden", [this](const PinID& id) { coordinator->setHiddenPins({id}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PinID pin = coordinator->pin(regionPick(1), Point(0, 0)).id;
    coordinator->setChangeAlert(pin, ChangeAlert::onChange());
    env.runUntilIdle();
    ASSERT_EQ(runningStreams(), 1u);

    coordinator->setChangeAlert(pin, ChangeAlert::off());
    c.stopWanting(pin);
    env.runUntilIdle();
    EXPECT_EQ(runningStreams(), 0u) << "hidden or paused with its alert off";

    coordinator->setCapturePaused(false);
    coordinator->setHiddenPins({});
    coordinator->close(pin);
    env.runUntilIdle();
  }
}

TEST_F(PinCoordinatorSettingsWithRuntimeTest, LiveRefreshRestartsTheCaptureAsALiveOne) {
  const PinID pin = coordinator->pin(regionPick(1), Point(0, 0)).id;
  env.runUntilIdle();
  ASSERT_EQ(capture->onStartCapture.callCount(), 1u);
  EXPECT_EQ(std::get<2>(capture->onStartCapture.calls()[0]), RefreshMode::periodic);

  coordinator->setRefresh(pin, RefreshMode::live);
  env.runUntilIdle();

  ASSERT_EQ(capture->onStartCapture.callCount(), 2u);
  EXPECT_EQ(std::get<2>(capture->onStartCapture.calls()[1]), RefreshMode::live);
  EXPECT_TRUE(capture->streams()[0]->isStopped());
  EXPECT_EQ(runningStreams(), 1u);
}

}  // namespace
}  // namespace zelvora::testing
