// The keepalive stream over the simulated capture service: what it opens, how it fails, how it
// stops, and the provider's keepalive following the snapshot clock's demand.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "PinSystem/CaptureAttributionKeepalive.hpp"
#include "PinSystem/SCKeepaliveStream.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/tests/CaptureFixture.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using desktop::ScreenCaptureError;
using desktop::SimStreamCall;

class SCKeepaliveStreamTest : public testing::CaptureFixture {
 protected:
  // A desktop without any display, and the fixture's services over it.
  struct BareDesktop {
    explicit BareDesktop(runtime::Env& env) : capture(sim, env) {}
    CaptureServices services(CaptureServices with) {
      with.screenCapture = &capture;
      with.displays = &sim;
      return with;
    }
    desktop::Sim sim{kOwnPID};
    desktop::SimScreenCapture capture;
  };

  SCKeepaliveStreamTest() {
    services.log = log.logger("capture");
    services.displays = &sim;
    const auto displays = sim.activeDisplays();
    first = displays->at(0);
    second = displays->at(1);
  }

  Result<std::shared_ptr<SCKeepaliveStream>, KeepaliveStreamFailure> start(CaptureServices with) {
    auto onStop = [this] { ++unexpectedStops; };
    auto started = await(SCKeepaliveStream::start(with, std::move(onStop)));
    EXPECT_TRUE(started.has_value()) << "the start did not finish";
    if (!started) return make_unexpected(KeepaliveStreamFailure(KeepaliveStreamError::displayNotFound));
    if (*started) opened.push_back(**started);
    return std::move(*started);
  }

  std::vector<std::string> lines() {
    std::lock_guard lock(linesMutex);
    return loggedLines;
  }

  ~SCKeepaliveStreamTest() override {
    for (const auto& stream : opened) awaitVoid(stream->stop());
  }

  std::mutex linesMutex;
  std::vector<std::string> loggedLines;
  foundation::SystemLog log{true, [this](std::string_view line) {
                              std::lock_guard lock(linesMutex);
                              loggedLines.emplace_back(line);
                            }};
  desktop::DisplayID first = 0;
  desktop::DisplayID second = 0;
  int unexpectedStops = 0;
  std::vector<std::shared_ptr<SCKeepaliveStream>> opened;
};

TEST_F(SCKeepaliveStreamTest, OpensATinyWindowlessStreamOfTheMainDisplay) {
  sim.openWindow({.owner = kSourcePID, .bounds = {0, 0, 800, 600}, .title = "Doc"});
  struct Case {
    const char* name;
    bool withRegistry;
    desktop::DisplayID main;
    desktop::DisplayID expected;
  };
  const Case cases[] = {
      {"the main display", true, second, second},
      {"a main display not listed: the first one", true, 77, first},
      {"no display registry: the first one", false, 0, first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.setMainDisplay(c.main);
    auto with = services;
    if (!c.withRegistry) with.displays = nullptr;
    auto started = start(with);
    ASSERT_TRUE(started);
    const auto stream = capture.streams().back();
    EXPECT_TRUE(stream->isRunning());
    const auto filter = stream->filter();
    EXPECT_EQ(filter.display, c.expected);
    EXPECT_EQ(filter.includedWindows, std::vector<desktop::WindowNumber>{});
    const auto configuration = stream->configuration();
    EXPECT_EQ(configuration.minimumFrameInterval, 10s);
    EXPECT_EQ(configuration.sourceRect, Rect(0, 0, 2, 2));
    EXPECT_EQ(configuration.width, 2);
    EXPECT_EQ(configuration.height, 2);
    EXPECT_EQ(configuration.pixelFormat, desktop::PixelFormat::bgra);
    EXPECT_FALSE(configuration.showsCursor);
    EXPECT_EQ(configuration.queueDepth, 1);
  }
  EXPECT_EQ(capture.shareableContentRequests(), 3u);
}

TEST_F(SCKeepaliveStreamTest, OneFramePerTenSecondsUntilStopped) {
  ASSERT_TRUE(start(services));
  const auto stream = capture.streams().back();
  env.advance(30s);
  EXPECT_EQ(stream->framesDelivered(), 3u);

  EXPECT_TRUE(awaitVoid(opened.back()->stop()));
  EXPECT_TRUE(stream->hasStopped());
  env.advance(30s);
  EXPECT_EQ(stream->framesDelivered(), 3u) << "nothing after stop()";
  EXPECT_TRUE(awaitVoid(opened.back()->stop()));
  EXPECT_EQ(stream->calls(SimStreamCall::stop), 1u) << "a second stop() returns at once";
}

TEST_F(SCKeepaliveStreamTest, FailuresToOpenAreReported) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    KeepaliveStreamFailure expected;
  };
  const Case cases[] = {
      {"content unreadable", [this] { capture.failShareableContent(true); },
       KeepaliveStreamFailure(ScreenCaptureError::contentUnavailable)},
      {"no permission", [this] { capture.setPermission(false); },
       KeepaliveStreamFailure(ScreenCaptureError::permissionDenied)},
      {"the output cannot be added", [this] { capture.failCalls(SimStreamCall::addOutput, true); },
       KeepaliveStreamFailure(ScreenCaptureError::failed)},
      {"capture cannot start", [this] { capture.failCalls(SimStreamCall::start, true); },
       KeepaliveStreamFailure(ScreenCaptureError::failed)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auto started = start(services);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), c.expected);
    capture.failShareableContent(false);
    capture.setPermission(true);
    capture.failCalls(SimStreamCall::addOutput, false);
    capture.failCalls(SimStreamCall::start, false);
  }
  for (const auto& stream : capture.streams()) EXPECT_FALSE(stream->isRunning());
}

