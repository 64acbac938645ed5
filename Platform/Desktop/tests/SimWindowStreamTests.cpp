#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kSource = 501;

// What one sample showed: its attachment and, for samples with a picture, the picture itself.
struct Seen {
  std::optional<FrameInfo> info;
  std::shared_ptr<const PixelImage> picture;
  std::size_t bytesPerRow = 0;
};

struct Recorder : StreamOutput {
  void didOutputSampleBuffer(DisplayStream&, const SampleBuffer& buffer, StreamOutputType) override {
    Seen seen;
    if (buffer.attachments && !buffer.attachments->empty()) seen.info = buffer.attachments->front();
    if (buffer.imageBuffer) {
      seen.picture = buffer.imageBuffer->surface();
      seen.bytesPerRow = buffer.imageBuffer->bytesPerRow();
    }
    samples.push_back(std::move(seen));
  }
  std::vector<Seen> samples;
};

PixelImage filled(std::size_t width, std::size_t height, std::uint8_t blue) {
  PixelImage image(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (std::size_t x = 0; x < width; ++x) {
      row[x * 4] = blue;
      row[x * 4 + 3] = 255;
    }
  }
  return image;
}

class SimWindowStreamTest : public ::testing::Test {
 protected:
  SimWindowStreamTest() {
    sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 2});
    sim.addApp({.pid = kSource, .bundleID = "com.example.source", .name = "Source"});
    sim.addApp({.pid = 600, .bundleID = "com.example.cover", .name = "Cover"});
    window = sim.openWindow({.owner = kSource, .bounds = {100, 100, 200, 100}});
    sim.draw(window, filled(400, 200, 10));
  }

  template <class T>
  T await(runtime::Async<T> operation) {
    auto result = std::make_shared<std::optional<T>>();
    runtime::TaskBody body = [result, op = std::move(operation)]() mutable -> runtime::Async<void> {
      result->emplace(co_await std::move(op));
    };
    runtime::spawn(env, env.mainActor(), "test", std::move(body));
    env.runUntilIdle();
    EXPECT_TRUE(result->has_value());
    return std::move(**result);
  }

  static StreamConfiguration configured(Rect source, int width, int height) {
    StreamConfiguration configuration;
    configuration.minimumFrameInterval = 1s;
    configuration.sourceRect = source;
    configuration.width = width;
    configuration.height = height;
    configuration.showsCursor = false;
    configuration.ignoresShadowsOfSingleWindow = true;
    return configuration;
  }

  std::shared_ptr<SimDisplayStream> startStream(StreamConfiguration configuration, WindowNumber shown = 0) {
    auto content = await(capture.shareableContent({}));
    const auto target = shown == 0 ? window : shown;
    const ShareableWindow* found = nullptr;
    for (const auto& candidate : content->windows) {
      if (candidate.windowID == target) found = &candidate;
    }
    EXPECT_NE(found, nullptr);
    auto filter = capture.makeWindowFilter(*found);
    auto made = capture.makeWindowStream(*filter, std::move(configuration), {});
    EXPECT_TRUE(made);
    auto stream = capture.streams().back();
    EXPECT_TRUE(stream->addStreamOutput(recorder, StreamOutputType::screen, env.makeSerial("zelvora.stage-stream")));
    EXPECT_TRUE(await(stream->startCapture()));
    return stream;
  }

  std::vector<Rect> onScreenBadges() {
    std::vector<Rect> badges;
    const auto listed = sim.copyWindowList(WindowListOption::onScreenOnly, 0);
    for (const auto& entry : *listed) {
      if (entry.ownerPID == kSource && entry.number != static_cast<std::int64_t>(window)) badges.push_back(*entry.bounds);
    }
    return badges;
  }

  runtime::TestEnv env;
  Sim sim{1};
  SimScreenCapture capture{sim, env};
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  WindowNumber window = 0;
};

TEST_F(SimWindowStreamTest, ShowsTheWindowsOwnPixelsWhereverItStandsAtTheConfiguredInterval) {
  auto stream = startStream(configured({20, 10, 100, 50}, 200, 100));
  EXPECT_EQ(stream->windowFilter()->windowID, window);
  env.advance(999ms);
  EXPECT_EQ(recorder->samples.size(), 0u);
  env.advance(1ms);
  EXPECT_EQ(recorder->samples.size(), 1u);
  env.advance(1s);

  // Covered by another application's window, then moved off every display.
  const auto cover = sim.openWindow({.owner = 600, .bounds = {0, 0, 1920, 1080}});
  sim.draw(cover, filled(10, 10, 200));
  env.advance(1s);
  sim.setBounds(window, {5000, 5000, 200, 100});
  env.advance(1s);
  ASSERT_EQ(recorder->samples.size(), 4u);
  for (const auto& seen : recorder->samples) {
    ASSERT_TRUE(seen.picture);
    EXPECT_EQ(seen.picture->width(), 200u);
    EXPECT_EQ(seen.picture->height(), 100u);
    EXPECT_GT(seen.bytesPerRow, 200u * 4) << "padded rows, as a capture surface has";
    EXPECT_EQ(seen.picture->row(50)[100 * 4], 10) << "the window's own pixel, not the cover's";
    EXPECT_EQ(seen.info->status, FrameStatus::complete);
    EXPECT_FALSE(seen.info->screenRect);
  }

  EXPECT_TRUE(await(stream->stopCapture()));
  env.advance(5s);
  EXPECT_EQ(recorder->samples.size(), 4u);
}

