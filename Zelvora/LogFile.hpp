// LogFile: the application's one rotating text log ("pin.log", "pin.1.log", ...). Lines are
// handed to a serial queue, so callers on any thread append without waiting; every file
// operation runs on that queue.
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
#include "Zelvora/LogQueue.hpp"
#include "Zelvora/WallTime.hpp"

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

  // Touches no file: the folder and pin.log appear with the first line written. maxBytes below
  // 1024 counts as 1024 and maxFiles below 1 as 1. The queue must outlive every job handed to it.
  LogFile(std::filesystem::path directory, std::uint64_t maxBytes, int maxFiles, LogQueue& queue, Options options);
  LogFile(std::filesystem::path directory, std::uint64_t maxBytes, int maxFiles, LogQueue& queue)
      : LogFile(std::move(directory), maxBytes, maxFiles, queue, Options{}) {}

  // The user's Logs folder, subfolder "Zelvora": $XDG_STATE_HOME when it is set and absolute,
  // else ~/.local/state with the home folder from the password database.
  static std::filesystem::path defaultDirectory();
  static std::filesystem::path logsDirectory(const char* xdgStateHome, const std::filesystem::path& home);

  // Queues "<timestamp> [pin] <message>" for the file, line breaks folded into blanks, and first
  // "[pin] <message>" for standard error when alsoWriteStderr is set. Returns at once; a line
  // that cannot be written is lost without a report.
  void append(std::string_view message, WallTime timestamp, bool alsoWriteStderr);

  // Queues "[pin] <message>" for standard error only; nothing reaches the file.
  void appendStderrOnly(std::string_view message);

  // Runs done on the log queue once every line appended before it is written and synchronised.
  void flush(std::function<void()> done);

  // Copies the log files that exist (pin.log, then older ones) into a new folder `into`, or one
  // empty pin.log when none exists yet; done runs on the log queue, after every earlier line.
  void snapshotLogs(std::filesystem::path into, std::function<void(Result<void, SnapshotError>)> done);

  // directory + "pin.log" for index 0, "pin.<index>.log" for older files.
  std::filesystem::path fileURL(int index) const;
  static std::string fileName(int index);

  const std::filesystem::path& directory() const;
  std::uint64_t maxBytes() const;
  int maxFiles() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  LogQueue& queue_;
};

}  // namespace zelvora