TEST_F(SCKeepaliveStreamTest, NoDisplayListedFailsWithDisplayNotFound) {
  BareDesktop bare{env};
  auto started = start(bare.services(services));
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), KeepaliveStreamFailure(KeepaliveStreamError::displayNotFound));
  EXPECT_TRUE(bare.capture.streams().empty());
}

TEST_F(SCKeepaliveStreamTest, ASystemStopIsLoggedAndReportedOnce) {
  ASSERT_TRUE(start(services));
  const auto stream = capture.streams().back();
  ASSERT_TRUE(capture.stopBySystem(*stream, ScreenCaptureError::stoppedBySystem));
  env.runUntilIdle();
  EXPECT_EQ(unexpectedStops, 1);
  EXPECT_TRUE(opened.back()->isStopped());
  opened.back()->didStopWithError(*stream, ScreenCaptureError::failed);
  EXPECT_EQ(unexpectedStops, 1);
  EXPECT_EQ(lines(), std::vector<std::string>{"[com.zelvora.app:capture] error: 录屏归属保活流被系统停止：stoppedBySystem"});

  EXPECT_TRUE(awaitVoid(opened.back()->stop()));
  EXPECT_EQ(stream->calls(SimStreamCall::stop), 0u) << "a stream the system stopped is not stopped again";
}

// The simulated service, except that the system stops every stream while its start is under way.
class StopsWhileStarting final : public desktop::ScreenCapture {
 public:
  explicit StopsWhileStarting(desktop::SimScreenCapture& sim) : sim_(sim) {}

  bool hasScreenCapturePermission() override { return sim_.hasScreenCapturePermission(); }
  runtime::Async<Result<desktop::ShareableContent, ScreenCaptureError>> shareableContent(
      desktop::ShareableContentOptions options) override {
    return sim_.shareableContent(options);
  }
  Result<desktop::ContentFilter, ScreenCaptureError> makeDisplayFilter(
      const desktop::ShareableDisplay& display, std::vector<std::int32_t> excludingApplications,
      std::vector<desktop::WindowNumber> exceptingWindows) override {
    return sim_.makeDisplayFilter(display, std::move(excludingApplications), std::move(exceptingWindows));
  }
  Result<desktop::ContentFilter, ScreenCaptureError> makeDisplayFilterIncluding(
      const desktop::ShareableDisplay& display, std::vector<desktop::WindowNumber> includingWindows) override {
    return sim_.makeDisplayFilterIncluding(display, std::move(includingWindows));
  }
  Result<std::shared_ptr<desktop::DisplayStream>, ScreenCaptureError> makeStream(
      desktop::ContentFilter filter, desktop::StreamConfiguration configuration,
      std::weak_ptr<desktop::StreamDelegate> delegate) override {
    auto made = sim_.makeStream(std::move(filter), std::move(configuration), delegate);
    if (!made) return made;
    return std::shared_ptr<desktop::DisplayStream>(
        std::make_shared<Stream>(sim_, sim_.streams().back(), std::move(delegate)));
  }

 private:
  class Stream final : public desktop::DisplayStream {
   public:
    Stream(desktop::SimScreenCapture& sim, std::shared_ptr<desktop::SimDisplayStream> inner,
           std::weak_ptr<desktop::StreamDelegate> delegate)
        : sim_(sim), inner_(std::move(inner)), delegate_(std::move(delegate)) {}
    Result<void, ScreenCaptureError> addStreamOutput(std::weak_ptr<desktop::StreamOutput> output,
                                                     desktop::StreamOutputType type, runtime::Executor queue) override {
      return inner_->addStreamOutput(std::move(output), type, std::move(queue));
    }
    runtime::Async<Result<void, ScreenCaptureError>> startCapture() override {
      auto starting = inner_->startCapture();
      auto started = co_await std::move(starting);
      // The system's report comes before the start's completion reaches its caller; the simulated
      // service's own report of that stop comes later and finds the stream stopped already.
      if (started && sim_.stopBySystem(*inner_, ScreenCaptureError::stoppedBySystem)) {
        if (auto delegate = delegate_.lock()) delegate->didStopWithError(*this, ScreenCaptureError::stoppedBySystem);
      }
      co_return started;
    }
    runtime::Async<Result<void, ScreenCaptureError>> stopCapture() override { return inner_->stopCapture(); }
    runtime::Async<Result<void, ScreenCaptureError>> updateConfiguration(
        desktop::StreamConfiguration configuration) override {
      return inner_->updateConfiguration(std::move(configuration));
    }
    runtime::Async<Result<void, ScreenCaptureError>> updateContentFilter(desktop::ContentFilter filter) override {
      return inner_->updateContentFilter(std::move(filter));
    }

