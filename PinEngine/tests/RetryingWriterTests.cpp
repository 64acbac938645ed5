#include "PinEngine/RetryingWriter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

class RetryingWriterTest : public ::testing::Test {
 protected:
  // Starts a loop whose attempts fail until `succeedAt` (1-based; 0 never succeeds), noting the
  // second of each attempt.
  void startFailing(RetryingWriter& retries, int succeedAt = 0) {
    retries.start([this, succeedAt] {
      attemptsAt.push_back(secondsSinceStart());
      return static_cast<int>(attemptsAt.size()) == succeedAt;
    });
  }
  int secondsSinceStart() const {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(env.now() - start).count());
  }

  runtime::TestEnv env;
  runtime::Instant start = env.now();
  std::vector<int> attemptsAt;
};

TEST_F(RetryingWriterTest, AttemptsRunAtOneFourAndFourteenSecondsUntilOneLeavesNothingToWrite) {
  struct Case {
    int succeedAt;
    std::vector<int> attemptsAt;
  };
  for (const Case& c : {Case{0, {1, 4, 14}}, Case{1, {1}}, Case{2, {1, 4}}}) {
    SCOPED_TRACE(c.succeedAt);
    attemptsAt.clear();
    start = env.now();
    RetryingWriter retries(env, "retry", RetryingWriter::archiveDelays());
    startFailing(retries, c.succeedAt);
    env.advance(60s);
    EXPECT_EQ(attemptsAt, c.attemptsAt);
    EXPECT_FALSE(retries.isRunning());
  }
}

TEST_F(RetryingWriterTest, StartingWhileALoopRunsKeepsThatLoop) {
  RetryingWriter retries(env, "retry", RetryingWriter::archiveDelays());
  startFailing(retries);
  env.advance(2s);
  startFailing(retries);
  env.advance(60s);
  EXPECT_EQ(attemptsAt, (std::vector<int>{1, 4, 14}));
}

TEST_F(RetryingWriterTest, AStoppedLoopMakesNoMoreAttemptsAndTheNextStartBeginsAfresh) {
  RetryingWriter retries(env, "retry", RetryingWriter::archiveDelays());
  startFailing(retries);
  env.advance(2s);
  retries.stop();
  env.advance(20s);
  EXPECT_EQ(attemptsAt, (std::vector<int>{1}));

  startFailing(retries);
  env.advance(60s);
  EXPECT_EQ(attemptsAt, (std::vector<int>{1, 23, 26, 36}));
}

TEST_F(RetryingWriterTest, AnAttemptThatStopsItsOwnLoopEndsIt) {
  RetryingWriter retries(env, "retry", RetryingWriter::archiveDelays());
  retries.start([&] {
    attemptsAt.push_back(secondsSinceStart());
    retries.stop();  // a write elsewhere succeeded meanwhile
    return false;
  });
  env.advance(60s);
  EXPECT_EQ(attemptsAt, (std::vector<int>{1}));
  EXPECT_FALSE(retries.isRunning());
}

TEST_F(RetryingWriterTest, DestroyingTheWriterEndsItsLoopWithoutAnotherAttempt) {
  auto retries = std::make_unique<RetryingWriter>(env, "retry", RetryingWriter::archiveDelays());
  startFailing(*retries);
  env.advance(1s);
  retries.reset();
  env.advance(60s);
  EXPECT_EQ(attemptsAt, (std::vector<int>{1}));
  EXPECT_EQ(env.aliveTaskCount(), 0u);
}

}  // namespace
}  // namespace zelvora
