// DebugLog: the verbose switch, the shared log file and the diagnostic line functions of the
// application shell and the browser bridge. The application creates one at launch and passes it
// to every part that logs. Line functions may be called from any thread; frame sampling
// (noteFrame) belongs to the main actor.
//
// Never hand it secrets: cookie values, session or page storage, tokens or passwords. No function
// here takes such a value.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "Platform/Base/Uuid.hpp"
#include "Zelvora/DiagnosticLines.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/WallTime.hpp"

namespace zelvora {

class DebugLog {
 public:
  // Verbose logging is on exactly when the value of "PIN_DEBUG" is "1"; "true", "01" or no
  // value leave it off.
  static bool isVerboseValue(const char* pinDebug);

  // now reads the wall clock for line timestamps. The log file outlives this object.
  DebugLog(bool isVerbose, LogFile& logFile, std::function<WallTime()> now);

  bool isVerbose() const { return isVerbose_; }
  LogFile& logFile() const { return logFile_; }

  // Writes a line to the log file, and to standard error when verbose.
  void log(std::string_view message) const;

  // Writes a line to standard error only, and only when verbose.
  void logStderrOnly(std::string_view message) const;

  void logError(std::string_view tag, const ErrorDescription& error) const;

  // Counts a frame of a pin and answers its number when that frame is to be logged. Outside
  // verbose mode it counts nothing. Main actor.
  std::optional<int> noteFrame(const Uuid& pin);

 private:
  bool isVerbose_;
  LogFile& logFile_;
  std::function<WallTime()> now_;
  std::unordered_map<Uuid, int> frameCounts_;  // lives for the run: one entry per pin that sent frames
};

}  // namespace zelvora
