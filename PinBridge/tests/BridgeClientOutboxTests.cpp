#include "PinBridge/BridgeClientOutbox.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvora {
namespace {

Bytes frame(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string head(const BridgeClientOutbox& outbox) {
  const auto unsent = outbox.unsentHead();
  return std::string(unsent.begin(), unsent.end());
}

TEST(BridgeClientOutboxTest, FramesLeaveInOrderWhateverTheSocketTakesOfEach) {
  BridgeClientOutbox outbox(100);
  ASSERT_TRUE(outbox.push(frame("abcdef"), 2));
  ASSERT_TRUE(outbox.push(frame("xyz")));
  EXPECT_EQ(head(outbox), "cdef");
  EXPECT_EQ(outbox.unsentBytes(), 7u);

  EXPECT_FALSE(outbox.markSent(3));
  EXPECT_EQ(head(outbox), "f");
  // More than the head holds finishes the head only: the next frame starts from its first byte.
  EXPECT_TRUE(outbox.markSent(5));
  EXPECT_EQ(head(outbox), "xyz");
  EXPECT_EQ(outbox.unsentBytes(), 3u);
  EXPECT_TRUE(outbox.markSent(3));
  EXPECT_TRUE(outbox.empty());
  EXPECT_TRUE(outbox.unsentHead().empty());
  EXPECT_FALSE(outbox.markSent(1));
}

TEST(BridgeClientOutboxTest, TheCapCountsOnlyWhatIsStillUnsent) {
  BridgeClientOutbox outbox(10);
  ASSERT_TRUE(outbox.push(frame("123456"), 4));  // 2 unsent
  EXPECT_TRUE(outbox.push(frame("abcdefgh")));  // 10: exactly the cap
  EXPECT_FALSE(outbox.push(frame("!")));
  EXPECT_EQ(outbox.unsentBytes(), 10u);
  EXPECT_EQ(head(outbox), "56");

  EXPECT_FALSE(outbox.markSent(1));
  EXPECT_TRUE(outbox.push(frame("!")));
  EXPECT_FALSE(outbox.push(frame("?")));
}

TEST(BridgeClientOutboxTest, AnIdleOutboxTakesAFrameLargerThanTheCap) {
  BridgeClientOutbox outbox(4);
  EXPECT_TRUE(outbox.push(frame("0123456789")));
  EXPECT_EQ(outbox.unsentBytes(), 10u);
  EXPECT_FALSE(outbox.push(frame("a")));
}

TEST(BridgeClientOutboxTest, NothingIsQueuedForAFrameWithNothingLeftToSend) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t alreadySent;
  };
  for (const Case& c : {Case{"empty", "", 0}, Case{"sent whole", "abc", 3}, Case{"sent past its end", "abc", 9}}) {
    BridgeClientOutbox outbox(100);
    EXPECT_TRUE(outbox.push(frame(c.text), c.alreadySent)) << c.name;
    EXPECT_TRUE(outbox.empty()) << c.name;
    EXPECT_EQ(outbox.unsentBytes(), 0u) << c.name;
  }
  BridgeClientOutbox busy(100);
  ASSERT_TRUE(busy.push(frame("abc")));
  EXPECT_TRUE(busy.push(frame("")));
  EXPECT_TRUE(busy.markSent(3));
  EXPECT_TRUE(busy.empty());
}

TEST(BridgeClientOutboxTest, ClearingFreesTheWholeCap) {
  BridgeClientOutbox outbox(6);
  ASSERT_TRUE(outbox.push(frame("abc"), 1));
  ASSERT_TRUE(outbox.push(frame("defg")));
  outbox.clear();
  EXPECT_TRUE(outbox.empty());
  EXPECT_EQ(outbox.unsentBytes(), 0u);
  ASSERT_TRUE(outbox.push(frame("12")));
  EXPECT_TRUE(outbox.push(frame("3456")));
  EXPECT_EQ(head(outbox), "12");
}

}  // namespace
}  // namespace zelvora
