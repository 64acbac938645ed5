// Stand-ins for the outside of a snapshot engine (answers the test sets, screenshots handed out in
// order, a gate that holds a screenshot open), a recorder of what a subscription receives, and a
// fixture on the manual clock. Test thread.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "PinSystem/tests/CaptureFakes.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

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
  d.makeWindowStream = [](Rect, WindowStreamEventHandler) -> SnapshotCapture::Dependencies::StreamOpening {
    co_return make_unexpected(WindowStreamFailure{WindowStreamError::unavailable});
  };
  d.isSharingBadgeVisible = [] { return false; };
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
    auto result = std::make_shared<std::optional<T>>();
    runtime::TaskBody body = [result, op = std::move(operation)]() mutable -> runtime::Async<void> {
      result->emplace(co_await std::move(op));
    };
    runtime::spawn(env, env.mainActor(), "test", std::move(body));
    env.runUntilIdle();
    return *result;
  }

  bool awaitVoid(runtime::Async<void> operation) {
    auto finished = std::make_shared<bool>(false);
    runtime::TaskBody body = [finished, op = std::move(operation)]() mutable -> runtime::Async<void> {
      co_await std::move(op);
      *finished = true;
    };
    runtime::spawn(env, env.mainActor(), "test", std::move(body));
    env.runUntilIdle();
    return *finished;
  }

  // Starts an operation that the test lets finish later.
  void begin(runtime::Async<void> operation) {
    runtime::spawn(env, env.mainActor(), "test", std::move(operation));
    env.runUntilIdle();
  }

  runtime::TestEnv env;
};

}  // namespace zelvora::testing
