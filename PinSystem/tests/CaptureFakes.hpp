// Stand-ins for the outside of a live capture engine: a display stream handle that records what it
// is asked and fails on demand, and dependencies whose answers the test sets. Test thread.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "PinSystem/WindowCapture.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

class FakeDisplayStreamHandle final : public DisplayStreamHandle {
 public:
  runtime::Async<Result<void, CaptureFailure>> updateContentFilter(desktop::ContentFilter filter) override {
    filters.push_back(std::move(filter));
    co_return answer(failFilter);
  }
  runtime::Async<Result<void, CaptureFailure>> updateConfiguration(desktop::StreamConfiguration configuration) override {
    configurations.push_back(std::move(configuration));
    co_return answer(failConfiguration);
  }
  runtime::Async<Result<void, CaptureFailure>> stopCapture() override {
    ++stops;
    co_return answer(failStop);
  }
  bool wraps(const desktop::DisplayStream& stream) const override { return &stream == wrapped; }

  std::vector<desktop::ContentFilter> filters;
  std::vector<desktop::StreamConfiguration> configurations;
  int stops = 0;
  bool failFilter = false;
  bool failConfiguration = false;
  bool failStop = false;
  const desktop::DisplayStream* wrapped = nullptr;

 private:
  static Result<void, CaptureFailure> answer(bool fail) {
    if (fail) return make_unexpected(CaptureFailure{CaptureError::streamFailed});
    return {};
  }
};

// The answers of the engine's dependencies, shared by the functions bound into them.
struct FakeCaptureWorld {
  bool permission = true;
  std::optional<AppWindow> info;
  bool exists = true;
  bool covered = false;
  SameProcessExposure exposure = SameProcessExposure::clear;
  std::optional<LiveTickInspection> inspection;
  bool useInspection = false;
  // Snapshots handed out in order; the last one repeats. Empty: no picture.
  std::deque<ImageRef> snapshots;
  std::vector<std::pair<Rect, bool>> snapshotRequests;
  // While set, a snapshot request waits for it.
  std::optional<runtime::SharedResult<bool>> snapshotGate;

  Rect displayFrame{0, 0, 1920, 1080};
  double scale = 2;
  std::optional<CaptureFailure> openFailure;
  // While set, opening a stream waits for it.
  std::optional<runtime::SharedResult<bool>> openGate;
  std::vector<std::shared_ptr<FakeDisplayStreamHandle>> handles;
  int opens = 0;
};

inline WindowCapture::Dependencies fakeDependencies(runtime::TestEnv& env, std::shared_ptr<FakeCaptureWorld> world) {
  WindowCapture::Dependencies d;
  d.hasPermission = [world] { return world->permission; };
  d.windowInfo = [world](std::uint32_t) { return world->info; };
  d.windowExists = [world](std::uint32_t) { return world->exists; };
  d.isFullyCovered = [world](std::uint32_t, Rect) { return world->covered; };
  d.sameProcessExposure = [world](std::uint32_t, std::int32_t, Rect) { return world->exposure; };
  d.inspectTick = [world](std::uint32_t, std::int32_t, Rect) -> std::optional<LiveTickInspection> {
    if (!world->useInspection) return std::nullopt;
    return world->inspection;
  };
  d.captureWindowSnapshot = [world](Rect region, bool reset) -> runtime::Async<ImageRef> {
    world->snapshotRequests.emplace_back(region, reset);
    if (world->snapshotGate) {
      auto gate = *world->snapshotGate;
      co_await gate.value();
    }
    if (world->snapshots.empty()) co_return nullptr;
    auto image = world->snapshots.front();
    if (world->snapshots.size() > 1) world->snapshots.pop_front();
    co_return image;
  };
  d.makeDisplayStream = [world](Rect) -> runtime::Async<Result<WindowCapture::DisplayStreamOpening, CaptureFailure>> {
    ++world->opens;
    if (world->openGate) {
      auto gate = *world->openGate;
      co_await gate.value();
    }
    if (world->openFailure) co_return make_unexpected(*world->openFailure);
    auto handle = std::make_shared<FakeDisplayStreamHandle>();
    world->handles.push_back(handle);
    co_return WindowCapture::DisplayStreamOpening{handle, world->displayFrame, world->scale};
  };
  d.now = [&env] { return env.now(); };
  d.startBackgroundTimer = false;
  return d;
}

}  // namespace zelvora::testing

namespace zelvora::testing {

// A display stream object that only stands for identity: the stream a sample buffer came from.
class StandInDisplayStream final : public desktop::DisplayStream {
 public:
  Result<void, desktop::ScreenCaptureError> addStreamOutput(std::weak_ptr<desktop::StreamOutput>, desktop::StreamOutputType,
                                                            runtime::Executor) override {
    return {};
  }
  runtime::Async<Result<void, desktop::ScreenCaptureError>> startCapture() override { co_return Result<void, desktop::ScreenCaptureError>(); }
  runtime::Async<Result<void, desktop::ScreenCaptureError>> stopCapture() override { co_return Result<void, desktop::ScreenCaptureError>(); }
  runtime::Async<Result<void, desktop::ScreenCaptureError>> updateConfiguration(desktop::StreamConfiguration) override {
    co_return Result<void, desktop::ScreenCaptureError>();
  }
  runtime::Async<Result<void, desktop::ScreenCaptureError>> updateContentFilter(desktop::ContentFilter) override {
    co_return Result<void, desktop::ScreenCaptureError>();
  }
};

// A BGRA picture of one grey level, rows padded as capture surfaces are.
inline std::shared_ptr<PixelImage> greyPicture(int width, int height, std::uint8_t grey, std::uint8_t alpha = 255) {
  auto picture = std::make_shared<PixelImage>(width, height, width * 4 + 16);
  for (int y = 0; y < height; ++y) {
    auto row = picture->row(y);
    for (int x = 0; x < width; ++x) {
      row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = grey;
      row[x * 4 + 3] = alpha;
    }
  }
  return picture;
}

}  // namespace zelvora::testing
