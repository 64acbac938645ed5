// DisplayStreamHandle: a live capture engine's view of its one running display stream, so that the
// engine can be driven by a stand-in stream in tests. SCStreamHandle is the handle over a stream of
// the system's capture service. Any thread.
#pragma once

#include <memory>

#include "PinCore/PortErrors.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class DisplayStreamHandle {
 public:
  virtual ~DisplayStreamHandle() = default;
  virtual runtime::Async<Result<void, CaptureFailure>> updateContentFilter(desktop::ContentFilter filter) = 0;
  virtual runtime::Async<Result<void, CaptureFailure>> updateConfiguration(desktop::StreamConfiguration configuration) = 0;
  virtual runtime::Async<Result<void, CaptureFailure>> stopCapture() = 0;
  // Whether the stream is the one behind this handle (the same object).
  virtual bool wraps(const desktop::DisplayStream& stream) const = 0;
};

class SCStreamHandle final : public DisplayStreamHandle {
 public:
  explicit SCStreamHandle(std::shared_ptr<desktop::DisplayStream> stream) : stream_(std::move(stream)) {}

  runtime::Async<Result<void, CaptureFailure>> updateContentFilter(desktop::ContentFilter filter) override;
  runtime::Async<Result<void, CaptureFailure>> updateConfiguration(desktop::StreamConfiguration configuration) override;
  runtime::Async<Result<void, CaptureFailure>> stopCapture() override;
  bool wraps(const desktop::DisplayStream& stream) const override { return &stream == stream_.get(); }

 private:
  std::shared_ptr<desktop::DisplayStream> stream_;
};

// The capture service's failures as the capture ports report them.
CaptureFailure captureFailure(desktop::ScreenCaptureError error);

}  // namespace zelvora
