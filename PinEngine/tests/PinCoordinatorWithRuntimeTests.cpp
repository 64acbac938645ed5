// The coordinator with real pin runtimes over fake ports: a pinned region binds its window, goes
// live on the first frame and forwards the cropped frame; closing the pin ends its capture.
#include <gtest/gtest.h>

#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

class PinCoordinatorWithRuntimeTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    windows->show({sourceWindow(1)});
    coordinator = PinCoordinator::make(env, PinCoordinator::Setup{services(), pinStore(), PinRuntime::factory(env),
                                                                  EngineLog(log.log), std::nullopt, std::nullopt, nullptr, nullptr});
    coordinator->readSavedArchive();
    coordinator->onEvent = [this](const PinEvent& event) { events.push_back(event); };
    coordinator->restoreSaved();
    env.runUntilIdle();
  }
};

TEST_F(PinCoordinatorWithRuntimeTest, aPinnedRegionBindsGoesLiveAndShowsItsFrame) {
  const PinSpec made = coordinator->pin(regionPick(1), Point(0, 0));
  env.runUntilIdle();
  ASSERT_EQ(capture->streams().size(), 1u);
  // The region (10, 10, 200, 100) with 96 points around it, within the window.
  EXPECT_EQ(std::get<1>(capture->onStartCapture.calls().at(0)), Rect(0, 0, 306, 206));
  EXPECT_EQ(statesOf(made.id), std::vector<PinState>{PinState::binding});

  auto image = std::make_shared<const PixelImage>(PixelImage(306, 206));
  ASSERT_TRUE(capture->streams()[0]->produce(CapturedFrame(image, Rect(0, 0, 306, 206), 1, std::nullopt)));
  env.runUntilIdle();
  EXPECT_EQ(statesOf(made.id), (std::vector<PinState>{PinState::binding, PinState::live}));
  std::vector<Rect> shown;
  for (const PinEvent& event : events) {
    if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) shown.push_back(frame->frame.region);
  }
  EXPECT_EQ(shown, std::vector<Rect>{Rect(10, 10, 200, 100)});

  coordinator->close(made.id);
  env.runUntilIdle();
  EXPECT_TRUE(capture->streams()[0]->isStopped());
}

}  // namespace
}  // namespace zelvora::testing
