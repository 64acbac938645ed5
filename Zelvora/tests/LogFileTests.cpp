#include "Zelvora/LogFile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {
namespace fs = std::filesystem;
using testing::runTask;
using testing::wallTime;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

// 2024-03-05 14:07:09.123 UTC.
const runtime::WallTime march5 = wallTime(731340429.123);
// "2024-03-05 14:07:09.123 [pin] " is 30 bytes; a line adds the message and a line feed.
constexpr std::size_t lineOverhead = 31;

class LogFileTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  fs::path logs = folder.path() / "state" / "Zelvora";
  runtime::TestEnv env;
  std::vector<std::string> standardError;

  LogFile makeLog(std::uint64_t maxBytes = LogFile::standardMaxBytes, int maxFiles = LogFile::standardMaxFiles) {
    return LogFile(logs, maxBytes, maxFiles, env,
                   {[this](std::string_view line) { standardError.emplace_back(line); }, "UTC"});
  }

  // A message that makes a file line of exactly `bytes` bytes.
  static std::string messageForLine(std::size_t bytes) { return std::string(bytes - lineOverhead, 'x'); }

  std::vector<std::string> existingFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(logs)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(LogFileTest, WritesTimestampedLinesWithBreaksFolded) {
  LogFile log = makeLog();
  log.append("a\r\nb\nc\rd", march5, false);
  log.append("second", wallTime(731340429.123 + 0.877), false);
  env.runUntilIdle();

  EXPECT_EQ(readFile(logs / "pin.log"),
            "2024-03-05 14:07:09.123 [pin] a b c d\n"
            "2024-03-05 14:07:10.000 [pin] second\n");
  EXPECT_TRUE(standardError.empty());
}

TEST_F(LogFileTest, TimestampsFollowTheTimeZone) {
  struct Case {
    const char* zone;
    runtime::WallTime moment;
    const char* expected;
  };
  const Case cases[] = {
      {"UTC", march5, "2024-03-05 14:07:09.123"},
      {"Asia/Shanghai", march5, "2024-03-05 22:07:09.123"},
      {"America/New_York", wallTime(757382399.999), "2024-12-31 18:59:59.999"},
  };
  for (const auto& c : cases) {
    TemporaryFolder zoneFolder;
    LogFile log(zoneFolder.path(), LogFile::standardMaxBytes, 3, env, {[](std::string_view) {}, c.zone});
    log.append("m", c.moment, false);
    env.runUntilIdle();
    EXPECT_EQ(readFile(zoneFolder.path() / "pin.log"), std::string(c.expected) + " [pin] m\n") << c.zone;
  }
}

TEST_F(LogFileTest, TouchesNoFileBeforeTheFirstLine) {
  LogFile log = makeLog();
  log.appendStderrOnly("only on standard error");
  env.runUntilIdle();
  EXPECT_FALSE(fs::exists(folder.path() / "state"));
  EXPECT_EQ(standardError, std::vector<std::string>{"[pin] only on standard error"});
}

TEST_F(LogFileTest, VerboseLinesEchoToStandardErrorWithoutTimestamp) {
  LogFile log = makeLog();
  log.append("state 1A2B → live\nnext", march5, true);
  log.append("quiet", march5, false);
  env.runUntilIdle();
  EXPECT_EQ(standardError, std::vector<std::string>{"[pin] state 1A2B → live next"});
  EXPECT_EQ(readFile(logs / "pin.log"),
            "2024-03-05 14:07:09.123 [pin] state 1A2B → live next\n"
            "2024-03-05 14:07:09.123 [pin] quiet\n");
}

// After a restart the existing pin.log is appended to and its size counts towards the limit.
TEST_F(LogFileTest, RotatesBeforeALineThatWouldPassTheLimit) {
  struct Case {
    std::size_t lineBytes;
    bool rotates;
  };
  const std::size_t room = 40;
  const Case cases[] = {{room, false}, {room + 1, true}};
  for (const auto& c : cases) {
    fs::remove_all(logs);
    fs::create_directories(logs);
    const std::string earlier(1024 - room - 1, 'e');
    writeFile(logs / "pin.log", earlier + "\n");

    LogFile log = makeLog(1024, 3);
    log.append(messageForLine(c.lineBytes), march5, false);
    env.runUntilIdle();

    const std::string line = "2024-03-05 14:07:09.123 [pin] " + messageForLine(c.lineBytes) + "\n";
    if (c.rotates) {
      EXPECT_EQ(readFile(logs / "pin.log"), line);
      EXPECT_EQ(readFile(logs / "pin.1.log"), earlier + "\n");
    } else {
      EXPECT_EQ(fs::file_size(logs / "pin.log"), 1024u);
      EXPECT_FALSE(fs::exists(logs / "pin.1.log"));
    }
  }
}

TEST_F(LogFileTest, WritesAnOversizedLineWholeIntoAnEmptyFile) {
  LogFile log = makeLog(1024, 3);
  const std::string huge = messageForLine(5000);
  log.append(huge, march5, false);
  env.runUntilIdle();
  EXPECT_EQ(fs::file_size(logs / "pin.log"), 5000u);
  EXPECT_FALSE(fs::exists(logs / "pin.1.log"));

  log.append("after", march5, false);
  env.runUntilIdle();
  EXPECT_EQ(fs::file_size(logs / "pin.1.log"), 5000u);
  EXPECT_EQ(readFile(logs / "pin.log"), "2024-03-05 14:07:09.123 [pin] after\n");
}