   private:
    desktop::SimScreenCapture& sim_;
    const std::shared_ptr<desktop::SimDisplayStream> inner_;
    const std::weak_ptr<desktop::StreamDelegate> delegate_;
  };

  desktop::SimScreenCapture& sim_;
};

// A stream the system stops while it starts fails the start, and the live keepalive retries it.
TEST_F(SCKeepaliveStreamTest, AStopBySystemDuringTheStartFailsTheOpen) {
  StopsWhileStarting stopping{capture};
  auto with = services;
  with.screenCapture = &stopping;
  auto started = start(with);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), KeepaliveStreamFailure(ScreenCaptureError::stoppedBySystem));
  EXPECT_EQ(unexpectedStops, 1);

  auto keepalive = CaptureAttributionKeepalive::live(with, ScreenCaptureProvider::keepaliveTiming());
  keepalive->setActive(true);
  env.runUntilIdle();
  EXPECT_EQ(keepalive->phase(), CaptureAttributionKeepalive::Phase::stopped) << "no dead stream held as running";
  EXPECT_TRUE(keepalive->hasPendingRetry());
  env.advance(10s);
  EXPECT_EQ(capture.streams().size(), 3u) << "reopened after the first retry delay";
  keepalive->setActive(false);
}

TEST_F(SCKeepaliveStreamTest, AStopReportAfterStopHasBegunIsIgnored) {
  ASSERT_TRUE(start(services));
  const auto stream = capture.streams().back();
  EXPECT_TRUE(awaitVoid(opened.back()->stop()));
  opened.back()->didStopWithError(*stream, ScreenCaptureError::stoppedBySystem);
  EXPECT_EQ(unexpectedStops, 0);
  EXPECT_TRUE(lines().empty());
}

// The live keepalive: the system's stop is logged and retried after 10 s; no display is logged too.
TEST_F(SCKeepaliveStreamTest, TheLiveKeepaliveReopensAfterASystemStop) {
  auto keepalive = CaptureAttributionKeepalive::live(services, ScreenCaptureProvider::keepaliveTiming());
  keepalive->setActive(true);
  env.runUntilIdle();
  ASSERT_EQ(capture.streams().size(), 1u);
  ASSERT_TRUE(capture.stopBySystem(*capture.streams()[0], ScreenCaptureError::stoppedBySystem));
  env.advance(9s);
  EXPECT_EQ(capture.streams().size(), 1u);
  env.advance(1s);
  ASSERT_EQ(capture.streams().size(), 2u);
  EXPECT_TRUE(capture.streams()[1]->isRunning());
  EXPECT_EQ(lines(), std::vector<std::string>{"[com.zelvora.app:capture] error: 录屏归属保活流被系统停止：stoppedBySystem"});

  keepalive.reset();
  env.runUntilIdle();
  EXPECT_FALSE(capture.streams()[1]->isRunning()) << "released: its stream is closed";
}

TEST_F(SCKeepaliveStreamTest, WithoutADisplayTheLiveKeepaliveLogsAndRetries) {
  BareDesktop bare{env};
  auto keepalive = CaptureAttributionKeepalive::live(bare.services(services), ScreenCaptureProvider::keepaliveTiming());
  keepalive->setActive(true);
  env.advance(10s);
  EXPECT_EQ(bare.capture.shareableContentRequests(), 2u);
  const std::string line = "[com.zelvora.app:capture] error: 录屏归属保活流开启失败，定时快照继续运行：displayNotFound";
  EXPECT_EQ(lines(), (std::vector<std::string>{line, line}));
  keepalive->setActive(false);
}

// The provider forwards the snapshot clock's demand: a periodic capture opens the keepalive
// stream, and it closes 3 s after the last one has gone.
TEST_F(SCKeepaliveStreamTest, TheProvidersKeepaliveFollowsTheSnapshotDemand) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}, .title = "Doc"});
  auto provider = ScreenCaptureProvider::create(services, sim);
  auto started = await(provider->startCapture(appWindow(number), {0, 0, 100, 100}, RefreshMode::periodic));
  ASSERT_TRUE(started && *started);
  env.runUntilIdle();
  ASSERT_TRUE(provider->scheduler().keepaliveActive());
  ASSERT_EQ(capture.streams().size(), 1u);
  const auto stream = capture.streams()[0];
  EXPECT_TRUE(stream->isRunning());
  EXPECT_EQ(stream->configuration().width, 2);

  EXPECT_TRUE(awaitVoid((**started)->stop()));
  EXPECT_FALSE(provider->scheduler().keepaliveActive());
  env.advance(2900ms);
  EXPECT_TRUE(stream->isRunning());
  env.advance(100ms);
  EXPECT_FALSE(stream->isRunning());
}

}  // namespace
}  // namespace zelvora
