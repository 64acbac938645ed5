#include "Zelvora/DebugLog.hpp"

#include <cstring>

namespace zelvora {

bool DebugLog::isVerboseValue(const char* pinDebug) { return pinDebug != nullptr && std::strcmp(pinDebug, "1") == 0; }

DebugLog::DebugLog(bool isVerbose, LogFile& logFile, runtime::Env& env)
    : isVerbose_(isVerbose), logFile_(logFile), env_(env) {}

void DebugLog::log(std::string_view message) const { logFile_.append(message, env_.wallNow(), isVerbose_); }

void DebugLog::logStderrOnly(std::string_view message) const {
  if (isVerbose_) logFile_.appendStderrOnly(message);
}

void DebugLog::logError(std::string_view tag, const ErrorDescription& error) const { log(errorLine(tag, error)); }

void DebugLog::logState(const PinID& pin, PinState state) const { log(stateLine(pin.rawValue(), pinStateName(state))); }

void DebugLog::logPinAdded(const PinSpec& pin) const { log(pinAddedLine(pin)); }

void DebugLog::logZoom(const PinID& pin, std::string_view text) const { log(zoomLine(pin.rawValue(), text)); }

void DebugLog::frame(const PinID& pin, const CapturedFrame& frame) {
  const std::optional<int> count = noteFrame(pin.rawValue());
  if (!count) return;
  const ImageRef image = frame.makeImage();
  const std::string pixel = centerPixelText(image ? centerPixel(*image) : std::nullopt);
  const RectValue region{frame.region.origin.x, frame.region.origin.y, frame.region.size.width, frame.region.size.height};
  logFile_.appendStderrOnly(frameLine(pin.rawValue(), *count, frame.crop.width(), frame.crop.height(), region, pixel));
}

std::optional<int> DebugLog::noteFrame(const Uuid& pin) {
  if (!isVerbose_) return std::nullopt;
  const int count = ++frameCounts_[pin];
  if (!isSampledFrame(count)) return std::nullopt;
  return count;
}

}  // namespace zelvora
