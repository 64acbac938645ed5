// LoggingCaptureProvider: a capture provider that hands every start to the one it wraps and then
// writes one line about it to standard error (verbose mode only, never the log file): the window,
// the region and the refresh mode, or the error, which still reaches the caller unchanged. Put in
// place of the real provider only when verbose logging is on. Any executor, as the wrapped one.
#pragma once

#include <memory>
#include <string>

#include "PinCore/CapturePorts.hpp"
#include "Zelvora/DebugLog.hpp"

namespace zelvora {

class LoggingCaptureProvider final : public CaptureProvider {
 public:
  // The debug log outlives the wrapper.
  LoggingCaptureProvider(std::shared_ptr<CaptureProvider> inner, const DebugLog& debugLog)
      : inner_(std::move(inner)), debugLog_(debugLog) {}

  const std::shared_ptr<CaptureProvider>& inner() const { return inner_; }

  using CaptureProvider::startCapture;
  runtime::Async<Result<CaptureStreamRef, CaptureFailure>> startCapture(AppWindow window, Rect region,
                                                                        RefreshMode refresh) override;

 private:
  std::shared_ptr<CaptureProvider> inner_;
  const DebugLog& debugLog_;
};

// "startCapture ok window=<id> region=(x, y, w, h) refresh=<periodic|live>"
std::string captureStartedLine(std::uint32_t windowID, const Rect& region, RefreshMode refresh);
// "startCapture FAILED window=<id> region=(x, y, w, h) error=<case name>"
std::string captureFailedLine(std::uint32_t windowID, const Rect& region, const CaptureFailure& failure);

}  // namespace zelvora
