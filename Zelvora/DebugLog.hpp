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

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/PinID.hpp"
#include "Platform/Base/Uuid.hpp"
#include "Zelvora/DiagnosticLines.hpp"
#include "Zelvora/LogFile.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class DebugLog {
 public:
  // Verbose logging is on exactly when the value of "PIN_DEBUG" is "1"; "true", "01" or no
  // value leave it off.
  static bool isVerboseValue(const char* pinDebug);

  // Line timestamps come from the environment's wall clock. The log file and the environment
  // outlive this object.
  DebugLog(bool isVerbose, LogFile& logFile, runtime::Env& env);

  bool isVerbose() const { return isVerbose_; }
  LogFile& logFile() const { return logFile_; }

  // Writes a line to the log file, and to standard error when verbose.
  void log(std::string_view message) const;

  // Writes a line to standard error only, and only when verbose.
  void logStderrOnly(std::string_view message) const;

  void logError(std::string_view tag, const ErrorDescription& error) const;

  // "state <id4> → <state>", for every state a pin reports.
  void logState(const PinID& pin, PinState state) const;

  // "pin added <id4> kind=...", when a pin window is about to be made for a pin that has none.
  void logPinAdded(const PinSpec& pin) const;

  // "zoom <id4> <text>", when a pin window reports a zoom diagnostic.
  void logZoom(const PinID& pin, std::string_view text) const;

  // Frames 1 to 3 of a pin and every thirtieth after, to standard error only, and only when
  // verbose: "frame <id4> #<n> <w>x<h> region=(x, y, w, h) center=rgba(...)". Main actor.
  void frame(const PinID& pin, const CapturedFrame& frame);

  // Counts a frame of a pin and answers its number when that frame is to be logged. Outside
  // verbose mode it counts nothing. Main actor.
  std::optional<int> noteFrame(const Uuid& pin);

 private:
  bool isVerbose_;
  LogFile& logFile_;
  runtime::Env& env_;
  std::unordered_map<Uuid, int> frameCounts_;  // lives for the run: one entry per pin that sent frames
};

}  // namespace zelvora
