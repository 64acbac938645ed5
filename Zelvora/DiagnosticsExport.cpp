#include "Zelvora/DiagnosticsExport.hpp"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Zelvora/LogTimestampFormatter.hpp"
#include "Zelvora/ZipArchive.hpp"

namespace zelvora {
namespace fs = std::filesystem;
namespace {

std::string trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A folder only this user can enter, so nobody can swap the log copies before they are zipped.
Result<fs::path, ExportError> makeWorkFolder() {
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  if (ec) return make_unexpected(ExportError{ExportErrorKind::workFolder, 0, {}, ec});
  std::string pattern = (temporary / "pin-log-export-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    return make_unexpected(ExportError{ExportErrorKind::workFolder, 0, {}, std::error_code(errno, std::generic_category())});
  }
  return fs::path(buffer.data());
}

// Moves the finished archive to the destination, copying when the move cannot cross devices.
Result<void, ExportError> saveArchive(const fs::path& archive, const fs::path& destination) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(destination, ec))) {
    fs::remove(destination, ec);
    if (ec) return make_unexpected(ExportError{ExportErrorKind::replaceDestination, 0, {}, ec});
  }
  fs::rename(archive, destination, ec);
  if (!ec) return {};
  fs::copy_file(archive, destination, fs::copy_options::overwrite_existing, ec);
  if (ec) return make_unexpected(ExportError{ExportErrorKind::saveArchive, 0, {}, ec});
  return {};
}

void removeWorkFolder(const fs::path& workFolder) {
  std::error_code ignored;
  fs::remove_all(workFolder, ignored);
}

// The archive's top-level folder: the chosen file's name without its extension.
std::string innerFolderName(const fs::path& destination, const DiagnosticsTexts& texts) {
  std::string name = destination.stem().string();
  if (name.empty() || name == "." || name == "..") return texts.folderName();
  return name;
}

Result<void, ExportError> packAndSave(const Result<void, SnapshotError>& copied, const fs::path& inner,
                                      const fs::path& workFolder, const fs::path& destination) {
  if (!copied) {
    return make_unexpected(ExportError{ExportErrorKind::logSnapshot, 0, copied.error().fileName, copied.error().code});
  }
  const fs::path zipFile = workFolder / "logs.zip";
  if (auto zipped = zipFolder(inner, zipFile); !zipped) {
    return make_unexpected(ExportError{ExportErrorKind::archive, zipped.error().status, trimmed(zipped.error().detail), {}});
  }
  return saveArchive(zipFile, destination);
}

}  // namespace

ErrorDescription describe(const ExportError& error, const DiagnosticsTexts& texts) {
  const std::string reason = error.code ? error.code.message() : std::string();
  switch (error.kind) {
    case ExportErrorKind::archive:
      return {"ExportError", error.detail.empty() ? texts.zipFailed(error.status)
                                                  : texts.zipFailedWithDetail(error.status, error.detail)};
    case ExportErrorKind::workFolder:
      return {"ExportError", "The temporary folder for the export could not be created: " + reason};
    case ExportErrorKind::logSnapshot:
      return {"ExportError", error.detail.empty() ? "The log files could not be copied: " + reason
                                                  : "The log file " + error.detail + " could not be copied: " + reason};
    case ExportErrorKind::replaceDestination:
      return {"ExportError", "The existing file could not be replaced: " + reason};
    case ExportErrorKind::saveArchive:
      return {"ExportError", "The archive could not be saved: " + reason};
  }
  return {"ExportError", reason};
}

DiagnosticsExport::DiagnosticsExport(runtime::Env& env, LogFile& logFile, const DebugLog& debugLog,
                                     DiagnosticsTexts texts)
    : env_(env), logFile_(logFile), debugLog_(debugLog), texts_(std::move(texts)) {}

std::string DiagnosticsExport::proposedFileName(runtime::WallTime now, std::string_view timeZoneID) const {
  const LogTimestampFormatter dateFormatter("yyyy-MM-dd", timeZoneID);
  return texts_.fileName(dateFormatter.format(now)) + ".zip";
}

runtime::Async<Result<void, ExportError>> DiagnosticsExport::archiveLogs(fs::path destination) const {
  const runtime::Executor pool = env_.concurrent();
  auto makeFolder = [] { return makeWorkFolder(); };
  auto making = runtime::callOn(pool, std::move(makeFolder));
  const Result<fs::path, ExportError> workFolder = co_await std::move(making);
  if (!workFolder) co_return make_unexpected(workFolder.error());

  const fs::path inner = *workFolder / innerFolderName(destination, texts_);
  auto copying = logFile_.snapshotLogs(inner);
  const Result<void, SnapshotError> copied = co_await std::move(copying);

  // The work folder goes in the same step, before the caller hears the outcome.
  auto finish = [&copied, &inner, &workFolder, &destination] {
    Result<void, ExportError> result = packAndSave(copied, inner, *workFolder, destination);
    removeWorkFolder(*workFolder);
    return result;
  };
  auto finishing = runtime::callOn(pool, std::move(finish));
  co_return co_await std::move(finishing);
}

void DiagnosticsExport::saveLogs(fs::path destination, std::function<void(std::string)> showFailure) const {
  runtime::TaskBody body = [this, destination = std::move(destination),
                            showFailure = std::move(showFailure)]() -> runtime::Async<void> {
    auto archiving = archiveLogs(destination);
    const Result<void, ExportError> result = co_await std::move(archiving);
    if (result) {
      debugLog_.log("exportLogs ok");  // the chosen path stays out of the log
      co_return;
    }
    const ErrorDescription description = describe(result.error(), texts_);
    debugLog_.logError("exportLogs", description);
    auto alert = [&showFailure, &description] { showFailure(description.localizedDescription); };
    auto alerting = runtime::callOn(env_.mainActor(), std::move(alert));
    co_await std::move(alerting);
  };
  runtime::spawn(env_, env_.concurrent(), "exportLogs", std::move(body));
}

}  // namespace zelvora
