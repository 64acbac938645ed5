#include "Platform/Foundation/SystemProcessRunner.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora::foundation {
namespace {

using namespace std::chrono_literals;
using Answer = std::shared_ptr<std::optional<Result<ProcessOutcome, ProcessError>>>;

template <class Env>
Answer start(Env& env, ProcessRunner& runner, ProcessRequest request) {
  auto answer = std::make_shared<std::optional<Result<ProcessOutcome, ProcessError>>>();
  runtime::TaskBody body = [answer, &runner, request = std::move(request)]() mutable -> runtime::Async<void> {
    answer->emplace(co_await runner.run(std::move(request)));
  };
  runtime::spawn(env, env.mainActor(), "run", std::move(body));
  return answer;
}

// Runs a real program to its end on real threads.
Result<ProcessOutcome, ProcessError> runShell(std::vector<std::string> arguments,
                                              std::optional<runtime::Duration> watchdog = 10s,
                                              bool capturesErrorOutput = false) {
  runtime::ThreadedEnv env;
  SystemProcessRunner runner(env);
  arguments.insert(arguments.begin(), "-c");
  auto answer = start(env, runner,
                      {.executable = "/bin/sh", .arguments = arguments, .capturesErrorOutput = capturesErrorOutput,
                       .watchdog = watchdog});
  EXPECT_TRUE(env.waitForTasks(20s));
  EXPECT_TRUE(answer->has_value());
  return answer->value_or(make_unexpected(ProcessError::cannotStart));
}

TEST(SystemProcessRunner, CollectsOutputLargerThanThePipeHolds) {
  const auto outcome = runShell({"head -c 1048576 /dev/zero | tr '\\0' a"});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exitStatus, 0);
  EXPECT_EQ(outcome->output, std::string(1048576, 'a'));
}

TEST(SystemProcessRunner, PassesArgumentsUnchangedAndNeverThroughAShell) {
  const std::vector<std::string> tricky = {"two words", "\"quoted\"", "'single'", "$(id)", "`id`", "--x", "-e",
                                           "a\\b", "", "line\nbreak", "*"};
  std::vector<std::string> arguments = {"printf '%s\\0' \"$@\"", "sh"};
  arguments.insert(arguments.end(), tricky.begin(), tricky.end());
  const auto outcome = runShell(arguments);
  ASSERT_TRUE(outcome);
  std::string expected;
  for (const auto& argument : tricky) expected += argument + '\0';
  EXPECT_EQ(outcome->output, expected);
}

TEST(SystemProcessRunner, ReportsExitStatusAndDiscardsStandardError) {
  const auto outcome = runShell({"echo out; echo err >&2; exit 3"});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exitStatus, 3);
  EXPECT_FALSE(outcome->succeeded());
  EXPECT_EQ(outcome->output, "out\n");
  EXPECT_FALSE(outcome->killedByWatchdog);

  // Asked for, the error text comes with the output, in the order it was written.
  const auto withErrors = runShell({"echo out; echo err >&2; exit 3"}, 10s, true);
  ASSERT_TRUE(withErrors);
  EXPECT_EQ(withErrors->output, "out\nerr\n");
}

TEST(SystemProcessRunner, DoesNotWaitForWhatTheProgramLeftHoldingItsOutput) {
  const auto outcome = runShell({"sleep 3 & echo started"});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exitStatus, 0);
  EXPECT_EQ(outcome->output, "started\n");
}

TEST(SystemProcessRunner, AProgramThatCannotStartAnswersAtOnce) {
  runtime::TestEnv env;
  SystemProcessRunner runner(env);
  auto answer = start(env, runner, {.executable = "/nonexistent/program", .arguments = {"x"}});
  env.runUntilIdle();
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ(**answer, make_unexpected(ProcessError::cannotStart));
}

// Runs the test environment until the predicate holds; the program it waits for runs in real time.
template <class Predicate>
bool runUntil(runtime::TestEnv& env, Predicate done) {
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    env.runUntilIdle();
    std::this_thread::yield();
  }
  return done();
}

TEST(SystemProcessRunner, TheWatchdogKillsAProgramWhenTheClockPassesItsTime) {
  runtime::TestEnv env;
  SystemProcessRunner runner(env);
  auto answer = start(env, runner, {.executable = "/bin/sh", .arguments = {"-c", "exec sleep 1000"},
                                    .watchdog = 3s});
  env.runUntilIdle();
  env.advance(2999ms);
  EXPECT_FALSE(answer->has_value()) << "still running before its time";
  env.advance(1ms);
  ASSERT_TRUE(runUntil(env, [&] { return answer->has_value(); }));
  ASSERT_TRUE(**answer);
  EXPECT_TRUE((**answer)->killedByWatchdog);
  EXPECT_FALSE((**answer)->exitStatus);
}

}  // namespace
}  // namespace zelvora::foundation
