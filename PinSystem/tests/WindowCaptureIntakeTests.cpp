// Display frames reaching a live engine: which are labelled with which region, which are dropped,
// and what they say about the source's visibility.
#include <gtest/gtest.h>

#include <chrono>

#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/tests/CaptureFakes.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeCaptureWorld;
using testing::greyPicture;
using testing::runInTest;
using testing::StandInDisplayStream;
using Outcome = WindowCapture::DisplayFrameOutcome;

// A window at (2000, 100) on a display at (1920, 0) of scale 2, captured at (0, 0, 50, 50).
class WindowCaptureIntakeTest : public ::testing::Test {
 protected:
  WindowCaptureIntakeTest() {
    services.env = &env;
    world->displayFrame = Rect(1920, 0, 1920, 1080);
    world->info = window;
    auto onFinish = [this](std::uint32_t, const WindowCapture*) { ++finishes; };
    engine = std::make_shared<WindowCapture>(services, window, testing::fakeDependencies(env, world), 3, onFinish);
    subscription = std::make_shared<CaptureSubscription>(engine);
    EXPECT_TRUE(engine->join(*subscription, {0, 0, 50, 50}));
    EXPECT_TRUE(runInTest(env, engine->ensureStarted()).value());
    EXPECT_TRUE(runInTest(env, engine->applyRegionChange()).value());
    handle = world->handles.front();
    handle->wrapped = &stream;
  }

  ~WindowCaptureIntakeTest() override { runInTest(env, subscription->stop()); }

  // One frame of the active stream, captured now.
  Outcome offer(std::shared_ptr<PixelImage> picture, std::optional<Rect> screenRect = Rect(80, 100, 50, 50),
                bool fromActiveStream = true, std::optional<runtime::Instant> capturedAt = std::nullopt) {
    const auto matches = [fromActiveStream](const DisplayStreamHandle&) { return fromActiveStream; };
    const auto access = [&picture](const WindowCapture::FrameBody& body) {
      const std::shared_ptr<const PixelImage> surface = picture;
      const auto surfaceOf = [surface] { return surface; };
      return body(picture->bytes().data(), picture->bytesPerRow(), static_cast<int>(picture->width()),
                  static_cast<int>(picture->height()), surfaceOf);
    };
    return engine->processDisplayFrame(screenRect, capturedAt.value_or(env.now()), matches, access);
  }

  // A sample buffer as the capture service hands it over.
  void deliver(desktop::SampleBuffer buffer, desktop::DisplayStream* from = nullptr) {
    engine->didOutputSampleBuffer(from ? *from : stream, buffer, desktop::StreamOutputType::screen);
    env.runUntilIdle();
  }

  desktop::SampleBuffer sample(std::shared_ptr<PixelImage> picture, runtime::Duration age = 0ms) {
    desktop::SampleBuffer buffer;
    buffer.attachments = std::vector<desktop::FrameInfo>{{desktop::FrameStatus::complete, Rect(80, 100, 50, 50)}};
    buffer.presentationTime = env.hostNow() - age;
    buffer.imageBuffer = std::make_shared<desktop::PixelBuffer>(std::move(picture));
    return buffer;
  }

  // The newest value waiting in a channel, if any; a read that would wait is given up.
  template <class T>
  std::optional<T> waiting(const runtime::Channel<T>& channel) {
    auto answer = std::make_shared<std::optional<T>>();
    runtime::TaskBody body = [answer, channel]() -> runtime::Async<void> {
      auto read = co_await channel.next();
      if (read) answer->emplace(std::move(*read));
    };
    auto task = runtime::spawn(env, env.mainActor(), "read", std::move(body));
    env.runUntilIdle();
    task.cancel();
    env.runUntilIdle();
    return *answer;
  }
  std::optional<CapturedFrame> newestFrame() { return waiting(subscription->frames()); }
  std::optional<SourceVisibility> newestVisibility() { return waiting(subscription->sourceVisibility()); }

  const AppWindow window{42, 501, "com.example.source", "Source", "Doc", {2000, 100, 400, 300}, true};
  runtime::TestEnv env;
  std::shared_ptr<FakeCaptureWorld> world = std::make_shared<FakeCaptureWorld>();
  CaptureServices services;
  std::shared_ptr<WindowCapture> engine;
  std::shared_ptr<CaptureSubscription> subscription;
  std::shared_ptr<testing::FakeDisplayStreamHandle> handle;
  testing::StandInDisplayStream stream;
  int finishes = 0;
};

