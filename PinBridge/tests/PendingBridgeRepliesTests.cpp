#include "PinBridge/PendingBridgeReplies.hpp"

#include <gtest/gtest.h>

#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

struct RepliesTest : ::testing::Test {
  runtime::TestEnv env;
  std::vector<std::string> calls;
  std::function<void(std::string)> record(std::string id) {
    return [this, id](std::string reply) { calls.push_back(id + "=" + reply); };
  }
};

TEST_F(RepliesTest, AnAnswerBeforeTheTimeOutIsDeliveredOnce) {
  PendingBridgeReplies<std::string> replies(env);
  replies.expect("A", 5s, "timeout", record("A"));
  replies.expect("B", 6s, "timeout", record("B"));
  env.runUntilIdle();
  EXPECT_TRUE(replies.resolve("B", "b"));
  EXPECT_TRUE(replies.resolve("A", "a"));
  EXPECT_FALSE(replies.resolve("A", "again"));
  env.advance(10s);
  EXPECT_EQ(calls, (std::vector<std::string>{"B=b", "A=a"}));
}

TEST_F(RepliesTest, WithoutAnAnswerTheTimeOutReplyComesAtItsTime) {
  PendingBridgeReplies<std::string> replies(env);
  replies.expect("detach", 5s, "timedOut", record("detach"));
  replies.expect("session", 6s, "none", record("session"));
  env.advance(4999ms);
  EXPECT_TRUE(calls.empty());
  env.advance(1ms);
  EXPECT_EQ(calls, std::vector<std::string>{"detach=timedOut"});
  env.advance(1s);
  EXPECT_EQ(calls, (std::vector<std::string>{"detach=timedOut", "session=none"}));
  EXPECT_FALSE(replies.resolve("detach", "late"));
  EXPECT_FALSE(replies.resolve("never-registered", "x"));
}

TEST_F(RepliesTest, AReplacedCompletionIsNeverCalledAndTheNewOneKeepsItsOwnTimeOut) {
  PendingBridgeReplies<std::string> replies(env);
  replies.expect("R", 5s, "first-timeout", record("first"));
  env.advance(3s);
  replies.expect("R", 5s, "second-timeout", record("second"));
  env.advance(2s);  // the first time-out's moment: nothing
  EXPECT_TRUE(calls.empty());
  env.advance(3s);
  EXPECT_EQ(calls, std::vector<std::string>{"second=second-timeout"});
}

TEST_F(RepliesTest, ACompletionMayExpectAgainFromInsideItself) {
  PendingBridgeReplies<std::string> replies(env);
  replies.expect("R", 5s, "t1", [&](std::string reply) {
    calls.push_back("first=" + reply);
    replies.expect("R", 5s, "t2", record("second"));
  });
  EXPECT_TRUE(replies.resolve("R", "a"));
  env.advance(5s);
  EXPECT_EQ(calls, (std::vector<std::string>{"first=a", "second=t2"}));
}

TEST_F(RepliesTest, CancelledByGoingAwayNothingIsCalled) {
  {
    PendingBridgeReplies<std::string> replies(env);
    replies.expect("R", 5s, "timeout", record("R"));
    env.advance(1s);
  }
  env.advance(10s);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace zelvora
