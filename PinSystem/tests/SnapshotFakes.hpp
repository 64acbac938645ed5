// Stand-ins for the outside of a snapshot engine (answers the test sets, screenshots handed out in
// order, a gate that holds a screenshot open, window streams whose events the test sends and whose
// opening, region changes and stops it can hold open, the capture log's lines), a recorder of what
// a subscription receives, and fixtures on the manual clock. Test thread.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "PinSystem/tests/CaptureFakes.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

// A running window stream as the test sees it: it records what the engine asks of it, holds a
// region change or a stop open while a gate is set, and sends the events the test makes.
class FakeWindowStream final : public WindowStreamHandle {
 public:
  FakeWindowStream(Rect opened, WindowStreamEventHandler handler) : region(opened), onEvent(std::move(handler)) {}

  runtime::Async<Result<void, WindowStreamFailure>> update(Rect to) override {
    updates.push_back(to);
    if (updateGate) {
      auto gate = *updateGate;
      co_await gate.value();
    }
    if (updateFailure) co_return make_unexpected(*updateFailure);
    co_return Result<void, WindowStreamFailure>();
  }

  runtime::Async<void> stop() override {
    ++stops;
    if (stopGate) {
      auto gate = *stopGate;
      co_await gate.value();
    }
    stopped = true;
  }

  // Sends an event as the stream would, also after a stop (a sample already under way).
  void send(const WindowStreamEvent& event) const { onEvent(event); }

  Rect region;
  WindowStreamEventHandler onEvent;
  std::vector<Rect> updates;
  std::optional<WindowStreamFailure> updateFailure;
  std::optional<runtime::SharedResult<bool>> updateGate;
  std::optional<runtime::SharedResult<bool>> stopGate;
  int stops = 0;
  bool stopped = false;
};

// A complete sample of a picture showing `region`.
inline WindowStreamSample completeSample(Rect region, const std::shared_ptr<const PixelImage>& picture,
                                         std::optional<std::vector<Rect>> dirtyRects = std::nullopt) {
  WindowStreamSample sample;
  sample.isComplete = true;
  sample.region = region;
  sample.dirtyRects = std::move(dirtyRects);
  sample.pixels = WindowStreamSample::Pixels{picture->bytes().data(), static_cast<std::int64_t>(picture->bytesPerRow()),
                                             static_cast<std::int64_t>(picture->width()),
                                             static_cast<std::int64_t>(picture->height()), picture};
  return sample;
}

// The formatted lines of a capture logger, kept for the test to read.
struct CaptureLog {
  std::vector<std::string> lines;
  foundation::Logger logger() {
    foundation::SystemLog log(true, [this](std::string_view line) { lines.emplace_back(line); });
    return log.logger("capture");
  }
  static std::string error(std::string_view message) {
    return "[com.zelvora.app:capture] error: " + std::string(message);
  }
};

struct StreamWorld {
  std::vector<std::shared_ptr<FakeWindowStream>> opened;
  // When set, opening fails with it.
  std::optional<WindowStreamFailure> openFailure;
  // While set, an opening waits for it.
  std::optional<runtime::SharedResult<bool>> openGate;
  bool badgeVisible = false;
  int badgeChecks = 0;
  CaptureLog log;

  std::shared_ptr<FakeWindowStream> latest() const { return opened.empty() ? nullptr : opened.back(); }

  // Binds the stream and badge operations of a snapshot engine to this world.
  static void bind(SnapshotCapture::Dependencies& d, std::shared_ptr<StreamWorld> world) {
    bindStreams(d, world);
    d.isSharingBadgeVisible = [world] {
      ++world->badgeChecks;
      return world->badgeVisible;
    };
  }

  // Binds only the window streams and the log (the badge stays the engine's own).
  static void bindStreams(SnapshotCapture::Dependencies& d, std::shared_ptr<StreamWorld> world) {
    d.log = world->log.logger();
    d.makeWindowStream = [world](Rect region, WindowStreamEventHandler onEvent) -> SnapshotCapture::Dependencies::StreamOpening {
      if (world->openGate) {
        auto gate = *world->openGate;
        co_await gate.value();
      }
      if (world->openFailure) co_return make_unexpected(*world->openFailure);
      auto stream = std::make_shared<FakeWindowStream>(region, std::move(onEvent));
      world->opened.push_back(stream);
      co_return std::shared_ptr<WindowStreamHandle>(stream);
    };
  }
};

