// The capture ports: starting a capture of one region of a window (CaptureProvider), the running
// capture with its newest-only frame and visibility streams (CaptureStream), and telling capture
// that a window moves onto or off the off-screen stage (OffstageCaptureControl).
//
// Implementations accept calls from any executor, overlapping calls included; each operation
// resumes its caller on the caller's own executor. The streams may be read from any task, each by
// one reader.
#pragma once

#include <cstdint>
#include <memory>

#include "PinCore/AppWindow.hpp"
#include "PinCore/CapturedFrame.hpp"
#include "PinCore/ChangeWatching.hpp"
#include "PinCore/PortErrors.hpp"
#include "PinCore/SourceVisibility.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Channel.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

// One running capture, owned by the one caller that started it; its lifetime is the capture's.
class CaptureStream {
 public:
  virtual ~CaptureStream() = default;

  // The frames in order of production, newest-only: a slow reader skips frames and never sees a
  // backlog. Closed when the capture stops.
  virtual runtime::Channel<CapturedFrame> frames() const = 0;
  // The source window's visibility, sent when it changes; newest-only; closed when the capture stops.
  virtual runtime::Channel<SourceVisibility> sourceVisibility() const = 0;
  // Captures another region (window coordinates) of the same window from now on; on failure the
  // capture keeps its previous region.
  virtual runtime::Async<Result<void, CaptureError>> update(Rect region) = 0;
  // Ends this capture and closes both streams; stopping again does nothing. Captures of one window
  // share one underlying capture, which ends with its last subscriber.
  virtual runtime::Async<void> stop() = 0;
};

using CaptureStreamRef = std::shared_ptr<CaptureStream>;

class CaptureProvider {
 public:
  virtual ~CaptureProvider() = default;

  // Starts capturing the region (window coordinates): periodic snapshots or a live stream; a
  // desktop widget always gets periodic snapshots. Fails with CaptureStartError when the screen
  // may not be recorded, with a CaptureError when the capture cannot be set up. A live capture
  // joining a running one of the same window starts with its visibility (when not visible) and
  // its newest frame without change information.
  virtual runtime::Async<Result<CaptureStreamRef, CaptureFailure>> startCapture(AppWindow window, Rect region,
                                                                                RefreshMode refresh) = 0;
  // Periodic snapshots.
  runtime::Async<Result<CaptureStreamRef, CaptureFailure>> startCapture(AppWindow window, Rect region) {
    return startCapture(std::move(window), region, RefreshMode::periodic);
  }
};

// Told by source hiding when a window moves onto or off the stage.
class OffstageCaptureControl {
 public:
  virtual ~OffstageCaptureControl() = default;

  // Captures of the window, present and future, switch to the stage's own window capture.
  virtual runtime::Async<void> sourceDidEnterStage(std::uint32_t windowID) = 0;
  // Stops the window's stage capture before returning and, when that capture stopped less than
  // 1 s ago, waits up to 0.5 s for the system's screen-sharing indicator to clear. The caller moves
  // the window back only afterwards.
  virtual runtime::Async<void> sourceWillLeaveStage(std::uint32_t windowID) = 0;
};

}  // namespace zelvora
