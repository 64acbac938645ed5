#include "Zelvora/DiagnosticsExport.hpp"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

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

// Owns the work folder of one export and removes it when the export is over, however it ends.
struct ExportRun {
  fs::path workFolder;
  fs::path destination;
  DiagnosticsExport::Completion done;

  // The work folder goes before the caller hears the outcome.
  void finish(Result<void, ExportError> result) {
    removeWorkFolder();
    done(std::move(result));
  }

  void removeWorkFolder() const {
    std::error_code ignored;
    fs::remove_all(workFolder, ignored);
  }

  ~ExportRun() { removeWorkFolder(); }
};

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

DiagnosticsExport::DiagnosticsExport(LogFile& logFile, const DebugLog& debugLog, DiagnosticsTexts texts)
    : logFile_(logFile), debugLog_(debugLog), texts_(std::move(texts)) {}

std::string DiagnosticsExport::proposedFileName(WallTime now, std::string_view timeZoneID) const {
  const LogTimestampFormatter dateFormatter("yyyy-MM-dd", timeZoneID);
  return texts_.fileName(dateFormatter.format(now)) + ".zip";
}

void DiagnosticsExport::archiveLogs(fs::path destination, Completion done) const {
  auto workFolder = makeWorkFolder();
  if (!workFolder) {
    done(make_unexpected(workFolder.error()));
    return;
  }
  auto run = std::make_shared<ExportRun>(ExportRun{*workFolder, std::move(destination), std::move(done)});

  std::string innerName = run->destination.stem().string();
  if (innerName.empty() || innerName == "." || innerName == "..") innerName = texts_.folderName();
  const fs::path inner = run->workFolder / innerName;

  auto archive = [run, inner](Result<void, SnapshotError> copied) {
    if (!copied) {
      run->finish(make_unexpected(
          ExportError{ExportErrorKind::logSnapshot, 0, copied.error().fileName, copied.error().code}));
      return;
    }
    const fs::path zipFile = run->workFolder / "logs.zip";
    if (auto zipped = zipFolder(inner, zipFile); !zipped) {
      run->finish(make_unexpected(
          ExportError{ExportErrorKind::archive, zipped.error().status, trimmed(zipped.error().detail), {}}));
      return;
    }
    run->finish(saveArchive(zipFile, run->destination));
  };
  logFile_.snapshotLogs(inner, std::move(archive));
}

void DiagnosticsExport::saveLogs(fs::path destination, std::function<void(std::string)> showFailure) const {
  auto finished = [this, showFailure = std::move(showFailure)](Result<void, ExportError> result) {
    if (result) {
      debugLog_.log("exportLogs ok");  // the chosen path stays out of the log
      return;
    }
    const ErrorDescription description = describe(result.error(), texts_);
    debugLog_.logError("exportLogs", description);
    showFailure(description.localizedDescription);
  };
  archiveLogs(std::move(destination), std::move(finished));
}

}  // namespace zelvora
