// DiagnosticsExport: packs the log files into a zip archive the user saves, for sending us. The
// save panel and the failure alert belong to the interface, which calls proposedFileName before
// showing the panel and saveLogs with the chosen file. Archive work runs on the concurrent pool,
// never on the main actor; the failure alert is shown on the main actor.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "Platform/Base/Result.hpp"
#include "Zelvora/DebugLog.hpp"
#include "Zelvora/DiagnosticLines.hpp"
#include "Zelvora/LogFile.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

// The localised texts the export needs ("diagnostics.*"), handed in by the shell.
struct DiagnosticsTexts {
  std::function<std::string(std::string_view date)> fileName;                 // "diagnostics.fileName"
  std::function<std::string()> folderName;                                      // "diagnostics.folderName"
  std::function<std::string(int status)> zipFailed;                             // "diagnostics.zipFailed"
  std::function<std::string(int status, std::string_view detail)> zipFailedWithDetail;  // "...WithDetail"
};

enum class ExportErrorKind { workFolder, logSnapshot, archive, replaceDestination, saveArchive };

struct ExportError {
  ExportErrorKind kind;
  int status = 0;      // archive: the zip library's error code
  std::string detail;  // archive: its message, trimmed; otherwise the file that failed
  std::error_code code;
};

// Type name and user-facing text of an export failure, for the error line and the alert.
ErrorDescription describe(const ExportError& error, const DiagnosticsTexts& texts);

class DiagnosticsExport {
 public:
  // The environment, the log file and the debug log outlive this object, and it outlives every
  // export it starts.
  DiagnosticsExport(runtime::Env& env, LogFile& logFile, const DebugLog& debugLog, DiagnosticsTexts texts);

  // The name the save panel proposes: the "diagnostics.fileName" text with today's date
  // ("yyyy-MM-dd" in the system's time zone), then ".zip".
  std::string proposedFileName(runtime::WallTime now, std::string_view timeZoneID = {}) const;

  // Builds the archive at `destination`, replacing a file already there. Its one top-level
  // folder is named like the destination without its extension and holds the log files. A
  // private work folder under the temporary directory is removed whatever happens. Call from a
  // task; the file work hops to the concurrent pool.
  runtime::Async<Result<void, ExportError>> archiveLogs(std::filesystem::path destination) const;

  // What follows the user's confirmation of the save panel: archives in a task of its own, then
  // logs "exportLogs ok", or logs the error and calls showFailure with its text on the main actor
  // (the interface's alert). Returns at once.
  void saveLogs(std::filesystem::path destination, std::function<void(std::string informativeText)> showFailure) const;

 private:
  runtime::Env& env_;
  LogFile& logFile_;
  const DebugLog& debugLog_;
  DiagnosticsTexts texts_;
};

}  // namespace zelvora
