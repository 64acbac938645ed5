#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

// Reads until the channel reports an end; `busyFor` simulates slow handling of each value.
Async<void> readAll(Env& env, Channel<int> channel, std::vector<int>* seen, ReceiveError* end, Duration busyFor) {
  for (;;) {
    auto value = co_await channel.next();
    if (!value) {
      *end = value.error();
      co_return;
    }
    seen->push_back(*value);
    if (busyFor > Duration::zero()) (void)co_await sleep(env, busyFor);
  }
}

TEST(Channel, NewestOnlyHandsABusyReaderTheLastValue) {
  TestEnv env;
  auto channel = Channel<int>::newestOnly();
  std::vector<int> seen;
  ReceiveError end{};
  channel.send(0);
  spawn(env, env.mainActor(), "reader", readAll(env, channel, &seen, &end, 1s));
  env.runUntilIdle();
  for (int value = 1; value <= 100; ++value) channel.send(value);
  env.advance(1s);
  channel.close();
  env.advance(1s);
  EXPECT_EQ(seen, (std::vector<int>{0, 100}));
  EXPECT_EQ(end, ReceiveError::closed);
}

TEST(Channel, UnboundedKeepsEveryValueInOrderAndDeliversThemAfterClose) {
  TestEnv env;
  auto channel = Channel<int>::unbounded();
  std::vector<int> seen;
  ReceiveError end{};
  for (int value = 1; value <= 3; ++value) channel.send(value);
  channel.close();
  EXPECT_FALSE(channel.send(4));
  spawn(env, env.mainActor(), "reader", readAll(env, channel, &seen, &end, 0s));
  env.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(end, ReceiveError::closed);
}

TEST(Channel, AWaitingReaderGetsAValueSentFromAnotherActor) {
  TestEnv env;
  auto channel = Channel<int>::unbounded();
  std::vector<int> seen;
  ReceiveError end{};
  spawn(env, env.makeSerial("reader"), "reader", readAll(env, channel, &seen, &end, 0s));
  env.runUntilIdle();
  auto sender = [channel]() -> Async<void> {
    channel.send(7);
    channel.close();
    co_return;
  };
  spawn(env, env.makeSerial("sender"), "sender", std::move(sender));
  env.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<int>{7}));
  EXPECT_EQ(end, ReceiveError::closed);
}

TEST(Channel, ACancelledReaderStopsWaitingAndLosesNoValue) {
  TestEnv env;
  auto channel = Channel<int>::unbounded();
  std::vector<int> seen;
  ReceiveError end{};
  auto reader = spawn(env, env.mainActor(), "reader", readAll(env, channel, &seen, &end, 0s));
  env.runUntilIdle();
  reader.cancel();
  env.runUntilIdle();
  EXPECT_EQ(end, ReceiveError::cancelled);
  channel.send(5);  // the cancelled reader's stale registration must not swallow it
  std::vector<int> seenLater;
  spawn(env, env.mainActor(), "second reader", readAll(env, channel, &seenLater, &end, 0s));
  env.runUntilIdle();
  channel.close();
  env.runUntilIdle();
  EXPECT_EQ(seenLater, (std::vector<int>{5}));
}

TEST(Channel, AReaderThatDoesNotOwnTheChannelEndsWhenTheChannelGoes) {
  TestEnv env;
  std::optional<Channel<int>> owned = Channel<int>::unbounded();
  std::optional<Result<int, ReceiveError>> got;
  auto reader = [&]() -> Async<void> {
    auto next = owned->next();
    got = co_await std::move(next);
  };
  spawn(env, env.mainActor(), "reader", std::move(reader));
  env.runUntilIdle();
  owned.reset();
  env.runUntilIdle();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->error(), ReceiveError::closed);
}

}  // namespace
}  // namespace zelvora::runtime