TEST_F(SimWindowStreamTest, FramesKeepTheOldSizeForTheSetNumberOfFramesAfterAnUpdate) {
  capture.setFramesUnderOldConfiguration(2);
  auto stream = startStream(configured({0, 0, 100, 50}, 200, 100));
  EXPECT_TRUE(await(stream->updateConfiguration(configured({0, 0, 200, 50}, 400, 100))));
  for (int tick = 0; tick < 3; ++tick) env.advance(1s);
  ASSERT_EQ(recorder->samples.size(), 3u);
  std::vector<std::size_t> widths;
  for (const auto& seen : recorder->samples) widths.push_back(seen.picture->width());
  EXPECT_EQ(widths, (std::vector<std::size_t>{200, 200, 400}));
  EXPECT_EQ(await(stream->updateContentFilter(stream->filter())).error(), ScreenCaptureError::invalidParameters)
      << "a window stream has no display filter";
}

TEST_F(SimWindowStreamTest, DirtyRectanglesComeFromDrawingIntoTheWindow) {
  startStream(configured({0, 0, 200, 100}, 400, 200));
  env.advance(1s);
  env.advance(1s);
  auto changed = sim.pixels(window).value();
  for (std::size_t y = 20; y < 30; ++y) {
    for (std::size_t x = 40; x < 100; ++x) changed.row(y)[x * 4 + 1] = 99;
  }
  sim.draw(window, changed);
  env.advance(1s);
  ASSERT_EQ(recorder->samples.size(), 3u);
  const auto rects = [&](std::size_t index) { return std::get<DirtyRectArray>(*recorder->samples[index].info->dirtyRects); };
  EXPECT_EQ(rects(0), (DirtyRectArray{Rect(0, 0, 400, 200)})) << "the first frame is new everywhere";
  EXPECT_EQ(rects(1), DirtyRectArray{}) << "nothing drawn";
  EXPECT_EQ(rects(2), (DirtyRectArray{Rect(40, 20, 60, 10)})) << "window and frame share one scale here";
}

TEST_F(SimWindowStreamTest, DirtyRectangleFormsAndIncompleteFrames) {
  const DirtyRectArray given{Rect(20, 10, 40, 20), std::nullopt};
  struct Case {
    const char* name;
    SimDirtyRectsForm form;
    std::optional<std::int64_t> status;
    std::optional<DirtyRectsAttachment> expected;
  };
  const std::vector<Case> cases{
      {"absent", SimDirtyRectsForm::absent, FrameStatus::complete, std::nullopt},
      {"empty", SimDirtyRectsForm::empty, FrameStatus::complete, DirtyRectArray{}},
      {"unreadable", SimDirtyRectsForm::unreadable, FrameStatus::complete, UnreadableDirtyRects{}},
      {"given", SimDirtyRectsForm::given, FrameStatus::complete, given},
      {"idle frame", SimDirtyRectsForm::given, FrameStatus::idle, std::nullopt},
      {"blank frame", SimDirtyRectsForm::given, FrameStatus::blank, std::nullopt},
  };
  auto stream = startStream(configured({0, 0, 200, 100}, 400, 200));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    capture.setDirtyRects(c.form, given);
    capture.setFrameStatus(c.status);
    env.advance(1s);
    const auto& info = recorder->samples.back().info;
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, c.status);
    EXPECT_EQ(info->dirtyRects, c.expected);
  }
}

TEST_F(SimWindowStreamTest, OnlyExistingWindowsCanBeStreamed) {
  const auto gone = capture.makeWindowFilter({window, {100, 100, 200, 100}, kSource, true});
  sim.closeWindow(window);
  EXPECT_EQ(capture.makeWindowStream(*gone, configured({0, 0, 10, 10}, 20, 20), {}).error(),
            ScreenCaptureError::invalidParameters);
}

TEST_F(SimWindowStreamTest, TheSharingBadgeStaysWhileAStreamRunsAndForTheLingerAfter) {
  capture.setSharingBadgeLinger(300ms);
  EXPECT_TRUE(onScreenBadges().empty());
  auto first = startStream(configured({0, 0, 100, 50}, 200, 100));
  const auto badges = onScreenBadges();
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges[0].width(), kSimSharingBadgeWidth);
  EXPECT_EQ(badges[0].height(), kSimSharingBadgeHeight);
  EXPECT_TRUE(capture.sharingBadge(kSource));

  // A second stream of the same process shares the badge; the badge outlives only the last one.
  auto second = startStream(configured({0, 0, 100, 50}, 200, 100));
  EXPECT_EQ(onScreenBadges().size(), 1u);
  await(first->stopCapture());
  env.advance(1s);
  EXPECT_EQ(onScreenBadges().size(), 1u);
  EXPECT_TRUE(capture.stopBySystem(*second, ScreenCaptureError::stoppedBySystem));
  env.advance(299ms);
  EXPECT_EQ(onScreenBadges().size(), 1u) << "lingers after the stop";
  env.advance(1ms);
  EXPECT_TRUE(onScreenBadges().empty());
  EXPECT_FALSE(capture.sharingBadge(kSource));

  // A stream that starts within the linger keeps the badge that is still there.
  auto third = startStream(configured({0, 0, 100, 50}, 200, 100));
  await(third->stopCapture());
  env.advance(200ms);
  auto fourth = startStream(configured({0, 0, 100, 50}, 200, 100));
  env.advance(1s);
  EXPECT_EQ(onScreenBadges().size(), 1u);
  await(fourth->stopCapture());
  env.advance(300ms);
  EXPECT_TRUE(onScreenBadges().empty());
}

TEST_F(SimWindowStreamTest, WithoutLingerTheBadgeGoesWithTheStream) {
  auto stream = startStream(configured({0, 0, 100, 50}, 200, 100));
  EXPECT_EQ(onScreenBadges().size(), 1u);
  await(stream->stopCapture());
  EXPECT_TRUE(onScreenBadges().empty());
}

}  // namespace
}  // namespace zelvora::desktop
