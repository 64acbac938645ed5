#include "PinSystem/DisplayStreamHandle.hpp"

namespace zelvora {

// The permission is asked before any stream is made; whatever the service reports later counts as
// a failed stream, as callers tell only the missing permission apart.
CaptureFailure captureFailure(desktop::ScreenCaptureError) { return CaptureFailure{CaptureError::streamFailed}; }

namespace {
Result<void, CaptureFailure> passOn(const Result<void, desktop::ScreenCaptureError>& result) {
  if (result) return {};
  return make_unexpected(captureFailure(result.error()));
}
}  // namespace

runtime::Async<Result<void, CaptureFailure>> SCStreamHandle::updateContentFilter(desktop::ContentFilter filter) {
  auto stream = stream_;
  co_return passOn(co_await stream->updateContentFilter(std::move(filter)));
}

runtime::Async<Result<void, CaptureFailure>> SCStreamHandle::updateConfiguration(desktop::StreamConfiguration configuration) {
  auto stream = stream_;
  co_return passOn(co_await stream->updateConfiguration(std::move(configuration)));
}

runtime::Async<Result<void, CaptureFailure>> SCStreamHandle::stopCapture() {
  auto stream = stream_;
  co_return passOn(co_await stream->stopCapture());
}

}  // namespace zelvora
