// SCKeepaliveStream: the capture keepalive's one stream, as cheap as the capture service allows: the
// main display (the first listed when the main one is not) without any window, 2 × 2 pixels, one
// frame every 10 seconds, queue depth 1, no cursor, every sample dropped unread. Made only by
// start(), never restarted.
//
// Owned by std::shared_ptr (the stream holds it weakly as its output and delegate). stop() may be
// called from any task; samples arrive on its queue "zelvora.capture-keepalive", the system's stop
// report on a thread of the service's choice. Its lock makes stop() and that report exclude each
// other: exactly one of them acts, so the stop callback never follows stop() and comes at most once.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/KeepaliveStream.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class SCKeepaliveStream final : public KeepaliveStreamHandle,
                                public desktop::StreamOutput,
                                public desktop::StreamDelegate,
                                public std::enable_shared_from_this<SCKeepaliveStream> {
 public:
  static constexpr runtime::Duration frameInterval = std::chrono::seconds(10);
  static constexpr const char* queueLabel = "zelvora.capture-keepalive";

  // Opens the stream; `onUnexpectedStop` is called, from any thread, when the system stops it. A
  // stream the system stops before its start has completed fails the start (`stoppedBySystem`).
  static runtime::Async<Result<std::shared_ptr<SCKeepaliveStream>, KeepaliveStreamFailure>> start(
      CaptureServices services, std::function<void()> onUnexpectedStop);

  // Closes the stream; returns once it has stopped and its queue has run everything queued before.
  // A second call, or one after the system stopped the stream, returns at once.
  runtime::Async<void> stop() override;

  // --- desktop::StreamOutput ---
  void didOutputSampleBuffer(desktop::DisplayStream& stream, const desktop::SampleBuffer& buffer,
                             desktop::StreamOutputType type) override;
  // --- desktop::StreamDelegate ---
  void didStopWithError(desktop::DisplayStream& stream, desktop::ScreenCaptureError error) override;

  bool isStopped() const;

 private:
  SCKeepaliveStream(runtime::Env& env, foundation::Logger log, std::function<void()> onUnexpectedStop);

  const std::function<void()> onUnexpectedStop_;
  const foundation::Logger log_;
  const runtime::Executor queue_;

  mutable std::mutex lock_;
  std::shared_ptr<desktop::DisplayStream> stream_;
  bool isStopped_ = false;
};

}  // namespace zelvora
