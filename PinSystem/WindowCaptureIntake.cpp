// WindowCapture: the display stream's callbacks and frame intake.
#include "PinSystem/WindowCapture.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

void WindowCapture::didOutputSampleBuffer(desktop::DisplayStream&, const desktop::SampleBuffer&,
                                          desktop::StreamOutputType) {}

void WindowCapture::didStopWithError(desktop::DisplayStream& stopped, desktop::ScreenCaptureError) {
  {
    Lock lock(lock_);
    // Only the current stream ends the engine; a late report of an older one is ignored.
    if (!stream_ || !stream_->wraps(stopped)) return;
  }
  auto self = shared_from_this();
  runtime::TaskBody end = [self]() -> runtime::Async<void> { co_await self->stop(); };
  runtime::spawn(*services_.env, services_.env->concurrent(), "WindowCapture.streamStopped", std::move(end));
}

}  // namespace zelvora
