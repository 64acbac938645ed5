#include "PinSystem/KeepaliveStream.hpp"

namespace zelvora {

std::string describeKeepaliveFailure(const KeepaliveStreamFailure& failure) {
  if (std::holds_alternative<KeepaliveStreamError>(failure)) return "displayNotFound";
  switch (std::get<desktop::ScreenCaptureError>(failure)) {
    case desktop::ScreenCaptureError::permissionDenied:
      return "permissionDenied";
    case desktop::ScreenCaptureError::contentUnavailable:
      return "contentUnavailable";
    case desktop::ScreenCaptureError::invalidParameters:
      return "invalidParameters";
    case desktop::ScreenCaptureError::failed:
      return "failed";
    case desktop::ScreenCaptureError::stoppedBySystem:
      return "stoppedBySystem";
  }
  return "failed";
}

}  // namespace zelvora
