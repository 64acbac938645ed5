// A frozen pin end to end over the simulated desktop: real capture, real pin runtimes and the
// real pin and frozen-image stores. The image a live pin shows is frozen, the coordinator is
// dropped and made again from the stores, and the same image comes back.
#include <gtest/gtest.h>

#include <unistd.h>

// g++ 12 takes asio's recycling allocator of the fake element tree's coroutine frames for a
// mismatched delete; each frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <filesystem>
#include <memory>

#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/tests/CaptureFixture.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

PixelImage filled(int width, int height, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (int x = 0; x < width; ++x) {
      row[x * 4] = blue, row[x * 4 + 1] = green, row[x * 4 + 2] = red, row[x * 4 + 3] = 255;
    }
  }
  return image;
}

class FrozenPinOverSimTest : public testing::CaptureFixture {
 protected:
  FrozenPinOverSimTest() {
    source = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 400, 300}, .title = "Doc"});
    PixelImage pixels = filled(400, 300, 0x20, 0x40, 0x80);
    // A mark inside the pinned region, so the frozen image is more than one colour.
    for (int y = 30; y < 40; ++y) {
      for (int x = 20; x < 60; ++x) pixels.row(y)[x * 4] = 0xF0;
    }
    sim.draw(source, std::move(pixels));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }

  ~FrozenPinOverSimTest() override {
    drop();
    std::filesystem::remove_all(folder);
  }

  // A coordinator over the stores in the test's folder, restored as the shell does at launch.
  void launch() {
    EngineServices services(std::shared_ptr<WindowDirectory>(std::shared_ptr<void>(), &directory), elements, provider);
    coordinator = PinCoordinator::make(env, PinCoordinator::Setup{services, PinStore(folder / "pins.json", clock.clock()),
                                                                  PinRuntime::factory(env), EngineLog(log.log),
                                                                  std::nullopt, std::nullopt, nullptr, nullptr});
    coordinator->readSavedArchive();
    coordinator->onEvent = [this](const PinEvent& event) {
      if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) lastFrame = frame->frame;
    };
    coordinator->restoreSaved();
    env.runUntilIdle();
  }

  void drop() {
    if (!coordinator) return;
    ASSERT_TRUE(testing::runInTest(env, coordinator->shutdown()));
    coordinator.reset();
    env.runUntilIdle();
  }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("FrozenPinOverSim-" + std::to_string(::getpid()));
  testing::ManualWallClock clock;
  testing::CapturedLog log;
  std::shared_ptr<testing::FakeElementTree> elements = std::make_shared<testing::FakeElementTree>(env);
  std::shared_ptr<ScreenCaptureProvider> provider = ScreenCaptureProvider::create(services, sim);
  std::shared_ptr<PinCoordinator> coordinator;
  std::optional<CapturedFrame> lastFrame;
  desktop::WindowNumber source = 0;
};

TEST_F(FrozenPinOverSimTest, AFrozenLivePinComesBackWithTheSameImageAfterARestart) {
  launch();
  const AppWindow window = appWindow(source);
  const PickResult pick{window, TargetSpec::fixedRegion(Rect(10, 20, 100, 50)), "Doc region", std::nullopt,
                        Rect(110, 220, 100, 50)};
  const PinID id = coordinator->pin(pick, Point(0, 0)).id;
  coordinator->setRefresh(id, RefreshMode::live);
  env.advance(2s);
  ASSERT_TRUE(lastFrame) << "the pin shows no frame";
  ASSERT_EQ(lastFrame->region, Rect(10, 20, 100, 50));
  const ImageRef shown = lastFrame->makeImage();
  ASSERT_TRUE(shown);
  // The window's own pixels, the mark included, at the display's scale of 2.
  ASSERT_EQ(shown->width(), 200u);
  const auto markRow = shown->row(25);
  EXPECT_EQ(markRow[30 * 4], 0xF0);
  EXPECT_EQ(shown->row(0)[0], 0x20);

  auto frozen = coordinator->freeze(id, *shown, Size(100, 50), Date{800000000});
  ASSERT_TRUE(frozen && frozen->has_value());
  const auto stored = coordinator->frozenPNGData(id);
  ASSERT_TRUE(stored);
  env.advance(2s);

  drop();
  launch();

  const std::optional<PinSpec> restored = coordinator->spec(id);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->frozen, (FrozenSnapshot{Size(100, 50), Date{800000000}}));
  EXPECT_EQ(coordinator->frozenPNGData(id), stored);
  const std::optional<PixelImage> image = coordinator->frozenImage(id);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->samePixels(*shown));
  // Restored frozen: nothing captures it.
  lastFrame.reset();
  env.advance(2s);
  EXPECT_FALSE(lastFrame);
  EXPECT_FALSE(coordinator->hasCapturePins());
}

}  // namespace
}  // namespace zelvora
