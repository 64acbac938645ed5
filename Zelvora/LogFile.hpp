// LogFile: the application's one rotating text log ("pin.log", "pin.1.log", ...). Lines are
// handed to the serial queue "com.zelvora.app.logfile", so callers on any thread or actor append
// without waiting; every file operation runs on that queue.
//
// Contract for callers: log lines are plain diagnostics that end up in files users send us.
// Never log secrets: cookie values, session or page storage, tokens, passwords. No function of
// the logging layer takes such values, and none may be added that does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora {

// Receives one standard-error line without its line feed; called on the log queue only.
using StandardErrorSink = std::function<void(std::string_view line)>;

enum class SnapshotErrorKind { createFolder, copyFile };

struct SnapshotError {
  SnapshotErrorKind kind;
  std::error_code code;
  std::string fileName;  // the log file that failed to copy; empty for the folder
};

class LogFile {
 public:
  static constexpr std::uint64_t smallestMaxBytes = 1024;
  static constexpr std::uint64_t standardMaxBytes = 1024 * 1024;
  static constexpr int standardMaxFiles = 3;
  static constexpr std::string_view timestampPattern = "yyyy-MM-dd HH:mm:ss.SSS";

  struct Options {
    StandardErrorSink standardError;  // empty: the process's standard error
    std::string timeZoneID;           // empty: the system's time zone when the first line is written
  };

  static constexpr std::string_view queueLabel = "com.zelvora.app.logfile";

  // Touches no file: the folder and pin.log appear with the first line written. maxBytes below
  // 1024 counts as 1024 and maxFiles below 1 as 1. The environment outlives the log file.
  LogFile(std::filesystem::path directory, std::uint64_t maxBytes, int maxFiles, runtime::Env& env, Options options);
  LogFile(std::filesystem::path directory, std::uint64_t maxBytes, int maxFiles, runtime::Env& env)
      : LogFile(std::move(directory), maxBytes, maxFiles, env, Options{}) {}

  // The user's Logs folder, subfolder "Zelvora": $XDG_STATE_HOME when it is set and absolute,
  // else ~/.local/state with the home folder from the password database.
  static std::filesystem::path defaultDirectory();
  static std::filesystem::path logsDirectory(const char* xdgStateHome, const std::filesystem::path& home);

  // Queues "<timestamp> [pin] <message>" for the file, line breaks folded into blanks, and first
  // "[pin] <message>" for standard error when alsoWriteStderr is set. Returns at once; a line
  // that cannot be written is lost without a report.
  void append(std::string_view message, runtime::WallTime timestamp, bool alsoWriteStderr);

  // Queues "[pin] <message>" for standard error only; nothing reaches the file.
  void appendStderrOnly(std::string_view message);

  // Returns once every line appended before it is written and synchronised to storage: a hop to
  // the log queue and back. Call from a task.
  runtime::Async<void> flush();

  // Copies the log files that exist (pin.log, then older ones) into a new folder `into`, or one
  // empty pin.log when none exists yet. Runs on the log queue, so every line appended before
  // the call is in the copies. Call from a task.
  runtime::Async<Result<void, SnapshotError>> snapshotLogs(std::filesystem::path into);

  // directory + "pin.log" for index 0, "pin.<index>.log" for older files.
  std::filesystem::path fileURL(int index) const;
  static std::string fileName(int index);

  const std::filesystem::path& directory() const;
  std::uint64_t maxBytes() const;
  int maxFiles() const;

 private:
  struct State;
  void enqueue(runtime::UniqueFunction<void()> job);

  std::shared_ptr<State> state_;
  runtime::Env& env_;
  runtime::Executor queue_;
};

}  // namespace zelvora
