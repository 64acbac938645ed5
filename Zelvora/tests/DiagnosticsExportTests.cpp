#include "Zelvora/DiagnosticsExport.hpp"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

DiagnosticsTexts englishTexts() {
  return {
      [](std::string_view date) { return "Zelvora Logs " + std::string(date); },
      [] { return std::string("Zelvora Logs"); },
      [](int status) { return "Zipping failed (" + std::to_string(status) + ")."; },
      [](int status, std::string_view detail) {
        return "Zipping failed (" + std::to_string(status) + "): " + std::string(detail);
      },
  };
}

// Every entry of a zip archive, read by Python's zipfile: "name size" a line, in archive order.
std::string listedByPython(const fs::path& archive) {
  const std::string command =
      "python3 -c 'import sys, zipfile\n"
      "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, i.file_size)' '" +
      archive.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  return out;
}

class DiagnosticsExportTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder;
  fs::path logs = folder.path() / "logs";
  fs::path temporary = folder.path() / "tmp";
  runtime::TestEnv env;
  LogFile logFile{logs, 1024, 3, env, {[](std::string_view) {}, "UTC"}};
  DebugLog debugLog{false, logFile, env};
  DiagnosticsExport exporter{env, logFile, debugLog, englishTexts()};
  std::optional<std::string> savedTemporaryFolder;

  void SetUp() override {
    // Work folders go to the temporary directory; point it at the test's folder to watch them.
    if (const char* value = std::getenv("TMPDIR")) savedTemporaryFolder = value;
    fs::create_directories(temporary);
    env.setWallTime(testing::wallTime(0));
    ::setenv("TMPDIR", temporary.c_str(), 1);
  }
  void TearDown() override {
    if (savedTemporaryFolder) {
      ::setenv("TMPDIR", savedTemporaryFolder->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  Result<void, ExportError> archive(const fs::path& destination) {
    std::optional<Result<void, ExportError>> outcome;
    testing::runTask(env, [&]() -> runtime::Async<void> {
      auto archiving = exporter.archiveLogs(destination);
      outcome = co_await std::move(archiving);
    });
    EXPECT_TRUE(outcome) << "the export never finished";
    return outcome.value_or(make_unexpected(ExportError{ExportErrorKind::workFolder, 0, {}, {}}));
  }
};

TEST_F(DiagnosticsExportTest, ArchiveHoldsTheLogFilesUnderOneFolderNamedLikeTheFile) {
  logFile.append(std::string(1000, 'o'), env.wallNow(), false);
  logFile.append("newest", env.wallNow(), false);
  const fs::path destination = folder.path() / "report.zip";
  writeFile(destination, "an older export, replaced");

  ASSERT_TRUE(archive(destination));

  EXPECT_EQ(listedByPython(destination),
            "report/ 0\n"
            "report/pin.1.log 1031\n"
            "report/pin.log 37\n");
  EXPECT_TRUE(fs::is_empty(temporary)) << "the work folder stays behind";
}

TEST_F(DiagnosticsExportTest, ArchiveWithoutLogsHoldsOneEmptyLog) {
  const fs::path destination = folder.path() / "nothing yet.zip";
  ASSERT_TRUE(archive(destination));
  EXPECT_EQ(listedByPython(destination), "nothing yet/ 0\nnothing yet/pin.log 0\n");
}

TEST_F(DiagnosticsExportTest, SavedExportLogsSuccessWithoutThePath) {
  bool alerted = false;
  exporter.saveLogs(folder.path() / "report.zip", [&](std::string) { alerted = true; });
  env.runUntilIdle();
  EXPECT_FALSE(alerted);
  EXPECT_EQ(readFile(logs / "pin.log"), "2001-01-01 00:00:00.000 [pin] exportLogs ok\n");
}

TEST_F(DiagnosticsExportTest, FailedExportLogsTheErrorAndAlerts) {
  std::optional<std::string> alert;
  bool alertOnMainActor = false;
  exporter.saveLogs(folder.path() / "missing folder" / "report.zip", [&](std::string text) {
    alert = text;
    alertOnMainActor = runtime::isCurrent(env.mainActor());
  });
  env.runUntilIdle();

  ASSERT_TRUE(alert);
  EXPECT_EQ(*alert, "The archive could not be saved: No such file or directory");
  EXPECT_TRUE(alertOnMainActor);
  EXPECT_EQ(readFile(logs / "pin.log"),
            "2001-01-01 00:00:00.000 [pin] error [exportLogs] ExportError: The archive could not be saved: No such "
            "file or directory\n");
  EXPECT_TRUE(fs::is_empty(temporary));
}

TEST(DiagnosticsExportErrors, ArchiveFailuresUseTheLocalisedTexts) {
  struct Case {
    ExportError error;
    std::string description;
  };
  const Case cases[] = {
      {{ExportErrorKind::archive, 1, "", {}}, "Zipping failed (1)."},
      {{ExportErrorKind::archive, 1, "Read error: disk gone", {}}, "Zipping failed (1): Read error: disk gone"},
  };
  for (const auto& c : cases) {
    const ErrorDescription description = describe(c.error, englishTexts());
    EXPECT_EQ(description.typeName, "ExportError");
    EXPECT_EQ(description.localizedDescription, c.description);
  }
}

TEST_F(DiagnosticsExportTest, ProposesADatedName) {
  // 2024-03-05 23:30 UTC is already the 6th in Shanghai.
  const runtime::WallTime lateEvening = testing::wallTime(731340429.0 + 9 * 3600 + 23 * 60);
  EXPECT_EQ(exporter.proposedFileName(lateEvening, "UTC"), "Zelvora Logs 2024-03-05.zip");
  EXPECT_EQ(exporter.proposedFileName(lateEvening, "Asia/Shanghai"), "Zelvora Logs 2024-03-06.zip");
}

}  // namespace
}  // namespace zelvora