TEST_F(WindowCaptureIntakeTest, FramesAreLabelledWithTheRegionTheirGeometryShows) {
  EXPECT_EQ(engine->recentGeometry().back().sourceRect, Rect(80, 100, 50, 50));
  std::uint8_t grey = 0;
  for (const Rect screenRect : {Rect(80, 100, 50, 50), Rect(2000, 100, 50, 50), Rect(81.5, 98.5, 50, 50)}) {
    grey += 0x20;
    EXPECT_EQ(offer(greyPicture(100, 100, grey), screenRect), Outcome::delivered);
    const auto frame = newestFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->region, Rect(0, 0, 50, 50));
  }
  EXPECT_EQ(offer(greyPicture(100, 100, 0x90), Rect(83, 100, 50, 50)), Outcome::dropped) << "more than 2 points off";
  EXPECT_EQ(offer(greyPicture(100, 100, 0xA0), std::nullopt), Outcome::delivered) << "no rectangle: the newest geometry";

  // A frame still made under the previous configuration shows the previous region.
  runInTest(env, subscription->update({0, 0, 60, 50}));
  EXPECT_EQ(offer(greyPicture(100, 100, 0xB0)), Outcome::delivered);
  EXPECT_EQ(newestFrame()->region, Rect(0, 0, 50, 50));
  EXPECT_EQ(offer(greyPicture(120, 100, 0xC0), Rect(80, 100, 60, 50)), Outcome::delivered);
  EXPECT_EQ(newestFrame()->region, Rect(0, 0, 60, 50));
  for (double width : {70.0, 80.0, 90.0, 100.0}) runInTest(env, subscription->update({0, 0, width, 50}));
  EXPECT_EQ(engine->recentGeometry().size(), 4u);
  EXPECT_EQ(offer(greyPicture(100, 100, 0xD0)), Outcome::dropped) << "forgotten after four more changes";
}

TEST_F(WindowCaptureIntakeTest, StaleUnmatchedAndUnusableFramesAreDropped) {
  struct Case {
    const char* name;
    std::function<void(desktop::SampleBuffer&)> spoil;
  };
  const std::vector<Case> cases = {
      {"status idle", [](desktop::SampleBuffer& b) { (*b.attachments)[0].status = desktop::FrameStatus::idle; }},
      {"status blank", [](desktop::SampleBuffer& b) { (*b.attachments)[0].status = desktop::FrameStatus::blank; }},
      {"no status", [](desktop::SampleBuffer& b) { (*b.attachments)[0].status.reset(); }},
      {"no attachments", [](desktop::SampleBuffer& b) { b.attachments.reset(); }},
      {"an empty attachment array", [](desktop::SampleBuffer& b) { b.attachments->clear(); }},
      {"no image buffer", [](desktop::SampleBuffer& b) { b.imageBuffer.reset(); }},
      {"no presentation time", [](desktop::SampleBuffer& b) { b.presentationTime.reset(); }},
      {"presented 0.2 s ago", [this](desktop::SampleBuffer& b) { b.presentationTime = env.hostNow() - 200ms; }},
  };
  env.advance(100ms);  // the stream has run a while: an older frame is still newer than the stream
  std::uint8_t grey = 0;
  for (const auto& c : cases) {
    auto buffer = sample(greyPicture(100, 100, grey += 0x10));
    c.spoil(buffer);
    deliver(buffer);
    EXPECT_FALSE(newestFrame()) << c.name;
  }
  deliver(sample(greyPicture(100, 100, grey += 0x10), 50ms));
  EXPECT_TRUE(newestFrame()) << "presented 0.05 s ago";

  StandInDisplayStream older;
  deliver(sample(greyPicture(100, 100, grey += 0x10)), &older);
  EXPECT_FALSE(newestFrame()) << "from another stream";
  EXPECT_EQ(offer(greyPicture(100, 100, grey += 0x10), Rect(80, 100, 50, 50), false), Outcome::dropped);
}

TEST_F(WindowCaptureIntakeTest, FramesCapturedBeforeTheStreamOrAnUnsafeMomentAreDropped) {
  env.advance(50ms);
  const auto installedAt = env.now() - 50ms;
  EXPECT_EQ(offer(greyPicture(100, 100, 0x10), Rect(80, 100, 50, 50), true, installedAt - 1ms), Outcome::dropped);
  EXPECT_EQ(offer(greyPicture(100, 100, 0x30), Rect(80, 100, 50, 50), true, installedAt), Outcome::delivered);
  EXPECT_TRUE(newestFrame());

  world->exposure = SameProcessExposure::siblingVisible;
  EXPECT_EQ(offer(greyPicture(100, 100, 0x50)), Outcome::needsWindowSnapshots);
  EXPECT_FALSE(newestFrame());
  world->exposure = SameProcessExposure::clear;
  EXPECT_EQ(offer(greyPicture(100, 100, 0x70)), Outcome::dropped) << "captured at the unsafe moment";
  env.advance(10ms);
  EXPECT_EQ(offer(greyPicture(100, 100, 0x90), Rect(80, 100, 50, 50), true, env.now() - 20ms), Outcome::dropped);
  EXPECT_EQ(offer(greyPicture(100, 100, 0xB0)), Outcome::delivered);
}

