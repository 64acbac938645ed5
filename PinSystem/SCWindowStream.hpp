// SCWindowStream: the window stream of one staged window over the capture service. It captures one
// region of the window wherever the window stands, reports each frame with the region it shows,
// what changed and its pixels (no copy), lets its owner move the region while it runs, and reports
// a stop by the system once. Samples are handled on its serial queue "zelvora.stage-stream"; start,
// update and stop may be called from any task, the system's stop report arrives on any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/WindowStream.hpp"
#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class SCWindowStream final : public WindowStreamHandle,
                             public desktop::StreamOutput,
                             public desktop::StreamDelegate,
                             public std::enable_shared_from_this<SCWindowStream> {
 public:
  // A configuration applied to the stream: the region (window points) and the pixel size it gives.
  struct Geometry {
    Rect region;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;

    friend bool operator==(const Geometry&, const Geometry&) = default;
  };

  // Configurations remembered for matching frames still made under an older one.
  static constexpr std::size_t kGeometryHistory = 4;

  // Opens a running stream of `region` (window points) of the window `windowID`, delivering at most
  // one frame per `frameInterval` to `onEvent`; events may arrive before it returns. Fails with
  // `windowNotFound` when the window is not among the shareable windows, otherwise with the
  // service's error unchanged. `services` (env, screenCapture, log) must outlive the stream.
  static runtime::Async<Result<std::shared_ptr<SCWindowStream>, WindowStreamFailure>> start(
      CaptureServices services, std::uint32_t windowID, Rect region, runtime::Duration frameInterval,
      WindowStreamEventHandler onEvent);

  // --- WindowStreamHandle ---
  runtime::Async<Result<void, WindowStreamFailure>> update(Rect region) override;
  runtime::Async<void> stop() override;

  // --- The service's callbacks ---
  void didOutputSampleBuffer(desktop::DisplayStream& stream, const desktop::SampleBuffer& buffer,
                             desktop::StreamOutputType type) override;
  void didStopWithError(desktop::DisplayStream& stream, desktop::ScreenCaptureError error) override;

  // The configurations applied most recently, oldest first.
  std::deque<Geometry> geometryHistory() const;

 private:
  struct PrivateTag {};

 public:
  // Only start() makes one.
  SCWindowStream(PrivateTag, runtime::Env& env, foundation::Logger log, runtime::Duration frameInterval,
                 WindowStreamEventHandler onEvent);

 private:
  // The configuration for `region` at the stream's scale; records its geometry.
  desktop::StreamConfiguration makeConfiguration(Rect region);
  // The region a frame of this pixel size shows: the newest geometry of that size, otherwise the
  // newest one; nothing while stopped or before any configuration.
  std::optional<Rect> regionForFrame(std::int64_t width, std::int64_t height);

  const runtime::Duration frameInterval_;
  const WindowStreamEventHandler onEvent_;
  const runtime::Executor queue_;
  const foundation::Logger log_;

  mutable std::mutex lock_;
  double scale_ = 2;
  std::shared_ptr<desktop::DisplayStream> stream_;
  bool isStopped_ = false;
  std::deque<Geometry> geometry_;
};

}  // namespace zelvora
