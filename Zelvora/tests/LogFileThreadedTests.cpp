// The log file under real threads: callers on many threads at once lose no line and never
// interleave two lines. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr int kWriters = 8;
constexpr int kLinesPerWriter = 400;

TEST(LogFileThreaded, ManyWritersLoseNoLineAndNeverMixTwo) {
  testing::TemporaryFolder folder;
  runtime::ThreadedEnv env(4);
  LogFile log(folder.path(), 64 * LogFile::standardMaxBytes, LogFile::standardMaxFiles, env,
              {[](std::string_view) {}, "UTC"});

  for (int writer = 0; writer < kWriters; ++writer) {
    auto body = [&log, &env, writer]() -> runtime::Async<void> {
      for (int line = 0; line < kLinesPerWriter; ++line) {
        // Long enough that a torn write would show inside one line.
        log.append("writer " + std::to_string(writer) + " line " + std::to_string(line) + " " +
                       std::string(200, static_cast<char>('a' + writer)),
                   env.wallNow(), false);
      }
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "writer", std::move(body));
  }
  ASSERT_TRUE(env.waitForTasks(30s));

  auto flushing = [&log]() -> runtime::Async<void> {
    auto flushed = log.flush();
    co_await std::move(flushed);
  };
  runtime::spawn(env, env.concurrent(), "flush", std::move(flushing));
  ASSERT_TRUE(env.waitForTasks(30s));

  const std::regex linePattern(
      R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[pin\] writer (\d+) line (\d+) ([a-z]+))");
  std::map<int, int> nextLineOf;  // each writer's lines arrive in the order it wrote them
  std::istringstream file(testing::readFile(folder.path() / "pin.log"));
  int total = 0;
  for (std::string text; std::getline(file, text); ++total) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, linePattern)) << "mixed or torn line: " << text.substr(0, 120);
    const int writer = std::stoi(match[1]);
    const int line = std::stoi(match[2]);
    ASSERT_EQ(match[3].str(), std::string(200, static_cast<char>('a' + writer))) << text.substr(0, 120);
    ASSERT_EQ(line, nextLineOf[writer]) << "writer " << writer << " lost or reordered a line";
    ++nextLineOf[writer];
  }
  EXPECT_EQ(total, kWriters * kLinesPerWriter);
}

}  // namespace
}  // namespace zelvora
