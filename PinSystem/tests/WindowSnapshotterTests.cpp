// Single-window screenshots over the simulated desktop and its capture service.
#include "PinSystem/WindowSnapshotter.hpp"
#include "PinSystem/tests/CaptureFakes.hpp"
#include "PinSystem/tests/CaptureFixture.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

class WindowSnapshotterTest : public testing::CaptureFixture {
 protected:
  WindowSnapshotterTest() {
    window = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 400, 300}});
    sim.draw(window, *testing::greyPicture(800, 600, 120));
  }

  ImageRef shoot(WindowSnapshotter& snapshotter, Rect region) {
    auto image = await(snapshotter.capture(region));
    EXPECT_TRUE(image.has_value()) << "the screenshot did not finish";
    return image ? *image : nullptr;
  }

  desktop::WindowNumber window = 0;
};

TEST_F(WindowSnapshotterTest, AScreenshotShowsTheRegionAtTheWindowsScaleEvenWhenCovered) {
  sim.openWindow({.owner = kOtherPID, .bounds = {0, 0, 1920, 1080}});
  WindowSnapshotter snapshotter(capture, window);
  auto image = shoot(snapshotter, {10, 20, 100, 50});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 200u);
  EXPECT_EQ(image->height(), 100u);
  EXPECT_EQ(image->row(50)[0], 120) << "the window's own pixels, not the window in front";
  const auto configuration = capture.screenshotConfigurations().back();
  EXPECT_EQ(configuration.sourceRect, Rect(10, 20, 100, 50));
  EXPECT_FALSE(configuration.showsCursor);
  EXPECT_TRUE(configuration.ignoresShadows);
  EXPECT_EQ(configuration.pixelFormat, desktop::PixelFormat::bgra);
}

TEST_F(WindowSnapshotterTest, ThePixelSizeIsTheRegionAtTheScaleTruncatedAndAtLeastOne) {
  struct Case {
    Rect region;
    double scale;
    std::pair<int, int> pixels;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0.4, 0.4}, 2, {1, 1}},
      {{0, 0, 100.7, 50.2}, 2, {201, 100}},
      {{0, 0, 100.7, 50.2}, 1, {100, 50}},
      {{0, 0, 0, 10}, 2, {1, 20}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowSnapshotter::pixelSize(c.region, c.scale), c.pixels) << c.region.width() << " x " << c.region.height();
  }
  WindowSnapshotter snapshotter(capture, window);
  ASSERT_TRUE(shoot(snapshotter, {0, 0, 0.4, 0.4}));
  const auto configuration = capture.screenshotConfigurations().back();
  EXPECT_EQ(configuration.width, 1);
  EXPECT_EQ(configuration.height, 1);
}

TEST_F(WindowSnapshotterTest, TheShareableContentIsReadOnlyWithoutACachedFilter) {
  WindowSnapshotter snapshotter(capture, window);
  ASSERT_TRUE(shoot(snapshotter, {0, 0, 100, 100}));
  ASSERT_TRUE(shoot(snapshotter, {0, 0, 100, 100}));
  EXPECT_EQ(capture.shareableContentRequests(), 1u);

  capture.failScreenshots(true);
  EXPECT_FALSE(shoot(snapshotter, {0, 0, 100, 100}));
  capture.failScreenshots(false);
  ASSERT_TRUE(shoot(snapshotter, {0, 0, 100, 100}));
  EXPECT_EQ(capture.shareableContentRequests(), 2u) << "a failed screenshot dropped the filter";

  snapshotter.resetFilter();  // the engine saw the window move
  ASSERT_TRUE(shoot(snapshotter, {0, 0, 100, 100}));
  EXPECT_EQ(capture.shareableContentRequests(), 3u);
  EXPECT_EQ(capture.screenshotRequests(), 5u);
}

TEST_F(WindowSnapshotterTest, AWindowMissingFromTheShareableContentGivesNoImageAndCachesNothing) {
  WindowSnapshotter snapshotter(capture, window);
  capture.leaveOutOfShareableContent(window, true);
  EXPECT_FALSE(shoot(snapshotter, {0, 0, 100, 100}));
  EXPECT_FALSE(shoot(snapshotter, {0, 0, 100, 100}));
  EXPECT_EQ(capture.shareableContentRequests(), 2u) << "nothing was cached";
  EXPECT_EQ(capture.screenshotRequests(), 0u);

  capture.leaveOutOfShareableContent(window, false);
  capture.failShareableContent(true);
  EXPECT_FALSE(shoot(snapshotter, {0, 0, 100, 100}));
  capture.failShareableContent(false);
  EXPECT_TRUE(shoot(snapshotter, {0, 0, 100, 100}));
}

TEST_F(WindowSnapshotterTest, ASlowScreenshotAnswersOnTheClock) {
  WindowSnapshotter snapshotter(capture, window);
  capture.setScreenshotDelay(3s);
  auto image = std::make_shared<ImageRef>();
  runtime::TaskBody body = [&snapshotter, image]() -> runtime::Async<void> {
    *image = co_await snapshotter.capture({0, 0, 100, 100});
  };
  runtime::spawn(env, env.mainActor(), "slow shot", std::move(body));
  env.advance(2900ms);
  EXPECT_FALSE(*image);
  env.advance(100ms);
  EXPECT_TRUE(*image);
}

TEST_F(WindowSnapshotterTest, TheLiveEnginesWindowSnapshotsTakeScreenshots) {
  auto dependencies = WindowCapture::Dependencies::live(services, window);
  auto image = await(dependencies.captureWindowSnapshot({0, 0, 50, 50}, false));
  ASSERT_TRUE(image && *image);
  EXPECT_EQ((*image)->width(), 100u);
  await(dependencies.captureWindowSnapshot({0, 0, 50, 50}, true));
  EXPECT_EQ(capture.shareableContentRequests(), 2u) << "a reset filter is built again";
}

}  // namespace
}  // namespace zelvora
