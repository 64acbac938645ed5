// SystemLog and Logger: the system logger of the engine and system parts, subsystem
// "com.zelvora.app" with one category per part. Any thread, concurrently.
//
// On Linux there is no unified system log; lines go to standard error (or to a sink a test
// injects), and only while verbose logging is on: otherwise the logger stays quiet and a call
// costs a flag test.
//
// Contract for callers: a line is diagnostic text for developers. Never pass it secrets: cookie
// values, session or page storage, tokens or passwords. Nothing here redacts, so the rule is kept
// by construction: no function of the logging layer takes such a value.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zelvora::foundation {

enum class LogLevel { debug, info, notice, error, fault };

// Receives one finished line, without its line feed. Called from any thread, possibly at once
// from several: an injected sink must be thread-safe.
using SystemLogSink = std::function<void(std::string_view line)>;

class Logger;

// The switch and the destination shared by every logger; the application creates one and passes
// it down to the parts that log.
class SystemLog {
 public:
  static constexpr std::string_view subsystem = "com.zelvora.app";

  // An empty sink means standard error.
  explicit SystemLog(bool verbose, SystemLogSink sink = {});

  // A logger for one part of the application, named by its category ("capture", "stage", ...).
  Logger logger(std::string category) const;

  bool isEnabled() const;

 private:
  struct Core;
  std::shared_ptr<const Core> core_;
  friend class Logger;
};

// One category's logger; cheap to copy and keep. Lines read
// "[com.zelvora.app:<category>] <level>: <message>", line breaks folded into blanks.
class Logger {
 public:
  // A logger that writes nothing, for parts built without a log (tests that do not read lines).
  Logger() = default;

  void log(LogLevel level, std::string_view message) const;
  void debug(std::string_view message) const { log(LogLevel::debug, message); }
  void info(std::string_view message) const { log(LogLevel::info, message); }
  void notice(std::string_view message) const { log(LogLevel::notice, message); }
  void error(std::string_view message) const { log(LogLevel::error, message); }
  void fault(std::string_view message) const { log(LogLevel::fault, message); }

  const std::string& category() const { return category_; }

 private:
  friend class SystemLog;
  Logger(std::shared_ptr<const SystemLog::Core> core, std::string category);

  std::shared_ptr<const SystemLog::Core> core_;
  std::string category_;
};

std::string_view levelName(LogLevel level);

}  // namespace zelvora::foundation