struct SnapshotWorld {
  bool permission = true;
  std::optional<AppWindow> info;
  bool exists = true;
  bool covered = false;
  // Screenshots handed out in order; the last one repeats. Empty: no picture.
  std::deque<ImageRef> images;
  std::vector<std::pair<Rect, bool>> requests;
  // While set, a screenshot waits for it.
  std::optional<runtime::SharedResult<bool>> gate;
  // How far the engine's dates lag behind the environment's wall clock.
  runtime::Duration dateLag{};
  // The window streams of the stage and the capture log.
  std::shared_ptr<StreamWorld> stage = std::make_shared<StreamWorld>();
};

inline AppWindow listedWindow(Rect frame, bool onScreen = true, bool widget = false) {
  return AppWindow(42, 501, std::string("com.example.source"), "Source", std::nullopt, frame, onScreen, widget);
}

inline SnapshotCapture::Dependencies snapshotDependencies(runtime::TestEnv& env, std::shared_ptr<SnapshotWorld> world) {
  SnapshotCapture::Dependencies d;
  d.hasPermission = [world] { return world->permission; };
  d.windowInfo = [world](std::uint32_t) { return world->info; };
  d.windowExists = [world](std::uint32_t) { return world->exists; };
  d.isFullyCovered = [world](std::uint32_t, Rect) { return world->covered; };
  d.captureImage = [world](Rect region, bool reset) -> runtime::Async<ImageRef> {
    world->requests.emplace_back(region, reset);
    if (world->gate) {
      auto gate = *world->gate;
      co_await gate.value();
    }
    if (world->images.empty()) co_return nullptr;
    auto image = world->images.front();
    if (world->images.size() > 1) world->images.pop_front();
    co_return image;
  };
  d.wallNow = [&env, world] { return env.wallNow() - world->dateLag; };
  d.env = &env;
  StreamWorld::bind(d, world->stage);
  return d;
}

// Everything one subscription received, read by a task of its own until its streams close.
struct Received {
  std::vector<CapturedFrame> frames;
  std::vector<SourceVisibility> visibility;
  bool framesClosed = false;
};

inline std::shared_ptr<Received> record(runtime::TestEnv& env, const CaptureStream& stream) {
  auto received = std::make_shared<Received>();
  runtime::TaskBody readFrames = [received, frames = stream.frames()]() -> runtime::Async<void> {
    while (true) {
      auto next = co_await frames.next();
      if (!next) break;
      received->frames.push_back(std::move(*next));
    }
    received->framesClosed = true;
  };
  runtime::TaskBody readVisibility = [received, visibility = stream.sourceVisibility()]() -> runtime::Async<void> {
    while (true) {
      auto next = co_await visibility.next();
      if (!next) break;
      received->visibility.push_back(*next);
    }
  };
  runtime::spawn(env, env.mainActor(), "frame reader", std::move(readFrames));
  runtime::spawn(env, env.mainActor(), "visibility reader", std::move(readVisibility));
  env.runUntilIdle();
  return received;
}

class ManualClockTest : public ::testing::Test {
 protected:
  template <class T>
  std::optional<T> await(runtime::Async<T> operation) {
    return runInTest(env, std::move(operation));
  }

  bool awaitVoid(runtime::Async<void> operation) { return runInTest(env, std::move(operation)); }

  // Starts an operation that the test lets finish later.
  void begin(runtime::Async<void> operation) {
    runtime::spawn(env, env.mainActor(), "test", std::move(operation));
    env.runUntilIdle();
  }

  runtime::TestEnv env;
};

// One snapshot engine under test: its stand-in world, the engine the test makes and the
// subscriptions joined to it.
class SnapshotEngineTest : public ManualClockTest {
 protected:
  // Joins with a region and records what the subscription receives.
  std::shared_ptr<Received> subscribe(Rect region) {
    auto joined = await(engine->subscribe(region));
    EXPECT_TRUE(joined && *joined && **joined);
    if (!joined || !*joined || !**joined) return std::make_shared<Received>();
    streams.push_back(**joined);
    return record(env, *streams.back());
  }

  std::shared_ptr<SnapshotWorld> world = std::make_shared<SnapshotWorld>();
  std::shared_ptr<SnapshotCapture> engine;
  std::vector<std::shared_ptr<CaptureSubscription>> streams;
};

}  // namespace zelvora::testing