TEST_F(WindowCaptureIntakeTest, BlankFramesOfACoveredWindowReportNotDrawing) {
  // The cover is observed by the next tick.
  world->covered = true;
  engine->onTick();
  env.runUntilIdle();

  EXPECT_EQ(offer(greyPicture(100, 100, 0x80)), Outcome::delivered);
  ASSERT_TRUE(newestFrame());
  EXPECT_EQ(offer(greyPicture(100, 100, 0x80)), Outcome::dropped) << "identical while visible";

  EXPECT_EQ(offer(greyPicture(100, 100, 0, 255)), Outcome::dropped) << "blank while covered";
  EXPECT_EQ(engine->visibility(), SourceVisibility::notDrawing);
  EXPECT_EQ(newestVisibility(), SourceVisibility::notDrawing);
  EXPECT_FALSE(newestFrame());

  // The same picture as before the blank one: no change, and yet delivered with the news.
  EXPECT_EQ(offer(greyPicture(100, 100, 0x80)), Outcome::delivered);
  EXPECT_EQ(newestVisibility(), SourceVisibility::visible);
  const auto frame = newestFrame();
  ASSERT_TRUE(frame && frame->changedRects);
  EXPECT_TRUE(frame->changedRects->empty());
}

TEST_F(WindowCaptureIntakeTest, DeliveredFramesCarryTheSurfaceAndTheirChanges) {
  auto first = greyPicture(100, 100, 0x40);
  EXPECT_EQ(offer(first), Outcome::delivered);
  auto frame = newestFrame();
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->changedRects) << "nothing to compare the first with";
  EXPECT_EQ(frame->contents.holder().get(), first.get()) << "the surface itself, not a copy";
  EXPECT_EQ(frame->contents.pixelSurface().get(), first.get()) << "shown as it is";
  EXPECT_EQ(frame->pixelSize, Size(100, 100));
  EXPECT_EQ(frame->pixelScale(), 2);
  ASSERT_TRUE(frame->makeImage());
  EXPECT_EQ(frame->makeImage()->width(), 100u);

  auto second = greyPicture(100, 100, 0x40);
  for (int y = 40; y < 50; ++y) {
    for (int x = 70; x < 80; ++x) second->row(y)[x * 4] = 0xFF;
  }
  EXPECT_EQ(offer(second), Outcome::delivered);
  frame = newestFrame();
  ASSERT_TRUE(frame && frame->changedRects);
  ASSERT_EQ(frame->changedRects->size(), 1u);
  EXPECT_EQ(frame->changedRects->front(), Rect(32, 16, 16, 16)) << "the tile (64, 32, 32, 32) in window points";
}

TEST_F(WindowCaptureIntakeTest, AnExposedSampleSwitchesToWindowSnapshotsUndelivered) {
  world->snapshots = {greyPicture(50, 50, 0x33)};
  world->exposure = SameProcessExposure::siblingVisible;
  deliver(sample(greyPicture(100, 100, 0x10)));
  EXPECT_TRUE(engine->usesWindowSnapshots());
  EXPECT_EQ(handle->stops, 1);
  const auto frame = newestFrame();
  ASSERT_TRUE(frame) << "the window snapshot";
  EXPECT_TRUE(frame->contents.bitmap());
  EXPECT_EQ(offer(greyPicture(100, 100, 0x11)), Outcome::dropped) << "display frames are ignored meanwhile";
}

TEST_F(WindowCaptureIntakeTest, OnlyAStopReportOfTheCurrentStreamEndsTheEngine) {
  StandInDisplayStream older;
  engine->didStopWithError(older, desktop::ScreenCaptureError::stoppedBySystem);
  env.runUntilIdle();
  EXPECT_FALSE(engine->isFinished());
  engine->didStopWithError(stream, desktop::ScreenCaptureError::stoppedBySystem);
  env.runUntilIdle();
  EXPECT_TRUE(engine->isFinished());
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(subscription->frames().isClosed());
}

TEST(FrameCaptureInstantTest, AgesAreTakenFromTheHostClockAndCapped) {
  const runtime::Instant now{std::chrono::seconds(1000)};
  const runtime::HostTime host{std::chrono::seconds(500)};
  EXPECT_EQ(WindowCapture::frameCaptureInstant(std::nullopt, host, now), std::nullopt);
  EXPECT_EQ(WindowCapture::frameCaptureInstant(host + 1s, host, now), now) << "presented in the future";
  EXPECT_EQ(WindowCapture::frameCaptureInstant(host - 200ms, host, now), now - 200ms);
  EXPECT_EQ(WindowCapture::frameCaptureInstant(host - 90s, host, now), now - 60s);

  // Ages that do not fit the clock's range cannot date a frame.
  EXPECT_EQ(WindowCapture::frameCaptureInstant(runtime::HostTime::min(), host, now), std::nullopt);
  EXPECT_EQ(WindowCapture::frameCaptureInstant(runtime::HostTime::max(), runtime::HostTime::min(), now), std::nullopt);
  EXPECT_EQ(WindowCapture::frameCaptureInstant(runtime::HostTime::min() + 1s, runtime::HostTime::min() + 91s, now),
            now - 60s);
}

}  // namespace
}  // namespace zelvora
