#include "Zelvora/DebugLog.hpp"

#include <cstring>

namespace zelvora {

bool DebugLog::isVerboseValue(const char* pinDebug) { return pinDebug != nullptr && std::strcmp(pinDebug, "1") == 0; }

DebugLog::DebugLog(bool isVerbose, LogFile& logFile, std::function<WallTime()> now)
    : isVerbose_(isVerbose), logFile_(logFile), now_(std::move(now)) {}

void DebugLog::log(std::string_view message) const { logFile_.append(message, now_(), isVerbose_); }

void DebugLog::logStderrOnly(std::string_view message) const {
  if (isVerbose_) logFile_.appendStderrOnly(message);
}

void DebugLog::logError(std::string_view tag, const ErrorDescription& error) const { log(errorLine(tag, error)); }

std::optional<int> DebugLog::noteFrame(const Uuid& pin) {
  if (!isVerbose_) return std::nullopt;
  const int count = ++frameCounts_[pin];
  if (!isSampledFrame(count)) return std::nullopt;
  return count;
}

}  // namespace zelvora
