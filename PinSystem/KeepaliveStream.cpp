#include "PinSystem/KeepaliveStream.hpp"

namespace zelvora {

std::string describeKeepaliveFailure(const KeepaliveStreamFailure& failure) {
  if (std::holds_alternative<KeepaliveStreamError>(failure)) return "displayNotFound";
  return std::string(desktop::nameOf(std::get<desktop::ScreenCaptureError>(failure)));
}

}  // namespace zelvora
