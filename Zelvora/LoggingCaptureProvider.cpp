#include "Zelvora/LoggingCaptureProvider.hpp"

#include <variant>

#include "Zelvora/DiagnosticLines.hpp"

namespace zelvora {
namespace {

std::string regionText(const Rect& region) {
  return rectText(RectValue{region.origin.x, region.origin.y, region.size.width, region.size.height});
}

std::string_view refreshName(RefreshMode refresh) { return refresh == RefreshMode::live ? "live" : "periodic"; }

// The failure as its case reads: "screenRecordingDenied", "streamFailed", ...
std::string_view caseName(const CaptureFailure& failure) {
  if (std::holds_alternative<CaptureStartError>(failure.reason)) return "screenRecordingDenied";
  switch (std::get<CaptureError>(failure.reason)) {
    case CaptureError::displayNotFound: return "displayNotFound";
    case CaptureError::regionOutsideScreen: return "regionOutsideScreen";
    case CaptureError::streamFailed: return "streamFailed";
  }
  return "streamFailed";
}

}  // namespace

std::string captureStartedLine(std::uint32_t windowID, const Rect& region, RefreshMode refresh) {
  return "startCapture ok window=" + std::to_string(windowID) + " region=" + regionText(region) +
         " refresh=" + std::string(refreshName(refresh));
}

std::string captureFailedLine(std::uint32_t windowID, const Rect& region, const CaptureFailure& failure) {
  return "startCapture FAILED window=" + std::to_string(windowID) + " region=" + regionText(region) +
         " error=" + std::string(caseName(failure));
}

runtime::Async<Result<CaptureStreamRef, CaptureFailure>> LoggingCaptureProvider::startCapture(AppWindow window,
                                                                                              Rect region,
                                                                                              RefreshMode refresh) {
  const std::uint32_t windowID = window.id;
  auto started = co_await inner_->startCapture(std::move(window), region, refresh);
  if (started) {
    debugLog_.logStderrOnly(captureStartedLine(windowID, region, refresh));
  } else {
    debugLog_.logStderrOnly(captureFailedLine(windowID, region, started.error()));
  }
  co_return started;
}

}  // namespace zelvora