TEST_F(LogFileTest, KeepsAtMostMaxFilesNewestFirst) {
  struct Case {
    std::uint64_t maxBytes;
    int maxFiles;
    std::vector<std::string> files;
  };
  // Ten lines of 600 bytes: one a file at the limit of 1024 (a maxBytes of 100 counts as 1024).
  const Case cases[] = {
      {1024, 3, {"pin.1.log", "pin.2.log", "pin.log"}},
      {100, 3, {"pin.1.log", "pin.2.log", "pin.log"}},
      {1024, 1, {"pin.log"}},
      {1024, 0, {"pin.log"}},
      {1024, -4, {"pin.log"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(logs);
    LogFile log = makeLog(c.maxBytes, c.maxFiles);
    for (int i = 0; i < 10; ++i) log.append(std::to_string(i) + messageForLine(599), march5, false);
    env.runUntilIdle();

    EXPECT_EQ(existingFiles(), c.files) << c.maxBytes << " bytes, " << c.maxFiles << " files";
    EXPECT_EQ(readFile(logs / "pin.log"), "2024-03-05 14:07:09.123 [pin] 9" + messageForLine(599) + "\n");
    if (c.files.size() == 3) {
      EXPECT_EQ(readFile(logs / "pin.2.log").substr(30, 1), "7");
    }
  }
}

TEST_F(LogFileTest, RecreatesALogFileDeletedWhileOpen) {
  LogFile log = makeLog();
  log.append("before", march5, false);
  env.runUntilIdle();
  fs::remove(logs / "pin.log");

  log.append("after", march5, false);
  env.runUntilIdle();
  EXPECT_EQ(readFile(logs / "pin.log"), "2024-03-05 14:07:09.123 [pin] after\n");
}

TEST_F(LogFileTest, LosesOnlyTheLinesThatCannotBeWritten) {
  fs::create_directories(logs.parent_path());
  writeFile(logs, "a file where the folder should be");
  LogFile log = makeLog();
  log.append("lost", march5, false);
  env.runUntilIdle();

  fs::remove(logs);
  log.append("kept", march5, false);
  env.runUntilIdle();
  EXPECT_EQ(readFile(logs / "pin.log"), "2024-03-05 14:07:09.123 [pin] kept\n");
}

TEST_F(LogFileTest, FlushReturnsAfterEveryEarlierLine) {
  LogFile log = makeLog();
  std::optional<std::string> seenAfterFlush;
  runTask(env, [&]() -> runtime::Async<void> {
    log.append("one", march5, false);
    log.append("two", march5, false);
    auto flushing = log.flush();
    co_await std::move(flushing);
    seenAfterFlush = readFile(logs / "pin.log");
  });
  EXPECT_EQ(seenAfterFlush,
            "2024-03-05 14:07:09.123 [pin] one\n"
            "2024-03-05 14:07:09.123 [pin] two\n");
}

TEST_F(LogFileTest, SnapshotCopiesEveryLogFileOrOneEmptyLog) {
  LogFile log = makeLog(1024, 3);
  std::optional<Result<void, SnapshotError>> emptyResult, fullResult;
  runTask(env, [&]() -> runtime::Async<void> {
    auto copying = log.snapshotLogs(folder.path() / "empty" / "inner");
    emptyResult = co_await std::move(copying);
  });
  ASSERT_TRUE(emptyResult && *emptyResult);
  EXPECT_EQ(readFile(folder.path() / "empty" / "inner" / "pin.log"), "");
  EXPECT_FALSE(fs::exists(logs));

  runTask(env, [&]() -> runtime::Async<void> {
    log.append(messageForLine(1000), march5, false);
    log.append("latest", march5, false);
    auto copying = log.snapshotLogs(folder.path() / "full");
    fullResult = co_await std::move(copying);
  });
  ASSERT_TRUE(fullResult && *fullResult);
  EXPECT_EQ(readFile(folder.path() / "full" / "pin.log"), "2024-03-05 14:07:09.123 [pin] latest\n");
  EXPECT_EQ(readFile(folder.path() / "full" / "pin.1.log"), readFile(logs / "pin.1.log"));
  EXPECT_FALSE(fs::exists(folder.path() / "full" / "pin.2.log"));
}

TEST_F(LogFileTest, SnapshotReportsAFolderItCannotCreate) {
  LogFile log = makeLog();
  writeFile(folder.path() / "blocked", "");
  std::optional<Result<void, SnapshotError>> result;
  runTask(env, [&]() -> runtime::Async<void> {
    auto copying = log.snapshotLogs(folder.path() / "blocked" / "inner");
    result = co_await std::move(copying);
  });
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error().kind, SnapshotErrorKind::createFolder);
}

TEST(LogFileNames, IndexZeroIsTheActiveFile) {
  EXPECT_EQ(LogFile::fileName(0), "pin.log");
  EXPECT_EQ(LogFile::fileName(2), "pin.2.log");
  EXPECT_EQ(LogFile::fileName(12), "pin.12.log");
}

TEST(LogFileDirectory, UsesTheStateFolder) {
  struct Case {
    const char* xdgStateHome;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "/home/ana/.local/state/Zelvora"},
      {"", "/home/ana/.local/state/Zelvora"},
      {"relative/state", "/home/ana/.local/state/Zelvora"},
      {"/var/state", "/var/state/Zelvora"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogFile::logsDirectory(c.xdgStateHome, "/home/ana"), fs::path(c.expected))
        << (c.xdgStateHome ? c.xdgStateHome : "unset");
  }
}

}  // namespace
}  // namespace zelvora
